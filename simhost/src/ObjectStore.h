#pragma once
#include "xplm/Instance.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace simhost {

// One object file in X-Plane's OBJ8 text format, as far as the kit's objects
// use it: a texture, VT vertices, IDX/IDX10 indices and TRIS ranges.
struct ObjectModel
{
    struct Vertex
    {
        float x, y, z, nx, ny, nz, s, t;
    };
    std::string path;
    std::string textureFile;  // full path, empty for none
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    std::vector<std::pair<int, int>> triangles;  // TRIS offset, count
    bool cull = true;

    // Parses text; false with a reason when it is not a valid OBJ8 object.
    static bool Parse(const std::string& text, const std::string& folder, ObjectModel& out,
                      std::string* error);
};

// The simulator's loaded objects and their instances, drawn every frame in
// the 3-D scene whatever the renderer. Loads are counted: an object goes when
// its last load is balanced by an unload.
class ObjectStore
{
public:
    void Reset();

    // path relative to folder (the simulator's); null when missing or malformed.
    XPLMObjectRef Load(const std::string& folder, const char* path);
    void Unload(XPLMObjectRef object);
    XPLMInstanceRef CreateInstance(XPLMObjectRef object, const char** datarefs);
    void DestroyInstance(XPLMInstanceRef instance);
    void SetPosition(XPLMInstanceRef instance, const XPLMDrawInfo_t* position, const float* data);

    // Draws every placed instance (render: a GL context is current, the
    // scene's view set) and forgets destroyed instances and unloaded objects.
    void Draw(bool render);

    int LoadedObjects() const;  // objects with loads not yet balanced
    int Instances() const;
    int PlacedInstances() const;
    std::vector<std::string> Errors() const { return m_errors; }

private:
    struct Object
    {
        ObjectModel model;
        int loads = 0;
        unsigned texture = 0;
        bool textureTried = false;
    };
    struct Instance
    {
        Object* object;
        int datarefs;
        bool placed = false;
        XPLMDrawInfo_t where{};
        bool alive = true;
    };

    Object* FindObject(XPLMObjectRef ref);
    Instance* FindInstance(XPLMInstanceRef ref);
    void Upload(Object& object);

    std::list<Object> m_objects;
    std::list<Instance> m_instances;
    std::vector<std::string> m_errors;
};

}  // namespace simhost
