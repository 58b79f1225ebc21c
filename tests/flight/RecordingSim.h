/*
 * Stands in for the simulator behind the SimAccess interface, holding its data references in
 * memory. Code under test looks a name up once with find and then reads and writes through the
 * handle, which points straight at the stored value. Tests put inputs in with set, run the code,
 * and fetch the logged writes with take; sameWrites then compares them with an expected list, and
 * describe prints them for a failure message. Calls with a null handle do nothing and are not
 * logged, so a name that was not found leaves no trace in the log.
 */
#pragma once
// The simulator's published data references with the types the simulator
// gives them, and a log of every write. As in the simulator, an unknown name
// is not found, and a write through the wrong type or past an array's end
// changes nothing; the log keeps those as faults so a table shows them.
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "SimAccess.h"

class RecordingSim : public vkflight::SimAccess
{
public:
    enum class Type { Int, Float, Double, FloatArray, IntArray };
    // One entry of the log. An array write is split into one of these per element, so a table can
    // state each element by itself.
    struct Write
    {
        std::string name;
        int entry;  // -1 for a scalar
        double value;
        std::string fault;  // empty for a write the simulator takes
    };

    // Every reference starts at zero with its full size. A name that is not in this table cannot
    // be found, so a new reference used by the code under test needs a row here with the right
    // type.
    RecordingSim()
    {
        const struct
        {
            const char* name;
            Type type;
            int size;
        } published[] = {
            {"sim/flightmodel/position/theta", Type::Float, 1},
            {"sim/flightmodel/position/phi", Type::Float, 1},
            {"sim/flightmodel/position/psi", Type::Float, 1},
            {"sim/flightmodel/position/P", Type::Float, 1},
            {"sim/flightmodel/position/Q", Type::Float, 1},
            {"sim/flightmodel/position/R", Type::Float, 1},
            {"sim/flightmodel/position/local_vx", Type::Float, 1},
            {"sim/flightmodel/position/local_vy", Type::Float, 1},
            {"sim/flightmodel/position/local_vz", Type::Float, 1},
            {"sim/flightmodel/position/local_ax", Type::Float, 1},
            {"sim/flightmodel/position/local_ay", Type::Float, 1},
            {"sim/flightmodel/position/local_az", Type::Float, 1},
            {"sim/flightmodel/position/q", Type::FloatArray, 4},
            {"sim/flightmodel/position/latitude", Type::Double, 1},
            {"sim/flightmodel/position/longitude", Type::Double, 1},
            {"sim/flightmodel/position/elevation", Type::Double, 1},
            {"sim/flightmodel/position/true_airspeed", Type::Float, 1},
            {"sim/flightmodel/position/indicated_airspeed", Type::Float, 1},
            {"sim/weather/rho", Type::Float, 1},
            {"sim/aircraft/engine/acf_num_engines", Type::Int, 1},
            {"sim/flightmodel/engine/ENGN_thro", Type::FloatArray, 8},
            {"sim/flightmodel/engine/ENGN_thro_use", Type::FloatArray, 8},
            {"sim/flightmodel/engine/ENGN_running", Type::IntArray, 8},
            {"sim/flightmodel/engine/ENGN_mixt", Type::FloatArray, 8},
            {"sim/flightmodel/engine/POINT_tacrad", Type::FloatArray, 8},
            {"sim/flightmodel/engine/POINT_pitch_deg", Type::FloatArray, 8},
            {"sim/flightmodel/engine/POINT_pitch_deg_use", Type::FloatArray, 8},
            {"sim/joystick/yoke_pitch_ratio", Type::Float, 1},
            {"sim/joystick/yoke_roll_ratio", Type::Float, 1},
            {"sim/joystick/yoke_heading_ratio", Type::Float, 1},
            {"sim/flightmodel/controls/flaprqst", Type::Float, 1},
            {"sim/cockpit/switches/art_stab_on", Type::Int, 1},
            {"sim/cockpit/switches/yaw_damper_on", Type::Int, 1},
            {"sim/aircraft/prop/acf_sidecant", Type::FloatArray, 8},
            {"sim/aircraft/prop/acf_vertcant", Type::FloatArray, 8},
            {"sim/operation/override/override_throttles", Type::Int, 1},
            {"sim/operation/override/override_mixture", Type::Int, 1},
            {"sim/operation/override/override_prop_pitch", Type::Int, 1},
            {"sim/operation/override/override_joystick", Type::Int, 1},
            {"sim/operation/override/override_joystick_pitch", Type::Int, 1},
            {"sim/operation/override/override_joystick_roll", Type::Int, 1},
            {"sim/operation/override/override_joystick_heading", Type::Int, 1},
            {"sim/graphics/view/window_width", Type::Int, 1},
            {"sim/graphics/view/window_height", Type::Int, 1},
            // The kit's one name of its own: the fixed-wing's channel 5, which nothing published takes.
            {"tolvo/control/ch5", Type::FloatArray, 8},
        };
        for (const auto& p : published)
            refs_[p.name] = Value{p.name, p.type, std::vector<double>(size_t(p.size), 0.0)};
    }

