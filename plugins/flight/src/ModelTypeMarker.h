#pragma once
#include <string>

namespace vkflight {

// The aircraft folder names the aircraft's type in a one-line marker file.
class ModelTypeMarker
{
public:
    static constexpr const char* kFileName = "VaskelType.txt";
    // Type 1..6 from the marker in folder, or 0 when there is none or it is not a type.
    static int read(const std::string& folder);
    // The folder of an aircraft file path (the path itself when it names a
    // folder); '/' and '\\' both separate folders.
    static std::string folderOf(const std::string& aircraftPath);
};

}  // namespace vkflight
