// Writes the target's drawing files: "Tank0.obj" (a small tank built from
// boxes, barrel along +x, tracks on the ground), its material library
// "Tank0.mtl", and "rodeda.bmp" (a red and white roundel with a blue bar
// along its top edge, so the texture's orientation shows in a picture).
//
//   tolvo_target_assets <output folder>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "wire/ByteOrder.h"

namespace {

struct Box
{
    const char* group;
    const char* material;
    float min[3];
    float max[3];
};

// Model units; the plug-in re-centres and scales the model when it loads it.
const Box kBoxes[] = {
    {"hull", "hull", {-3.0f, 0.45f, -1.55f}, {3.0f, 1.45f, 1.55f}},
    {"track_left", "track", {-3.3f, 0.0f, -2.1f}, {3.3f, 1.0f, -1.55f}},
    {"track_right", "track", {-3.3f, 0.0f, 1.55f}, {3.3f, 1.0f, 2.1f}},
    {"turret", "turret", {-1.4f, 1.45f, -1.0f}, {0.9f, 2.2f, 1.0f}},
    {"barrel", "barrel", {0.9f, 1.72f, -0.12f}, {4.6f, 1.96f, 0.12f}},
};

struct Material
{
    const char* name;
    float diffuse[3];
};

const Material kMaterials[] = {
    {"hull", {0.36f, 0.42f, 0.20f}},
    {"track", {0.16f, 0.16f, 0.15f}},
    {"turret", {0.42f, 0.48f, 0.24f}},
    {"barrel", {0.22f, 0.24f, 0.14f}},
};

bool WriteText(const std::string& path, const std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

std::string Format(const char* fmt, double a, double b, double c)
{
    char line[128];
    std::snprintf(line, sizeof line, fmt, a, b, c);
    return line;
}

std::string ObjText()
{
    std::string out = "# Tolvo ground target: a tank, barrel along +x\nmtllib Tank0.mtl\n";
    // Texture coordinates point into the plain white corner of the texture,
    // so a bound texture leaves the materials' colours as they are.
    out += "vt 0.03 0.03\nvt 0.09 0.03\nvt 0.09 0.09\nvt 0.03 0.09\n";
    int base = 0;
    for (const Box& b : kBoxes) {
        for (int i = 0; i < 8; ++i)
            out += Format("v %.3f %.3f %.3f\n", (i & 1) ? b.max[0] : b.min[0], (i & 2) ? b.max[1] : b.min[1],
                          (i & 4) ? b.max[2] : b.min[2]);
        out += std::string("g ") + b.group + "\nusemtl " + b.material + "\n";
        // Corners of each face, counter-clockwise seen from outside.
        static const int kFaces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                         {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
        for (const auto& face : kFaces) {
            char line[96];
            std::snprintf(line, sizeof line, "f %d/1 %d/2 %d/3 %d/4\n", base + face[0] + 1,
                          base + face[1] + 1, base + face[2] + 1, base + face[3] + 1);
            out += line;
        }
        base += 8;
    }
    return out;
}

std::string MtlText()
{
    std::string out = "# Tolvo ground target materials\n";
    for (const Material& m : kMaterials) {
        out += std::string("newmtl ") + m.name + "\n";
        out += Format("Ka %.2f %.2f %.2f\n", m.diffuse[0] * 0.5, m.diffuse[1] * 0.5, m.diffuse[2] * 0.5);
        out += Format("Kd %.2f %.2f %.2f\n", m.diffuse[0], m.diffuse[1], m.diffuse[2]);
        out += "Ks 0.10 0.10 0.10\nNs 16\nd 1\nillum 2\n";
    }
    return out;
}

void Put16(std::vector<uint8_t>& b, uint32_t v)
{
    b.resize(b.size() + 2);
    le::writeU16(&b[b.size() - 2], uint16_t(v));
}
void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    b.resize(b.size() + 4);
    le::writeU32(&b[b.size() - 4], v);
}

// RGB of texel (x, y), y counted from the top of the picture.
void Texel(int x, int y, int size, uint8_t rgb[3])
{
    rgb[0] = rgb[1] = rgb[2] = 255;
    if (y < size / 8 && x >= size / 8 && x < size - size / 8) {
        rgb[0] = 30, rgb[1] = 60, rgb[2] = 220;
        return;
    }
    const double c = (size - 1) / 2.0;
    const double r = std::sqrt((x - c) * (x - c) + (y - c) * (y - c)) / (size / 2.0);
    if (r < 0.9 && int(r * 5) % 2 == 0)
        rgb[0] = 220, rgb[1] = 30, rgb[2] = 30;
}

std::vector<uint8_t> BmpBytes(int size)
{
    const uint32_t rowBytes = (uint32_t(size) * 3 + 3) & ~3u;
    const uint32_t pixelBytes = rowBytes * uint32_t(size);
    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    Put32(b, 54 + pixelBytes);
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, uint32_t(size));
    Put32(b, uint32_t(size));
    Put16(b, 1);
    Put16(b, 24);
    Put32(b, 0);
    Put32(b, pixelBytes);
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, 0);
    Put32(b, 0);
    // Rows bottom-up, blue-green-red, each padded to four bytes.
    for (int row = size - 1; row >= 0; --row) {
        for (int x = 0; x < size; ++x) {
            uint8_t rgb[3];
            Texel(x, row, size, rgb);
            b.push_back(rgb[2]);
            b.push_back(rgb[1]);
            b.push_back(rgb[0]);
        }
        for (uint32_t pad = uint32_t(size) * 3; pad < rowBytes; ++pad)
            b.push_back(0);
    }
    return b;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const std::vector<uint8_t> bmp = BmpBytes(128);
    const bool ok = WriteText(dir + "/Tank0.obj", ObjText()) && WriteText(dir + "/Tank0.mtl", MtlText()) &&
                    WriteText(dir + "/rodeda.bmp", std::string(bmp.begin(), bmp.end()));
    if (!ok) {
        std::fprintf(stderr, "cannot write the target files into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
