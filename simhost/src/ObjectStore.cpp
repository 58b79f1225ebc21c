/*
 * Reads OBJ8 text into models, counts their loads and draws placed instances with fixed-function
 * OpenGL. Load parses a file into an object, CreateInstance ties an instance to it, SetPosition
 * makes that instance drawable, and Draw renders it, uploading the texture on first use. The
 * handles given out are addresses of list elements, so the containers must never move their
 * elements. Unload and DestroyInstance only mark entries; Draw erases them, even when it renders
 * nothing.
 */
#include "ObjectStore.h"

#include "OffscreenRenderer.h"

#include <GL/gl.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb/stb_image.h>

namespace simhost {

// Collects everything in one pass and checks counts and ranges at the end, because TRIS may name
// indices that come later. On failure out may be partly filled, so the caller must discard it.
bool ObjectModel::Parse(const std::string& text, const std::string& folder, ObjectModel& out,
                        std::string* error)
{
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        if (error)
            *error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    const char* const kHeader[] = {nullptr, "800", "OBJ"};
    for (int i = 0; i < 3; ++i) {
        if (!std::getline(in, line))
            return fail("the file ends in its header");
        ++number;
        // The header is compared as whole lines, so a carriage return has to go first; later lines
        // are split by >>, which skips it as white space.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (i == 0 ? (line != "I" && line != "A") : line != kHeader[i])
            return fail("not an OBJ8 header");
    }
    int pointCount = -1, indexCount = -1;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::string command;
        if (!(words >> command) || command[0] == '#')
            continue;
        if (command == "TEXTURE") {
            std::string name;
            if (words >> name)
                out.textureFile = folder + "/" + name;
        } else if (command == "POINT_COUNTS") {
            int lines = 0, lights = 0;
            // The two middle numbers are read only to reach the index count in fourth place.
            if (!(words >> pointCount >> lines >> lights >> indexCount) || pointCount < 0 || indexCount < 0)
                return fail("bad POINT_COUNTS");
        } else if (command == "VT") {
            Vertex v{};
            if (!(words >> v.x >> v.y >> v.z >> v.nx >> v.ny >> v.nz >> v.s >> v.t))
                return fail("VT needs eight numbers");
            out.vertices.push_back(v);
        } else if (command == "IDX" || command == "IDX10") {
            const int n = command == "IDX" ? 1 : 10;
            for (int i = 0; i < n; ++i) {
                int index = 0;
                if (!(words >> index))
                    return fail(command + " needs " + std::to_string(n) + " indices");
                out.indices.push_back(index);
            }
        } else if (command == "TRIS") {
            int offset = 0, count = 0;
            // Indices are drawn in threes, so a count of 6 passes and 7 is refused.
            if (!(words >> offset >> count) || offset < 0 || count < 0 || count % 3 != 0)
                return fail("bad TRIS");
            out.triangles.emplace_back(offset, count);
        } else if (command == "ATTR_no_cull") {
            // The flag covers the whole model: the last cull attribute in the file decides, even
            // for earlier TRIS.
            out.cull = false;
        } else if (command == "ATTR_cull") {
            out.cull = true;
        } else {
            return fail("unknown command " + command);
        }
    }
    if (pointCount < 0)
        return fail("no POINT_COUNTS");
    if (int(out.vertices.size()) != pointCount || int(out.indices.size()) != indexCount)
        return fail("the counts do not match POINT_COUNTS");
    for (int index : out.indices)
        if (index < 0 || index >= pointCount)
            return fail("an index beyond the vertices");
    // With 6 indices, offset 3 and count 3 end at 6 and pass; offset 3 and count 6 end at 9 and
    // fail.
    for (const auto& t : out.triangles)
        if (t.first + t.second > indexCount)
            return fail("TRIS beyond the indices");
    return true;
}

void ObjectStore::Reset()
{
    m_objects.clear();
    m_instances.clear();
    m_errors.clear();
}

// Loads of the same full path share one object and raise its count. An object whose count has
// fallen to zero is not revived: the file is read again into a new entry, even if instances still
// hold the old one.
XPLMObjectRef ObjectStore::Load(const std::string& folder, const char* path)
{
    if (!path || !*path)
        return nullptr;
    const std::string full = (path[0] == '/' ? std::string() : folder) + path;
    for (Object& o : m_objects)
        if (o.loads > 0 && o.model.path == full) {
            ++o.loads;
            return &o;
        }
    std::ifstream file(full, std::ios::binary);
    if (!file) {
        m_errors.push_back(full + ": not found");
        return nullptr;
    }
    std::stringstream text;
    text << file.rdbuf();
    ObjectModel model;
    model.path = full;
    std::string error;
    // Texture names are relative to the object's own folder: for a/b/c.obj that is a/b.
    const size_t slash = full.find_last_of('/');
    if (!ObjectModel::Parse(text.str(), slash == std::string::npos ? "." : full.substr(0, slash), model,
                            &error)) {
        m_errors.push_back(full + ": " + error);
        std::fprintf(stderr, "simhost: object %s: %s\n", full.c_str(), error.c_str());
        return nullptr;
    }
    m_objects.push_back(Object());
    m_objects.back().model = std::move(model);
    m_objects.back().loads = 1;
    return &m_objects.back();
}

