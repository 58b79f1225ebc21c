#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// Reads a plug-in's key=value file strictly in order: each Read* call expects
// the next line to hold that key. Once a line does not match, it and every
// later key are left unread. Line ends may be LF or CRLF, a UTF-8 byte-order
// mark at the start is skipped, and blank lines between keys are skipped.
// Anything but a regular file is refused at once (one line on standard
// output), as is a key given a second time (its line and every later one).
class ConfigReader
{
public:
    static constexpr int kTextCapacity = 80;  // texts keep at most 79 characters

    // Opens fileName (relative to the working directory) for reading.
    explicit ConfigReader(const char* fileName);
    ~ConfigReader();

    ConfigReader(const ConfigReader&) = delete;
    ConfigReader& operator=(const ConfigReader&) = delete;

    bool IsOpen() const { return m_file != nullptr; }
    // True while every key so far was read.
    bool InOrder() const { return m_file != nullptr && !m_failed; }
    // The line of a key given twice (0 while none was met).
    int RepeatedLine() const { return m_repeatedLine; }

    // Decimal value of key; 0 when the key is not read.
    int ReadInt(const char* key);
    // Text value of key into text (size bytes, NUL-terminated, cut to size - 1
    // and at most 79 characters). Returns false and leaves text unchanged when not read.
    bool ReadText(const char* key, char* text, size_t size);
    template <size_t N> bool ReadText(const char* key, char (&text)[N]) { return ReadText(key, text, N); }

private:
    // The value of the next non-blank line when its key is key; null otherwise
    // (and the reading stops there).
    const char* Value(const char* key);
    bool NextLine();
    void RefuseRepeat(const std::string& key);

    std::string m_name;
    FILE* m_file;
    bool m_failed;
    std::string m_line;
    int m_lineNumber = 0;
    int m_repeatedLine = 0;
    std::vector<std::string> m_keys;  // read so far
};
