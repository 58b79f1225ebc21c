#pragma once
// The target as X-Plane objects (OBJ8 text), for the simulator's instancing
// interface: the tank model and the two squares, each already turned and
// lifted as the immediate-mode drawing turns and lifts them, so an instance
// placed at the target's point with its heading shows the same thing.

#include <string>
#include <vector>

#include "ObjModel.h"

namespace Obj8Writer {

struct Vertex
{
    float x, y, z, nx, ny, nz, s, t;
};

// Object coordinates from the drawing's: turned by 90 degrees about the
// vertical (the drawing's +x points north at heading 0, an object's -z does)
// and lifted by lift metres.
Vertex Placed(float x, float y, float z, float nx, float ny, float nz, float s, float t, float lift);

// OBJ8 text of triangles (three vertices each), textured with texture (a file
// beside the object), both faces drawn.
std::string Text(const std::string& texture, const std::vector<Vertex>& triangles);

// The textured square of DispMode 1 (upright) or 2 (flat), size metres.
std::string Square(bool upright, float size, const std::string& texture, float lift);

// The model as loaded for drawing (centred, scaled, normals), each material's
// diffuse colour a texel block of the palette texture (materials x 1 blocks).
std::string Model(const ObjModel& model, const std::string& palette, float lift);
// The palette's RGB pixels: blockSize x blockSize texels a material, side by side.
std::vector<unsigned char> Palette(const ObjModel& model, int blockSize, int* width, int* height);

}  // namespace Obj8Writer