// Compares addresses and never dereferences ref, so null or a stale handle gives null. An object
// without loads is not found either, though its instances go on drawing it.
ObjectStore::Object* ObjectStore::FindObject(XPLMObjectRef ref)
{
    for (Object& o : m_objects)
        if (&o == ref && o.loads > 0)
            return &o;
    return nullptr;
}

ObjectStore::Instance* ObjectStore::FindInstance(XPLMInstanceRef ref)
{
    for (Instance& i : m_instances)
        if (&i == ref && i.alive)
            return &i;
    return nullptr;
}

void ObjectStore::Unload(XPLMObjectRef object)
{
    if (Object* o = FindObject(object))
        --o->loads;
}

// The list ends with a null pointer, so a list holding only that gives a count of 0, while a null
// list is refused. Only the count is kept, for SetPosition to check.
XPLMInstanceRef ObjectStore::CreateInstance(XPLMObjectRef object, const char** datarefs)
{
    Object* o = FindObject(object);
    if (!o || !datarefs)
        return nullptr;
    int count = 0;
    while (datarefs[count])
        ++count;
    m_instances.push_back(Instance{o, count});
    return &m_instances.back();
}

void ObjectStore::DestroyInstance(XPLMInstanceRef instance)
{
    if (Instance* i = FindInstance(instance))
        i->alive = false;
}

void ObjectStore::SetPosition(XPLMInstanceRef instance, const XPLMDrawInfo_t* position, const float* data)
{
    Instance* i = FindInstance(instance);
    // A structure of another size is not one the simulator knows.
    if (!i || !position || position->structSize != int(sizeof(XPLMDrawInfo_t)))
        return;
    // Values are demanded only from instances created with datarefs; they are not stored.
    if (i->datarefs > 0 && !data)
        return;
    i->where = *position;
    i->placed = true;
}

void ObjectStore::Upload(Object& object)
{
    // Set before anything can fail, so a missing texture is reported once and not retried every
    // frame.
    object.textureTried = true;
    if (object.model.textureFile.empty())
        return;
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds, which the size of the flipped buffer
    // relies on.
    stbi_uc* pixels = stbi_load(object.model.textureFile.c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        m_errors.push_back(object.model.textureFile + ": texture not loaded");
        return;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // OBJ8 texture coordinates have t = 0 at the image's bottom row.
    std::vector<stbi_uc> flipped(size_t(width) * height * 4);
    // The decoder gives the top row first and OpenGL expects the bottom one: with height 4, row 0
    // is copied from row 3.
    for (int y = 0; y < height; ++y)
        std::copy(pixels + size_t(height - 1 - y) * width * 4, pixels + size_t(height - y) * width * 4,
                  flipped.begin() + size_t(y) * width * 4);
    stbi_image_free(pixels);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    // The default minifying filter needs mipmaps, and none are uploaded; without this the texture
    // would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    object.texture = name;
}

void ObjectStore::Draw(bool render)
{
    // Dead instances go first, so that they no longer keep their objects in the step below.
    m_instances.remove_if([](const Instance& i) { return !i.alive; });
    // An unloaded object stays while an instance points to it, since erasing it would leave that
    // pointer dangling.
    m_objects.remove_if([this](const Object& o) {
        if (o.loads > 0)
            return false;
        for (const Instance& i : m_instances)
            if (i.object == &o)
                return false;
        return true;
    });
    if (!render || !OffscreenRenderer::Instance().Ready())
        return;
    for (Instance& i : m_instances) {
        if (!i.placed)
            continue;
        Object& o = *i.object;
        // Uploading waits until here because it needs a current GL context, which Load does not
        // require.
        if (!o.textureTried)
            Upload(o);
        OffscreenRenderer::Instance().ApplyGraphicsState(0, o.texture ? 1 : 0, 1, 0, 0, 1, 1);
        if (o.texture)
            glBindTexture(GL_TEXTURE_2D, o.texture);
        glColor3f(1, 1, 1);
        if (o.model.cull)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        glPushMatrix();
        // OpenGL applies the last call to the vertices first: roll, pitch, heading, then the move.
        // Heading is negated because it runs clockwise from above: 90 turns a nose along -z
        // towards +x.
        glTranslatef(i.where.x, i.where.y, i.where.z);
        glRotatef(-i.where.heading, 0, 1, 0);
        glRotatef(i.where.pitch, 1, 0, 0);
        glRotatef(-i.where.roll, 0, 0, 1);
        glBegin(GL_TRIANGLES);
        // A range with offset 3 and count 6 walks indices 3 to 8, which makes two triangles.
        for (const auto& range : o.model.triangles)
            for (int k = range.first; k < range.first + range.second; ++k) {
                const ObjectModel::Vertex& v = o.model.vertices[o.model.indices[k]];
                glNormal3f(v.nx, v.ny, v.nz);
                glTexCoord2f(v.s, v.t);
                glVertex3f(v.x, v.y, v.z);
            }
        glEnd();
        glPopMatrix();
        glDisable(GL_CULL_FACE);
    }
}

int ObjectStore::LoadedObjects() const
{
    int n = 0;
    for (const Object& o : m_objects)
        n += o.loads > 0 ? 1 : 0;
    return n;
}

int ObjectStore::Instances() const
{
    int n = 0;
    for (const Instance& i : m_instances)
        n += i.alive ? 1 : 0;
    return n;
}

int ObjectStore::PlacedInstances() const
{
    int n = 0;
    for (const Instance& i : m_instances)
        n += i.alive && i.placed ? 1 : 0;
    return n;
}

}  // namespace simhost
