#include "ConfigReader.h"

#include "FileOpen.h"

#include <cctype>
#include <cstring>

ConfigReader::ConfigReader(const char* fileName)
    : m_file(OpenFile(fileName, "r"))
    , m_failed(false)
{
}

ConfigReader::~ConfigReader()
{
    if (m_file)
        std::fclose(m_file);
}

void ConfigReader::SkipWhiteSpace()
{
    int c;
    while ((c = std::getc(m_file)) != EOF && std::isspace(c)) {
    }
    if (c != EOF)
        std::ungetc(c, m_file);
}

bool ConfigReader::MatchKey(const char* key)
{
    if (!InOrder())
        return false;
    for (const char* k = key; *k; ++k) {
        if (std::getc(m_file) != static_cast<unsigned char>(*k)) {
            m_failed = true;
            return false;
        }
    }
    if (std::getc(m_file) != '=') {
        m_failed = true;
        return false;
    }
    return true;
}

int ConfigReader::ReadInt(const char* key)
{
    int value = 0;
    if (!MatchKey(key))
        return 0;
    if (std::fscanf(m_file, "%d", &value) != 1) {
        m_failed = true;
        return 0;
    }
    SkipWhiteSpace();
    return value;
}

bool ConfigReader::ReadText(const char* key, char* text, size_t size)
{
    if (!text || size == 0 || !MatchKey(key))
        return false;
    size_t keep = size - 1;
    if (keep > static_cast<size_t>(kTextCapacity - 1))
        keep = kTextCapacity - 1;
    char value[kTextCapacity];
    size_t length = 0;
    int c;
    // Blanks before the value are skipped as formatted input does; a line
    // break there means the value is empty.
    while ((c = std::getc(m_file)) != EOF && c != '\n' && std::isspace(c)) {
    }
    if (c != EOF)
        std::ungetc(c, m_file);
    // The value runs to the next white space; what lies beyond the kept
    // characters is skipped so that the next key still lines up.
    while ((c = std::getc(m_file)) != EOF && !std::isspace(c)) {
        if (length < keep)
            value[length++] = static_cast<char>(c);
    }
    if (c != EOF)
        std::ungetc(c, m_file);
    if (length == 0) {
        m_failed = true;
        return false;
    }
    std::memcpy(text, value, length);
    text[length] = '\0';
    SkipWhiteSpace();
    return true;
}
