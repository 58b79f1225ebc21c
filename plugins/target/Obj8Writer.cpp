/*
 * Builds OBJ8 text and palette pixels in memory and writes no files. Square and Model each make a
 * plain list of vertices, three to a triangle, pass every one through Placed and give the list to
 * Text. Model's texture coordinates point into the block layout that Palette produces, so both
 * must be given the same model.
 */
#include "Obj8Writer.h"

#include <algorithm>
#include <cstdio>

namespace Obj8Writer {

// With lift 0.5 the point (1, 0, 0) becomes (0, 0.5, -1). Normals are turned but not lifted,
// because they are directions.
Vertex Placed(float x, float y, float z, float nx, float ny, float nz, float s, float t, float lift)
{
    // A turn by +90 degrees about +y: x' = z, z' = -x.
    return Vertex{z, y + lift, -x, nz, ny, -nx, s, t};
}

std::string Text(const std::string& texture, const std::vector<Vertex>& triangles)
{
    // POINT_COUNTS takes triangle vertices, line vertices, lights and indices. Vertices are not
    // shared between triangles, so the first and last counts are equal.
    std::string out = "I\n800\nOBJ\n\nTEXTURE " + texture + "\nPOINT_COUNTS " +
                      std::to_string(triangles.size()) + " 0 0 " + std::to_string(triangles.size()) + "\n\n";
    char line[192];
    for (const Vertex& v : triangles) {
        std::snprintf(line, sizeof line, "VT %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f\n", v.x, v.y, v.z, v.nx,
                      v.ny, v.nz, v.s, v.t);
        out += line;
    }
    out += "\n";
    size_t i = 0;
    // OBJ8 takes indices ten to a line or singly: 36 of them give three IDX10 lines and six IDX
    // lines.
    for (; i + 10 <= triangles.size(); i += 10) {
        out += "IDX10";
        for (size_t k = i; k < i + 10; ++k)
            out += " " + std::to_string(k);
        out += "\n";
    }
    for (; i < triangles.size(); ++i)
        out += "IDX " + std::to_string(i) + "\n";
    out += "\nATTR_no_cull\nTRIS 0 " + std::to_string(triangles.size()) + "\n";
    return out;
}

std::string Square(bool upright, float size, const std::string& texture, float lift)
{
    const float h = size / 2;
    std::vector<Vertex> corners;
    if (upright) {
        corners = {Placed(-h, -h, 0, 0, 0, 1, 0, 0, lift), Placed(h, -h, 0, 0, 0, 1, 1, 0, lift),
                   Placed(h, h, 0, 0, 0, 1, 1, 1, lift), Placed(-h, h, 0, 0, 0, 1, 0, 1, lift)};
    } else {
        corners = {Placed(-h, 0, -h, 0, 1, 0, 0, 0, lift), Placed(h, 0, -h, 0, 1, 0, 1, 0, lift),
                   Placed(h, 0, h, 0, 1, 0, 1, 1, lift), Placed(-h, 0, h, 0, 1, 0, 0, 1, lift)};
    }
    // Split along the diagonal from corner 0 to corner 2; those two corners are repeated because
    // Text expects separate triangles.
    return Text(texture, {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]});
}

std::string Model(const ObjModel& model, const std::string& palette, float lift)
{
    const auto& v = model.Vertices();
    const auto& normals = model.CornerNormals();
    // At least one, so the division below is defined without materials. Palette applies the same
    // minimum, which keeps its width in step.
    const int materials = std::max<int>(1, int(model.Materials().size()));
    std::vector<Vertex> triangles;
    for (size_t ti = 0; ti < model.Triangles().size(); ++ti) {
        // With four materials, material 1 gets s = 1.5 / 4 = 0.375, the middle of its block from
        // 0.25 to 0.5. A triangle without a material (-1) uses block 0.
        const ObjModel::Triangle& t = model.Triangles()[ti];
        // The centre of the material's block in the palette.
        const float s = (std::max(0, t.material) + 0.5f) / float(materials);
        for (int c = 0; c < 3; ++c) {
            const int k = t.vertex[c];
            // Unless the corner normals match the triangle count, every corner gets a normal
            // pointing straight up.
            const std::array<float, 3> n = normals.size() == model.Triangles().size() * 3
                                               ? normals[ti * 3 + c]
                                               : std::array<float, 3>{0, 1, 0};
            triangles.push_back(
                Placed(v[k * 3], v[k * 3 + 1], v[k * 3 + 2], n[0], n[1], n[2], s, 0.5f, lift));
        }
    }
    return Text(palette, triangles);
}

std::vector<unsigned char> Palette(const ObjModel& model, int blockSize, int* width, int* height)
{
    const int materials = std::max<int>(1, int(model.Materials().size()));
    *width = materials * blockSize;
    *height = blockSize;
    // 204 is 0.8 * 255, the same grey as Material's default diffuse; it remains when the model has
    // no materials.
    std::vector<unsigned char> rgb(size_t(*width) * *height * 3, 204);
    for (int m = 0; m < int(model.Materials().size()); ++m)
        for (int y = 0; y < blockSize; ++y)
            for (int x = 0; x < blockSize; ++x)
                for (int c = 0; c < 3; ++c) {
                    const float value = std::clamp(model.Materials()[m].diffuse[c], 0.0f, 1.0f);
                    // Adding 0.5 rounds to nearest: 0.5 becomes 128. The clamp above keeps the
                    // result within a byte.
                    rgb[(size_t(y) * *width + m * blockSize + x) * 3 + c] =
                        (unsigned char)(value * 255 + 0.5f);
                }
    return rgb;
}

}  // namespace Obj8Writer
