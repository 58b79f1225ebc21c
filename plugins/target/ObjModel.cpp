/*
 * Loads an OBJ model into flat arrays, derives normals from it and draws it. Read checks every
 * vertex index as it copies tinyobjloader's result, and the later methods index the arrays without
 * checking again. Unitize and Scale move the vertices in place, while FacetNormals and
 * VertexNormals fill separate lists that Draw uses if their sizes match the triangles. Draw issues
 * OpenGL calls, so it needs a current context.
 */
#include "ObjModel.h"

#include <GL/gl.h>
#include <tiny_obj_loader.h>

#include "FileOpen.h"

#include <cmath>
#include <cstdio>
#include <fstream>

namespace {

// Material library reader that remembers a library it could not open, so a
// missing library fails the read instead of leaving an uncoloured model.
class CheckedMaterialReader : public tinyobj::MaterialReader
{
public:
    explicit CheckedMaterialReader(const std::string& baseDir)
        : baseDir_(baseDir)
    {
    }

    // The library opened through FilePath, so a UTF-8 path opens on Windows too.
    bool operator()(const std::string& name, std::vector<tinyobj::material_t>* materials,
                    std::map<std::string, int>* materialMap, std::string* warn, std::string* err) override
    {
        std::ifstream in(FilePath(baseDir_ + name));
        if (!in) {
            // Only the first missing library is kept, because Read reports just one. A library
            // that opens later does not clear it.
            if (missing_.empty())
                missing_ = baseDir_ + name;
            if (warn)
                *warn += "Material file [ " + baseDir_ + name + " ] not found.\n";
            // tinyobjloader treats this as a warning and carries on, so Read has to ask Missing()
            // to learn of it.
            return false;
        }
        tinyobj::MaterialStreamReader reader(in);
        return reader(name, materials, materialMap, warn, err);
    }

    const std::string& Missing() const { return missing_; }

private:
    std::string baseDir_;
    std::string missing_;
};

std::string BaseDir(const std::string& fileName)
{
#ifdef _WIN32
    const size_t slash = fileName.find_last_of("/\\");
#else
    const size_t slash = fileName.find_last_of('/');
#endif
    // The slash is kept so that a library name can be appended directly: "models/tank.obj" gives
    // "models/". A bare file name gives an empty string, which leaves library names relative to
    // the working directory.
    return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

std::array<float, 3> Normalized(std::array<float, 3> v)
{
    // A zero vector is returned unchanged, since dividing by its length would fill it with NaN.
    const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (len > 0)
        for (float& c : v)
            c /= len;
    return v;
}

// Each value is a separate bit of warned_, so one warning does not silence another.
enum Warning { kWarnNoTexcoords = 1, kWarnNoSmooth = 2, kWarnNoFlat = 4, kWarnNoMaterials = 8 };

}  // namespace

std::unique_ptr<ObjModel> ObjModel::Read(const std::string& fileName, std::string* error)
{
    std::ifstream in(FilePath(fileName));
    if (!in) {
        if (error)
            *error = "cannot open model file \"" + fileName + "\"";
        return nullptr;
    }
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warn, err;
    CheckedMaterialReader materialReader(BaseDir(fileName));
    // The last argument asks for polygons to be split into triangles, the only faces the loop
    // below accepts.
    const bool ok = tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, &in, &materialReader, true);
    // Tested before ok, because a missing library alone does not make the load fail.
    if (!materialReader.Missing().empty()) {
        if (error)
            *error = "cannot open material file \"" + materialReader.Missing() + "\"";
        return nullptr;
    }
    // Text that parses but holds no vertices is also refused.
    if (!ok || attrib.vertices.empty()) {
        if (error)
            *error = "cannot read model file \"" + fileName + "\"" + (err.empty() ? "" : ": " + err);
        return nullptr;
    }

    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<ObjModel> model(new ObjModel);
    model->vertices_.assign(attrib.vertices.begin(), attrib.vertices.end());
    model->texcoords_.assign(attrib.texcoords.begin(), attrib.texcoords.end());
    for (const tinyobj::material_t& m : materials) {
        Material mat;
        mat.name = m.name;
        for (int i = 0; i < 3; ++i) {
            mat.ambient[i] = m.ambient[i];
            mat.diffuse[i] = m.diffuse[i];
            mat.specular[i] = m.specular[i];
        }
        // Opacity goes into the alpha of all three colours.
        mat.ambient[3] = mat.diffuse[3] = mat.specular[3] = m.dissolve;
        // OpenGL accepts a shininess from 0 to 128 and raises an error outside that range.
        mat.shininess = std::fmin(std::fmax(m.shininess, 0.0f), 128.0f);
        model->materials_.push_back(mat);
    }
    const int vertexCount = int(model->vertices_.size() / 3);
    const int texcoordCount = int(model->texcoords_.size() / 2);
    for (const tinyobj::shape_t& shape : shapes) {
        Group group;
        group.name = shape.name;
        const auto& idx = shape.mesh.indices;
        size_t offset = 0;
        for (size_t face = 0; face < shape.mesh.num_face_vertices.size(); ++face) {
            const size_t corners = shape.mesh.num_face_vertices[face];
            // The start is saved and offset moved on before any face is skipped, so the next face
            // still reads its own indices.
            const size_t first = offset;
            offset += corners;
            if (corners != 3 || offset > idx.size())
                continue;
            Triangle t;
            bool valid = true;
            for (int c = 0; c < 3; ++c) {
                // A bad vertex index drops the whole triangle, whereas a bad texture index only
                // marks that corner as having none.
                const int v = idx[first + c].vertex_index;
                const int vt = idx[first + c].texcoord_index;
                if (v < 0 || v >= vertexCount)
                    valid = false;
                t.vertex[c] = v;
                t.texcoord[c] = (vt >= 0 && vt < texcoordCount) ? vt : -1;
            }
            if (!valid)
                continue;
            const int mat = face < shape.mesh.material_ids.size() ? shape.mesh.material_ids[face] : -1;
            t.material = (mat >= 0 && mat < int(model->materials_.size())) ? mat : -1;
            // Taken before the triangle is appended, when the list's size equals the index it is
            // about to get.
            group.triangles.push_back(int(model->triangles_.size()));
            model->triangles_.push_back(t);
        }
        model->groups_.push_back(std::move(group));
    }
    return model;
}

