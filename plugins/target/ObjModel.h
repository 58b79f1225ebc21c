#pragma once
// A Wavefront OBJ model with its material library, read through
// tinyobjloader and drawn with OpenGL immediate mode.

#include <array>
#include <memory>
#include <string>
#include <vector>

class ObjModel
{
public:
    // Draw mode bits; combine them (smooth | texture | material = 22).
    static constexpr int kFlat = 1;
    static constexpr int kSmooth = 2;
    static constexpr int kTexture = 4;
    static constexpr int kColor = 8;
    static constexpr int kMaterial = 16;

    struct Material
    {
        std::string name;
        std::array<float, 4> ambient{{0.2f, 0.2f, 0.2f, 1.0f}};
        std::array<float, 4> diffuse{{0.8f, 0.8f, 0.8f, 1.0f}};
        std::array<float, 4> specular{{0.0f, 0.0f, 0.0f, 1.0f}};
        float shininess = 0;
    };

    struct Triangle
    {
        std::array<int, 3> vertex{{0, 0, 0}};
        std::array<int, 3> texcoord{{-1, -1, -1}};  // -1: none
        int material = -1;                          // -1: none
    };

    struct Group
    {
        std::string name;
        std::vector<int> triangles;
    };

    // Reads the model and the material library it names. On failure returns
    // null and sets error to one line saying which file could not be read.
    static std::unique_ptr<ObjModel> Read(const std::string& fileName, std::string* error);

    // Centres the model on the centre of its bounding box and scales it by
    // 2 / max over the axes of (|smallest| + |largest| coordinate); returns that factor.
    float Unitize();
    void Scale(float factor);
    // One unit normal per triangle.
    void FacetNormals();
    // Smoothed normals per triangle corner, averaging the facets around a
    // vertex that meet the corner's facet at less than angleDegrees.
    void VertexNormals(float angleDegrees);

    // Immediate-mode drawing of every group. Warnings for modes the model
    // cannot serve go to standard error once.
    void Draw(int mode);

    const std::vector<float>& Vertices() const { return vertices_; }    // x, y, z per vertex
    const std::vector<float>& Texcoords() const { return texcoords_; }  // u, v per entry
    const std::vector<Triangle>& Triangles() const { return triangles_; }
    const std::vector<Group>& Groups() const { return groups_; }
    const std::vector<Material>& Materials() const { return materials_; }
    const std::vector<std::array<float, 3>>& FacetNormalList() const { return facetNormals_; }
    // Three normals per triangle, after VertexNormals.
    const std::vector<std::array<float, 3>>& CornerNormals() const { return cornerNormals_; }
    void BoundingBox(float min[3], float max[3]) const;

private:
    ObjModel() = default;

    std::vector<float> vertices_;
    std::vector<float> texcoords_;
    std::vector<Triangle> triangles_;
    std::vector<Group> groups_;
    std::vector<Material> materials_;
    std::vector<std::array<float, 3>> facetNormals_;
    std::vector<std::array<float, 3>> cornerNormals_;
    int warned_ = 0;
};
