#include "PluginLibrary.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <unistd.h>

namespace simhost {
namespace {
std::atomic<int> g_loads{0};

bool CopyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    if (!in || !out)
        return false;
    out << in.rdbuf();
    return static_cast<bool>(out);
}
} // namespace

PluginLibrary::~PluginLibrary() { Unload(); }

bool PluginLibrary::Load(std::string* error)
{
    if (m_handle)
        return true;
    const char* tmp = std::getenv("TMPDIR");
    const std::string copy = std::string(tmp && *tmp ? tmp : "/tmp") + "/simhost-" + std::to_string(getpid()) + "-" +
                             std::to_string(++g_loads) + ".xpl";
    if (!CopyFile(m_path, copy)) {
        if (error)
            *error = "cannot read plug-in " + m_path;
        std::remove(copy.c_str());
        return false;
    }
    m_handle = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    std::remove(copy.c_str());
    if (!m_handle) {
        if (error)
            *error = "cannot load plug-in " + m_path + ": " + dlerror();
        return false;
    }
    m_start = reinterpret_cast<StartFn>(dlsym(m_handle, "XPluginStart"));
    m_stop = reinterpret_cast<VoidFn>(dlsym(m_handle, "XPluginStop"));
    m_enable = reinterpret_cast<EnableFn>(dlsym(m_handle, "XPluginEnable"));
    m_disable = reinterpret_cast<VoidFn>(dlsym(m_handle, "XPluginDisable"));
    m_message = reinterpret_cast<MessageFn>(dlsym(m_handle, "XPluginReceiveMessage"));
    if (!m_start || !m_stop || !m_enable || !m_disable || !m_message) {
        if (error)
            *error = "plug-in " + m_path + " lacks an entry point";
        Unload();
        return false;
    }
    return true;
}

int PluginLibrary::Start()
{
    if (!m_handle || m_started)
        return m_started ? 1 : 0;
    // The simulator's buffers are 256 bytes each.
    char name[256] = {}, signature[256] = {}, description[256] = {};
    const int result = m_start(name, signature, description);
    name[255] = signature[255] = description[255] = '\0';
    m_name = name, m_signature = signature, m_description = description;
    m_started = result != 0;
    return result;
}

int PluginLibrary::Enable()
{
    if (!m_started)
        return 0;
    const int result = m_enable();
    m_enabled = result != 0;
    return result;
}

void PluginLibrary::Disable()
{
    if (m_enabled)
        m_disable();
    m_enabled = false;
}

void PluginLibrary::Stop()
{
    Disable();
    if (m_started)
        m_stop();
    m_started = false;
}

void PluginLibrary::Unload()
{
    Stop();
    if (m_handle)
        dlclose(m_handle);
    m_handle = nullptr;
    m_start = nullptr, m_stop = nullptr, m_enable = nullptr, m_disable = nullptr, m_message = nullptr;
}

} // namespace simhost
