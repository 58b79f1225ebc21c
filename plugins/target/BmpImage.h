#pragma once
// A 24-bit RGB picture read from a BMP file through stb_image.

#include <cstdint>
#include <string>
#include <vector>

struct BmpImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3 bytes, rows bottom-up as in the file

    // Reads a BMP file. On failure returns false and sets error to the
    // loader's own message: "Failed to open DIB file <name>.", "Unknown DIB
    // file format." or "Image file conversion error.". While pop-ups are on
    // (the default) the message is also shown in a box titled "Error".
    static bool Load(const std::string& fileName, BmpImage& image, std::string* error);

    static void SetPopUps(bool on);
    static bool PopUps();
};
