#pragma once
#include "simhost/DataRefNames.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace simhost {

// One named value with the types the simulator gives it. values holds the
// scalar in entry 0 or the array's entries. The SDK functions check types and
// writability (DataAccessExports.cpp); the host and tests read and write
// directly, as the simulator itself does.
struct DataRef
{
    std::string name;
    int types = 0;  // XPLMDataTypeID bits
    bool writable = true;
    bool published = false;
    bool engineSized = false;
    std::vector<double> values = std::vector<double>(1, 0.0);

    bool IsArray() const { return (types & (xplmType_FloatArray | xplmType_IntArray)) != 0; }
    bool IsIntegral() const
    {
        return (types & (xplmType_Int | xplmType_IntArray)) != 0 && !(types & xplmType_Float);
    }
    int Size() const { return static_cast<int>(values.size()); }

    // Entry 0; an integer reference keeps the whole part only.
    double Scalar() const { return values[0]; }
    void SetScalar(double value);
    double Entry(int index) const;
    void SetEntry(int index, double value);
};

// The host's data references by name. Handles (DataRef pointers) stay valid
// until Reset.
class DataRefStore
{
public:
    static constexpr int kCreatedArraySize = 8;

    DataRefStore();

    // Back to the published references with their initial values; forgets created ones.
    void Reset();
    // Entries of every per-engine array (keeps the values that still fit).
    void SetEngineSlots(int slots);
    int EngineSlots() const { return m_engineSlots; }

    // A reference of a plug-in or a test, as another plug-in would publish it
    // (replaces one of the same name).
    DataRef* Publish(const std::string& name, int types, int size, bool writable);
    // The reference of that name; creates a plain store of every type when create is set.
    DataRef* Find(const std::string& name, bool create);

    double Scalar(const char* name) const;
    void SetScalar(const char* name, double value);
    float Entry(const char* name, int index) const;
    void SetEntry(const char* name, int index, float value);

    std::vector<std::string> Names() const;

private:
    std::map<std::string, std::unique_ptr<DataRef>> m_refs;
    int m_engineSlots = DataRefNames::kEngineSlotsBefore12;
};

}  // namespace simhost
