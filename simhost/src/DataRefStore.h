#pragma once
#include "simhost/DataRefNames.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace simhost {

// One named value. Scalars are held as double and read as any numeric type;
// arrays hold floats. References created on demand carry both.
struct DataRef {
    std::string name;
    DataRefNames::Kind kind = DataRefNames::Kind::Double;
    bool published = false;
    double scalar = 0.0;
    std::vector<float> array;

    // As one number: an array reads and writes its first entry; an integer
    // reference keeps the whole part only.
    double Scalar() const;
    void SetScalar(double value);

    int GetArray(float* out, int offset, int count) const;
    void SetArray(const float* values, int offset, int count);
};

// The host's data references by name. Handles (DataRef pointers) stay valid
// until Reset.
class DataRefStore {
public:
    static constexpr int kCreatedArraySize = 8;

    DataRefStore();

    // Back to the published references with their initial values; forgets created ones.
    void Reset();

    // The reference of that name; creates a plain store when create is set.
    DataRef* Find(const std::string& name, bool create);

    double Scalar(const char* name) const;
    void SetScalar(const char* name, double value);
    float Entry(const char* name, int index) const;
    void SetEntry(const char* name, int index, float value);

    std::vector<std::string> Names() const;

private:
    std::map<std::string, std::unique_ptr<DataRef>> m_refs;
};

} // namespace simhost
