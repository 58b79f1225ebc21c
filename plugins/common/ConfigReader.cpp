#include "ConfigReader.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "RegularFile.h"

namespace {
// Longer lines are read whole but only this much of them is kept.
constexpr size_t kMaxLine = 4096;
}  // namespace

ConfigReader::ConfigReader(const char* fileName)
    : m_name(fileName ? fileName : "")
    , m_file(nullptr)
    , m_failed(false)
{
    RegularFile::Result result;
    std::string why;
    m_file = RegularFile::Open(m_name.c_str(), &result, &why);
    // A missing file is the plug-ins' normal case and says nothing.
    if (!m_file && result != RegularFile::Result::Missing)
        std::printf("%s; its settings are not read\n",
                    RegularFile::Refusal("settings file", m_name.c_str(), result, why).c_str());
    if (m_file)
        RegularFile::SkipByteOrderMark(m_file);
}

ConfigReader::~ConfigReader()
{
    // A key given again after the last one read is refused too.
    while (InOrder() && NextLine()) {
        const size_t eq = m_line.find('=');
        if (eq != std::string::npos &&
            std::find(m_keys.begin(), m_keys.end(), m_line.substr(0, eq)) != m_keys.end()) {
            RefuseRepeat(m_line.substr(0, eq));
            break;
        }
    }
    if (m_file)
        std::fclose(m_file);
}

void ConfigReader::RefuseRepeat(const std::string& key)
{
    m_failed = true;
    m_repeatedLine = m_lineNumber;
    std::printf("settings file \"%s\": line %d gives %s a second time and is refused; it and the lines "
                "after it are not read\n",
                m_name.c_str(), m_lineNumber, key.c_str());
}

bool ConfigReader::NextLine()
{
    for (;;) {
        m_line.clear();
        int c;
        bool any = false;
        while ((c = std::getc(m_file)) != EOF) {
            any = true;
            if (c == '\n')
                break;
            if (m_line.size() < kMaxLine)
                m_line += char(c);
        }
        if (!any)
            return false;
        ++m_lineNumber;
        if (!m_line.empty() && m_line.back() == '\r')
            m_line.pop_back();
        if (std::any_of(m_line.begin(), m_line.end(),
                        [](char ch) { return !std::isspace((unsigned char)ch); }))
            return true;
    }
}

const char* ConfigReader::Value(const char* key)
{
    if (!InOrder())
        return nullptr;
    if (!NextLine()) {
        m_failed = true;
        return nullptr;
    }
    const size_t length = std::strlen(key);
    if (m_line.compare(0, length, key) != 0 || m_line.size() <= length || m_line[length] != '=') {
        const size_t eq = m_line.find('=');
        if (eq != std::string::npos &&
            std::find(m_keys.begin(), m_keys.end(), m_line.substr(0, eq)) != m_keys.end())
            RefuseRepeat(m_line.substr(0, eq));
        m_failed = true;
        return nullptr;
    }
    m_keys.push_back(key);
    return m_line.c_str() + length + 1;
}

int ConfigReader::ReadInt(const char* key)
{
    const char* value = Value(key);
    if (!value)
        return 0;
    char* end = nullptr;
    const long parsed = std::strtol(value, &end, 10);
    if (end == value) {
        m_failed = true;
        return 0;
    }
    // What follows the number on its line ends the reading, as it would for
    // a reader that takes the file as one stream of fields.
    while (*end && std::isspace((unsigned char)*end))
        ++end;
    if (*end)
        m_failed = true;
    return int(parsed);
}

bool ConfigReader::ReadText(const char* key, char* text, size_t size)
{
    if (!text || size == 0)
        return false;
    const char* value = Value(key);
    if (!value)
        return false;
    size_t keep = size - 1;
    if (keep > static_cast<size_t>(kTextCapacity - 1))
        keep = kTextCapacity - 1;
    // Blanks before the value are skipped; the value runs to the next white
    // space and only its first characters are kept.
    while (*value && std::isspace((unsigned char)*value))
        ++value;
    size_t length = 0;
    while (value[length] && !std::isspace((unsigned char)value[length]))
        ++length;
    if (length == 0) {
        m_failed = true;
        return false;
    }
    const char* rest = value + length;
    while (*rest && std::isspace((unsigned char)*rest))
        ++rest;
    if (*rest)
        m_failed = true;
    const size_t kept = std::min(length, keep);
    std::memcpy(text, value, kept);
    text[kept] = '\0';
    return true;
}