    // The handle is the address of the value inside the map. It stays valid for the life of this
    // object, because the constructor is the only place that adds entries and a std::map does not
    // move its nodes.
    Ref find(const char* name) override
    {
        auto it = refs_.find(name);
        return it == refs_.end() ? nullptr : &it->second;
    }
    // Reading through the wrong type gives 0, as a null handle does, and is not logged: only
    // writes leave faults.
    int getInt(Ref r) override { return is(r, Type::Int) ? int(at(r).v[0]) : 0; }
    void setInt(Ref r, int v) override { scalar(r, Type::Int, v); }
    float getFloat(Ref r) override { return is(r, Type::Float) ? float(at(r).v[0]) : 0.0f; }
    void setFloat(Ref r, float v) override { scalar(r, Type::Float, v); }
    double getDouble(Ref r) override { return is(r, Type::Double) ? at(r).v[0] : 0.0; }
    int getFloats(Ref r, float* out, int offset, int count) override
    {
        if (!is(r, Type::FloatArray))
            return 0;
        const std::vector<double>& v = at(r).v;
        // A null buffer asks for the array's size instead of its contents.
        if (!out)
            return int(v.size());
        int n = 0;
        // Copying stops at the end of the array, and the return value says how many were copied:
        // from an array of 8, offset 6 and count 4 give 2.
        for (; n < count && offset + n < int(v.size()); ++n)
            out[n] = float(v[size_t(offset + n)]);
        return n;
    }
    void setFloats(Ref r, const float* in, int offset, int count) override
    {
        if (!r)
            return;
        Value& d = at(r);
        for (int i = 0; i < count; ++i) {
            const int entry = offset + i;
            // Each element is judged alone, so a write that runs over the end still changes the
            // part that fits. With 8 elements, offset 6 and count 4, entries 6 and 7 are stored
            // while 8 and 9 are logged as past the end. A wrong type is reported for every
            // element, whatever its index.
            const bool taken = d.type == Type::FloatArray && entry >= 0 && entry < int(d.v.size());
            if (taken)
                d.v[size_t(entry)] = in[i];
            log_.push_back(Write{d.name, entry, in[i],
                                 taken                        ? ""
                                 : d.type == Type::FloatArray ? "past the end"
                                                              : "wrong type"});
        }
    }

    // Test inputs go in here without being logged. The new values replace the whole array and so
    // also fix its size: give as many as the table lists, and at least one. An unknown name throws
    // std::out_of_range.
    void set(const std::string& name, const std::vector<double>& values) { refs_.at(name).v = values; }
    double value(const std::string& name, int entry = 0) const { return refs_.at(name).v.at(size_t(entry)); }
    // Moving the log out leaves it empty, so the next call returns only the writes made since this
    // one.
    std::vector<Write> take() { return std::move(log_); }

private:
    struct Value
    {
        std::string name;
        Type type = Type::Float;
        std::vector<double> v;
    };
    // The cast is unchecked: the handle must come from find and must not be null, which callers
    // test first.
    static Value& at(Ref r) { return *static_cast<Value*>(r); }
    static bool is(Ref r, Type t) { return r && at(r).type == t; }
    void scalar(Ref r, Type t, double v)
    {
        if (!r)
            return;
        Value& d = at(r);
        if (d.type == t)
            d.v[0] = v;
        // A write of the wrong type leaves the value alone but is still logged, with the value
        // that was attempted.
        log_.push_back(Write{d.name, -1, v, d.type == t ? "" : "wrong type"});
    }

    std::map<std::string, Value> refs_;
    std::vector<Write> log_;
};

// Compares writes as multisets: same names, entries and values (within tol), in any order.
inline std::string describe(const std::vector<RecordingSim::Write>& writes)
{
    // Gives one line per write, such as "name[3] = 0.5 (past the end)"; a scalar has no index, and
    // a write that was taken has no remark.
    std::ostringstream s;
    for (const auto& w : writes)
        s << "  " << w.name << (w.entry >= 0 ? "[" + std::to_string(w.entry) + "]" : "") << " = " << w.value
          << (w.fault.empty() ? "" : " (" + w.fault + ")") << "\n";
    return s.str();
}

// Both lists are taken by value, so sorting them does not disturb the caller's order. Once sorted
// by name, entry and value they are compared pair by pair; a write made twice must therefore
// appear twice in the other list as well.
inline bool sameWrites(std::vector<RecordingSim::Write> a, std::vector<RecordingSim::Write> b, double tol)
{
    auto order = [](const RecordingSim::Write& x, const RecordingSim::Write& y) {
        if (x.name != y.name)
            return x.name < y.name;
        if (x.entry != y.entry)
            return x.entry < y.entry;
        return x.value < y.value;
    };
    std::sort(a.begin(), a.end(), order);
    std::sort(b.begin(), b.end(), order);
    // Lists of equal length are also what keeps b[i] in range in the loop below.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].entry != b[i].entry || a[i].fault != b[i].fault ||
            std::fabs(a[i].value - b[i].value) > tol)
            return false;
    return true;
}