void ObjModel::BoundingBox(float min[3], float max[3]) const
{
    // Starts from the first vertex, not from zero, which would pull the origin into the box of a
    // model lying away from it. An empty model gives zeros.
    for (int a = 0; a < 3; ++a)
        min[a] = max[a] = vertices_.empty() ? 0.0f : vertices_[a];
    for (size_t i = 0; i + 2 < vertices_.size(); i += 3)
        for (int a = 0; a < 3; ++a) {
            min[a] = std::fmin(min[a], vertices_[i + a]);
            max[a] = std::fmax(max[a], vertices_[i + a]);
        }
}

float ObjModel::Unitize()
{
    float min[3], max[3];
    BoundingBox(min, max);
    float extent = 0;
    float centre[3];
    for (int a = 0; a < 3; ++a) {
        // For x from -1 to 3 the sum is 4, so the factor is 0.5 and the result runs from -1 to 1.
        // For 2 to 4 the sum is 6 and the result spans only -1/3 to 1/3: a model away from the
        // origin ends up smaller.
        extent = std::fmax(extent, std::fabs(min[a]) + std::fabs(max[a]));
        centre[a] = (min[a] + max[a]) / 2;
    }
    // A model whose points all lie at the origin keeps its size instead of dividing by zero.
    const float factor = extent > 0 ? 2.0f / extent : 1.0f;
    for (size_t i = 0; i + 2 < vertices_.size(); i += 3)
        for (int a = 0; a < 3; ++a)
            vertices_[i + a] = (vertices_[i + a] - centre[a]) * factor;
    return factor;
}

void ObjModel::Scale(float factor)
{
    // Existing normals are left alone; a positive uniform factor does not change their direction.
    for (float& c : vertices_)
        c *= factor;
}

void ObjModel::FacetNormals()
{
    facetNormals_.clear();
    facetNormals_.reserve(triangles_.size());
    for (const Triangle& t : triangles_) {
        const float* a = &vertices_[3 * t.vertex[0]];
        const float* b = &vertices_[3 * t.vertex[1]];
        const float* c = &vertices_[3 * t.vertex[2]];
        // The cross product of two edges, so the winding decides the side: (0,0,0), (1,0,0),
        // (0,1,0) gives (0,0,1). A triangle without area gives a zero normal.
        const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        facetNormals_.push_back(
            Normalized({{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]}}));
    }
}

