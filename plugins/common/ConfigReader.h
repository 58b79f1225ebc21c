#pragma once
#include <cstddef>
#include <cstdio>

// Reads a plug-in's key=value file strictly in order: each Read* call expects
// the next line to hold that key. Once a line does not match, it and every
// later key are left unread. Line ends may be LF or CRLF; blank lines between
// keys are skipped.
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

    // Decimal value of key; 0 when the key is not read.
    int ReadInt(const char* key);
    // Text value of key into text (size bytes, NUL-terminated, cut to size - 1
    // and at most 79 characters). Returns false and leaves text unchanged when not read.
    bool ReadText(const char* key, char* text, size_t size);
    template <size_t N> bool ReadText(const char* key, char (&text)[N]) { return ReadText(key, text, N); }

private:
    bool MatchKey(const char* key);
    void SkipWhiteSpace();

    FILE* m_file;
    bool m_failed;
};
