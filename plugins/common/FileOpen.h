#pragma once

// Files named by UTF-8 paths, the form the simulator hands paths to plug-ins
// in. On Windows they go through the wide-character calls, so a folder named
// in any script opens; elsewhere the bytes are the path.

#include <cstdio>
#include <filesystem>
#include <string>

// fopen on a UTF-8 path; nullptr (errno set) on failure.
FILE* OpenFile(const std::string& utf8Path, const char* mode);
// open(2) / _wopen on a UTF-8 path; -1 (errno set) on failure.
int OpenDescriptor(const std::string& utf8Path, int flags, int mode);
bool RemoveFile(const std::string& utf8Path);
bool IsFolder(const std::string& utf8Path);
bool IsRegularFile(const std::string& utf8Path);
// The path for std::filesystem and the file streams.
std::filesystem::path FilePath(const std::string& utf8Path);
#ifdef _WIN32
// The UTF-16 form of a UTF-8 path; empty (errno EINVAL) if it is not UTF-8.
std::wstring WidePath(const std::string& utf8Path);
#endif
