/*
 * Stands in for the simulator by keeping data references in a map from name to eight doubles. Code
 * under test looks a name up with find and then reads or writes through the returned reference,
 * while a test reaches the same values by name. Scalars use entry 0 of the array, so both views
 * stay in step.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "SimAccess.h"

// Data references as a plain store: every name exists, scalars and arrays alike.
class FakeSim : public vkflight::SimAccess
{
public:
    struct Value
    {
        std::vector<double> v = std::vector<double>(8, 0.0);
    };
    // Creates the entry on first use. The address stays valid as names are added, because a
    // std::map does not move its elements.
    Ref find(const char* name) override { return &refs_[name]; }
    int getInt(Ref r) override { return r ? int(at(r)[0]) : 0; }
    void setInt(Ref r, int v) override
    {
        if (r)
            at(r)[0] = v;
    }
    float getFloat(Ref r) override { return r ? float(at(r)[0]) : 0.0f; }
    void setFloat(Ref r, float v) override
    {
        if (r)
            at(r)[0] = v;
    }
    double getDouble(Ref r) override { return r ? at(r)[0] : 0.0; }
    // Every array has 8 entries, as in X-Plane 11.
    int getFloats(Ref r, float* out, int offset, int count) override
    {
        if (!r)
            return 0;
        if (!out)
            return 8;
        int n = 0;
        // Clips at entry 8: offset 6 with count 4 copies two values and returns 2.
        for (int i = 0; i < count && offset + i < 8; ++i, ++n)
            out[i] = float(at(r)[offset + i]);
        return n;
    }
    void setFloats(Ref r, const float* in, int offset, int count) override
    {
        if (!r)
            return;
        for (int i = 0; i < count && offset + i < 8; ++i)
            at(r)[offset + i] = in[i];
        // Counts calls, not entries, and leaves scalar writes out.
        ++writes_[r];
    }

    std::vector<double>& operator[](const std::string& name) { return refs_[name].v; }
    double get(const std::string& name, int i = 0) { return refs_[name].v[i]; }
    int arrayWrites(const std::string& name) { return writes_[&refs_[name]]; }

private:
    static std::vector<double>& at(Ref r) { return static_cast<Value*>(r)->v; }
    std::map<std::string, Value> refs_;
    std::map<Ref, int> writes_;
};
