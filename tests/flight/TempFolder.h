#pragma once
// A fresh folder under /tmp for one test, removed with everything in it.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class TempFolder
{
public:
    explicit TempFolder(const std::string& prefix)
    {
        std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~TempFolder() { remove(); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool created() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    // Removes the folder now; false when some of it could not be removed.
    bool remove()
    {
        if (path_.empty())
            return true;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        path_.clear();
        return !ec;
    }

private:
    std::string path_;
};
