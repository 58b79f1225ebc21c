#pragma once
#include <string>

namespace simhost {

// One loaded plug-in library and its five entry points. The file is loaded
// from a private copy so that every load starts with fresh static state, even
// when an earlier copy of the same library could not be unloaded.
class PluginLibrary
{
public:
    explicit PluginLibrary(std::string path)
        : m_path(std::move(path))
    {
    }
    ~PluginLibrary();

    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    bool Load(std::string* error);
    int Start();  // XPluginStart; fills name, signature, description
    int Enable();
    void Message(int from, int message, void* param);  // XPluginReceiveMessage
    void Disable();
    void Stop();
    void Unload();

    const std::string& Path() const { return m_path; }
    const std::string& Name() const { return m_name; }
    const std::string& Signature() const { return m_signature; }
    const std::string& Description() const { return m_description; }
    bool Started() const { return m_started; }
    bool Enabled() const { return m_enabled; }

private:
    typedef int (*StartFn)(char* name, char* signature, char* description);
    typedef void (*VoidFn)();
    typedef int (*EnableFn)();
    typedef void (*MessageFn)(int from, int message, void* param);

    std::string m_path;
    std::string m_copy;  // the private copy, when it could not be removed while loaded
    void* m_handle = nullptr;
    StartFn m_start = nullptr;
    VoidFn m_stop = nullptr;
    EnableFn m_enable = nullptr;
    VoidFn m_disable = nullptr;
    MessageFn m_message = nullptr;
    std::string m_name, m_signature, m_description;
    bool m_started = false;
    bool m_enabled = false;
};

}  // namespace simhost
