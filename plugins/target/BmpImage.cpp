/*
 * Decodes a BMP through a file-local build of stb_image and flips its rows into the caller's
 * image. A failure becomes one of three fixed messages, which goes to the error string and, if the
 * shared atomic switch is on, to a box.
 */
#include "BmpImage.h"

#include "ErrorBox.h"
#include "FileOpen.h"

#include <atomic>
#include <cstring>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb/stb_image.h>

namespace {
std::atomic<bool> g_popUps{true};

std::string FailureText(const std::string& fileName)
{
    // The reason can be null, and building a std::string from null is undefined.
    const std::string reason = stbi_failure_reason() ? stbi_failure_reason() : "";
    if (reason == "can't fopen")
        return "Failed to open DIB file " + fileName + ".";
    if (reason == "unknown image type")
        return "Unknown DIB file format.";
    return "Image file conversion error.";
}
}  // namespace

void BmpImage::SetPopUps(bool on)
{
    g_popUps.store(on);
}

bool BmpImage::PopUps()
{
    return g_popUps.load();
}

bool BmpImage::Load(const std::string& fileName, BmpImage& image, std::string* error)
{
    int width = 0, height = 0, channels = 0;
    FILE* file = OpenFile(fileName, "rb");
    // The final 3 forces RGB whatever the file holds, so the row size below is right for 32-bit
    // files too.
    stbi_uc* pixels = file ? stbi_load_from_file(file, &width, &height, &channels, 3) : nullptr;
    if (file)
        std::fclose(file);
    if (pixels == nullptr) {
        // If the file never opened, stb_image did not run and has no reason to give.
        const std::string text = file ? FailureText(fileName) : "Failed to open DIB file " + fileName + ".";
        if (g_popUps.load())
            ShowErrorBox("Error", text.c_str());
        if (error)
            *error = text;
        return false;
    }
    // stb_image hands rows top-down; the texture wants them as the file holds them.
    const size_t row = size_t(width) * 3;
    // The image is changed only after a successful decode, so a failed load leaves the old picture
    // in place.
    image.width = width;
    image.height = height;
    image.rgb.resize(row * size_t(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(&image.rgb[row * size_t(height - 1 - y)], pixels + row * size_t(y), row);
    stbi_image_free(pixels);
    return true;
}
