/*
 * Loads a shared library in the constructor and resolves its entry points into function pointers
 * that callers use directly or, for start-up, through Start(). A failed load or a missing symbol
 * leaves null pointers instead of throwing, so Complete() must be checked before an entry point is
 * called. The destructor releases the library, so the pointers must not outlive the object.
 */
#pragma once
// One built plug-in library loaded with dlopen, its five entry points looked
// up by their names, as a simulator does.
#include <dlfcn.h>

#include <string>

struct PluginFile
{
    typedef int (*StartFn)(char*, char*, char*);
    typedef void (*VoidFn)();
    typedef int (*EnableFn)();
    typedef void (*MessageFn)(int, int, void*);

    explicit PluginFile(const std::string& path)
    {
        // RTLD_NOW makes an unresolved function fail the load here, not at its first call;
        // RTLD_LOCAL keeps the entry points out of the global symbol scope.
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            error = dlerror();
            return;
        }
        start = reinterpret_cast<StartFn>(dlsym(handle, "XPluginStart"));
        stop = reinterpret_cast<VoidFn>(dlsym(handle, "XPluginStop"));
        enable = reinterpret_cast<EnableFn>(dlsym(handle, "XPluginEnable"));
        disable = reinterpret_cast<VoidFn>(dlsym(handle, "XPluginDisable"));
        message = reinterpret_cast<MessageFn>(dlsym(handle, "XPluginReceiveMessage"));
    }
    ~PluginFile()
    {
        if (handle)
            dlclose(handle);
    }
    PluginFile(const PluginFile&) = delete;
    PluginFile& operator=(const PluginFile&) = delete;

    // When the library loads but lacks an entry point, this is false while error stays empty.
    bool Complete() const { return handle && start && stop && enable && disable && message; }
    // XPluginStart with the 256-byte buffers a simulator passes.
    int Start()
    {
        char n[256] = {}, s[256] = {}, d[256] = {};
        const int result = start(n, s, d);
        name = n, signature = s, description = d;
        return result;
    }

    void* handle = nullptr;
    std::string error, name, signature, description;
    StartFn start = nullptr;
    VoidFn stop = nullptr;
    EnableFn enable = nullptr;
    VoidFn disable = nullptr;
    MessageFn message = nullptr;
};
