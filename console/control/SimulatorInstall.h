#pragma once

#include <QString>

// Installing the plug-ins into a simulator folder and finding how to start
// the simulator. The source folder is relative to the working directory, as
// the console is delivered with it beside itself.
namespace SimulatorInstall {

// Installation source, relative to the working directory.
constexpr const char* kSourceFolder = "xplaneplug-ins";
// The simulator path file, relative to the application's directory.
constexpr const char* kPathFileName = "xplaneplug-ins/xplanepath.txt";
// The aircraft folder under the source and under the simulator's "Aircraft".
constexpr const char* kAircraftFolder = "Vaskel";
// The run-time library the plug-ins need beside the simulator.
constexpr const char* kThreadLibrary = "pthreadVC2.dll";
// Plug-in files carry their version in the name and are added beside older ones.
constexpr const char* kPluginPrefixes[] = {"VK_Flight", "VK_Gimbal"};
constexpr const char* kPluginSuffix = ".xpl";
// Where the plug-in files go inside the simulator folder.
constexpr const char* kPluginFolder = "Resources/plugins";

// The whole file read as GBK text; empty when it cannot be opened.
QString readTextFile(const QString& path);
// Replaces the file's content with text in GBK; nothing when it cannot be opened.
void writeTextFile(const QString& path, const QString& text);

// Copies source into destination (created one level deep if missing);
// with overwrite an existing entry of the same name is removed first.
// Stops at the first entry that fails and returns false.
bool copyDirectory(const QString& source, const QString& destination, bool overwrite);

// Applies the installation rules to every entry of the source folder; false
// when the simulator folder or the source folder is missing. Single file
// copies that fail (the file is already there) are ignored.
bool installPlugins(const QString& simulatorDir);

// The working directory for a simulator executable path: up to its last
// backslash, or up to its last slash when the backslash is missing or at 0.
QString workingDirectoryOf(const QString& executablePath);

}  // namespace SimulatorInstall
