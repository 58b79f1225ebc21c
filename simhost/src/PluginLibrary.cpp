/*
 * Loads one plug-in library from a temporary copy and takes it through its life: Load finds the
 * entry points, Start and Enable call in and record success, Message delivers while the plug-in is
 * enabled, and Disable, Stop and Unload undo those steps in reverse. The flags m_started and
 * m_enabled guard the calls, so the teardown methods may run at any stage and more than once.
 */
#include "PluginLibrary.h"

#include "ModuleLoader.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
    // Inserting nothing sets the stream's fail bit, so an empty source file counts as a failed
    // copy.
    out << in.rdbuf();
    return static_cast<bool>(out);
}
}  // namespace

PluginLibrary::~PluginLibrary()
{
    Unload();
}

bool PluginLibrary::Load(std::string* error)
{
    if (m_handle)
        return true;
    std::error_code noTemp;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(noTemp);
    // The process id and a counter give each load its own name, such as simhost-4711-2.xpl, so the
    // loader sees a new library and not one it already holds.
    const std::string copy = (noTemp ? std::filesystem::path(".") : temp).string() + "/simhost-" +
                             std::to_string(getpid()) + "-" + std::to_string(++g_loads) + ".xpl";
    if (!CopyFile(m_path, copy)) {
        if (error)
            *error = "cannot read plug-in " + m_path;
        std::remove(copy.c_str());
        return false;
    }
    std::string reason;
    m_handle = ModuleLoader::Load(copy, &reason);
    // Where a loaded library's file cannot go yet (Windows), it goes at Unload.
    if (std::remove(copy.c_str()) != 0 && m_handle)
        m_copy = copy;
    if (!m_handle) {
        if (error)
            *error = "cannot load plug-in " + m_path + ": " + reason;
        return false;
    }
    m_start = reinterpret_cast<StartFn>(ModuleLoader::Find(m_handle, "XPluginStart"));
    m_stop = reinterpret_cast<VoidFn>(ModuleLoader::Find(m_handle, "XPluginStop"));
    m_enable = reinterpret_cast<EnableFn>(ModuleLoader::Find(m_handle, "XPluginEnable"));
    m_disable = reinterpret_cast<VoidFn>(ModuleLoader::Find(m_handle, "XPluginDisable"));
    m_message = reinterpret_cast<MessageFn>(ModuleLoader::Find(m_handle, "XPluginReceiveMessage"));
    if (!m_start || !m_stop || !m_enable || !m_disable || !m_message) {
        if (error)
            *error = "plug-in " + m_path + " lacks an entry point";
        // Nothing has started yet, so this only releases the library and its copy and clears the
        // pointers.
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
    // A plug-in that fills all 256 bytes still yields a terminated string, cut to 255 characters.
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

void PluginLibrary::Message(int from, int message, void* param)
{
    // The simulator sends messages to enabled plug-ins only.
    if (m_enabled && m_message)
        m_message(from, message, param);
}

void PluginLibrary::Disable()
{
    if (m_enabled)
        m_disable();
    m_enabled = false;
}

void PluginLibrary::Stop()
{
    // A plug-in is told to disable before it is told to stop.
    Disable();
    if (m_started)
        m_stop();
    m_started = false;
}

void PluginLibrary::Unload()
{
    // The plug-in's own stop code must run while its library is still mapped.
    Stop();
    if (m_handle)
        ModuleLoader::Unload(m_handle);
    m_handle = nullptr;
    if (!m_copy.empty())
        std::remove(m_copy.c_str());
    m_copy.clear();
    m_start = nullptr, m_stop = nullptr, m_enable = nullptr, m_disable = nullptr, m_message = nullptr;
}

}  // namespace simhost
