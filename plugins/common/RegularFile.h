#pragma once
#include <cstdio>
#include <string>

// Opening the files a plug-in reads at start (settings, link keys, markers)
// without ever hanging the simulator: anything but a regular file (a folder,
// a FIFO, a device such as /dev/zero, a socket, also behind a link) is refused
// at once, before a byte is read. The one place files are opened for reading,
// so the platform's way of naming them stays here.
namespace RegularFile {

enum class Result { Opened, Missing, NotRegular, Failed };

// Opens path for reading in binary mode. Missing: there is no such file;
// NotRegular: why says what it is instead ("a folder", "a FIFO", ...);
// Failed: why holds the system's reason.
FILE* Open(const char* path, Result* result, std::string* why);

// One line naming the file and what is wrong with it, for NotRegular and Failed.
std::string Refusal(const char* what, const char* path, Result result, const std::string& why);

// Skips a UTF-8 byte-order mark (EF BB BF) at the start of f, as Windows
// editors write it.
void SkipByteOrderMark(FILE* f);

}  // namespace RegularFile
