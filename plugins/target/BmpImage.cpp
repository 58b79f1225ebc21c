#include "BmpImage.h"

#include <cstring>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb/stb_image.h>

bool BmpImage::Load(const std::string& fileName, BmpImage& image, std::string* error) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(fileName.c_str(), &width, &height, &channels, 3);
    if (pixels == nullptr) {
        if (error) *error = "cannot load bitmap \"" + fileName + "\": " + stbi_failure_reason();
        return false;
    }
    // stb_image hands rows top-down; the texture wants them as the file holds them.
    const size_t row = size_t(width) * 3;
    image.width = width;
    image.height = height;
    image.rgb.resize(row * size_t(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(&image.rgb[row * size_t(height - 1 - y)], pixels + row * size_t(y), row);
    stbi_image_free(pixels);
    return true;
}
