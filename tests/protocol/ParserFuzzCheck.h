#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Feeds data to a parser in chunks whose sizes the data itself chooses and
// checks every delivered frame: whole (sync word, length byte and size agree),
// CRC-correct exactly when valid, taken from the stream, and walkable by the
// item helpers without reading outside it. Returns "" or the first violation.
std::string checkParserOnInput(const uint8_t* data, size_t size);