void ObjModel::VertexNormals(float angleDegrees)
{
    // Compares counts only, so facet normals computed earlier are reused as they are.
    if (facetNormals_.size() != triangles_.size())
        FacetNormals();
    // A facet exactly at the angle does not count; the margin absorbs rounding.
    const float cosAngle = float(std::cos(double(angleDegrees) * M_PI / 180.0)) + 1e-6f;
    // Lists the facets touching each vertex, so a corner is compared with its neighbours and not
    // with the whole model.
    std::vector<std::vector<int>> around(vertices_.size() / 3);
    for (size_t t = 0; t < triangles_.size(); ++t)
        for (int v : triangles_[t].vertex)
            around[v].push_back(int(t));
    cornerNormals_.assign(triangles_.size() * 3, {{0, 0, 0}});
    for (size_t t = 0; t < triangles_.size(); ++t) {
        const auto& own = facetNormals_[t];
        for (int c = 0; c < 3; ++c) {
            std::array<float, 3> sum{{0, 0, 0}};
            for (int other : around[triangles_[t].vertex[c]]) {
                const auto& n = facetNormals_[other];
                // Both normals have unit length, so the product is the cosine of their angle, and
                // a larger cosine means a smaller angle. On a cube the faces meet at 90 degrees,
                // product 0, so a limit of 80 degrees (cosine about 0.17) keeps the edges sharp.
                if (n[0] * own[0] + n[1] * own[1] + n[2] * own[2] > cosAngle)
                    for (int a = 0; a < 3; ++a)
                        sum[a] += n[a];
            }
            // The facets were summed as unit vectors, so large and small ones count alike.
            cornerNormals_[3 * t + c] = Normalized(sum);
        }
    }
}

void ObjModel::Draw(int mode)
{
    // The bits live in the model, so drawing it every frame prints a message once per model.
    auto warnOnce = [this](int bit, const char* text) {
        if (warned_ & bit)
            return;
        warned_ |= bit;
        std::fprintf(stderr, "ObjModel::Draw warning: %s\n", text);
    };
    // These checks clear each mode whose data is absent, because the drawing loop indexes those
    // arrays without looking.
    if ((mode & kSmooth) && cornerNormals_.size() != triangles_.size() * 3) {
        warnOnce(kWarnNoSmooth, "smooth render mode requested with no vertex normals defined");
        mode &= ~kSmooth;
    }
    if ((mode & kFlat) && facetNormals_.size() != triangles_.size()) {
        warnOnce(kWarnNoFlat, "flat render mode requested with no facet normals defined");
        mode &= ~kFlat;
    }
    if ((mode & kTexture) && texcoords_.empty()) {
        warnOnce(kWarnNoTexcoords, "texture render mode requested with no texture coordinates defined");
        mode &= ~kTexture;
    }
    if ((mode & (kMaterial | kColor)) && materials_.empty()) {
        warnOnce(kWarnNoMaterials, "material render mode requested with no materials defined");
        mode &= ~(kMaterial | kColor);
    }
    // Flat wins when both are usable. Deciding this after the checks lets a flat request without
    // facet normals still fall back to smooth.
    if (mode & kFlat)
        mode &= ~kSmooth;

    for (const Group& group : groups_) {
        // Matches no material index, so the first triangle with a material sets the state in every
        // group. After that it is set only on a change, and a triangle without a material keeps
        // whatever was current.
        int current = -2;
        glBegin(GL_TRIANGLES);
        for (int ti : group.triangles) {
            const Triangle& t = triangles_[ti];
            if ((mode & (kMaterial | kColor)) && t.material != current && t.material >= 0) {
                current = t.material;
                const Material& m = materials_[current];
                if (mode & kMaterial) {
                    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, m.ambient.data());
                    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, m.diffuse.data());
                    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, m.specular.data());
                    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, m.shininess);
                }
                if (mode & kColor)
                    glColor3fv(m.diffuse.data());
            }
            // The current normal persists in OpenGL, so one call serves all three corners.
            if (mode & kFlat)
                glNormal3fv(facetNormals_[ti].data());
            for (int c = 0; c < 3; ++c) {
                if (mode & kSmooth)
                    glNormal3fv(cornerNormals_[3 * ti + c].data());
                if ((mode & kTexture) && t.texcoord[c] >= 0)
                    glTexCoord2fv(&texcoords_[2 * t.texcoord[c]]);
                // This call emits the vertex with the normal and texture coordinate current at
                // that moment, so it has to come last.
                glVertex3fv(&vertices_[3 * t.vertex[c]]);
            }
        }
        glEnd();
    }
}
