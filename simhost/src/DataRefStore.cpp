/*
 * Keeps data references in a map from name to an owned record whose values are doubles whatever
 * the declared type. Reset fills the map from the definition table, and Publish and Find can add
 * to it. The by-name accessors ignore writability; for an unknown name or an index out of range
 * they read 0 and drop writes.
 */
#include "DataRefStore.h"

#include <cmath>

namespace simhost {
namespace N = DataRefNames;

void DataRef::SetScalar(double value)
{
    SetEntry(0, value);
}

double DataRef::Entry(int index) const
{
    return index >= 0 && index < Size() ? values[index] : 0.0;
}

void DataRef::SetEntry(int index, double value)
{
    if (index < 0 || index >= Size())
        return;
    // Truncates toward zero: an int-only reference stores 2.7 as 2 and -2.7 as -2, while one that
    // also has the float type keeps the fraction.
    values[index] = IsIntegral() ? std::trunc(value) : value;
}

DataRefStore::DataRefStore()
{
    Reset();
}

void DataRefStore::Reset()
{
    m_refs.clear();
    for (const N::Definition& d : N::kAll) {
        auto ref = std::make_unique<DataRef>();
        ref->name = d.name;
        ref->types = d.types;
        ref->writable = d.writable;
        ref->published = true;
        ref->engineSized = d.size == N::kEngineArray;
        // The slot count outlives Reset: after SetEngineSlots(16) these arrays come back with 16
        // entries.
        ref->values.assign(ref->engineSized ? m_engineSlots : d.size, 0.0);
        m_refs[d.name] = std::move(ref);
    }
    // These writes must follow the loop, since setters skip names not yet in the map. Entry 0 is
    // w, so this is the identity rotation.
    SetEntry(N::kQuaternion, 0, 1.0f);
    SetScalar(N::kFieldOfView, N::kDefaultFieldOfView);
    for (int i = 0; i < m_engineSlots; ++i) {
        SetEntry(N::kEngineRunning, i, 1.0f);
        SetEntry(N::kMixture, i, 1.0f);
    }
}

void DataRefStore::SetEngineSlots(int slots)
{
    if (slots <= 0)
        return;
    m_engineSlots = slots;
    // Resizes in place, so DataRef pointers remain valid; 8 to 16 keeps entries 0..7 and appends
    // zeros.
    for (auto& entry : m_refs)
        if (entry.second->engineSized)
            entry.second->values.resize(slots, 0.0);
}

DataRef* DataRefStore::Publish(const std::string& name, int types, int size, bool writable)
{
    if (name.empty() || size <= 0 || types == 0)
        return nullptr;
    auto ref = std::make_unique<DataRef>();
    ref->name = name;
    ref->types = types;
    ref->writable = writable;
    ref->published = true;
    ref->values.assign(size, 0.0);
    DataRef* raw = ref.get();
    m_refs[name] = std::move(ref);
    return raw;
}

DataRef* DataRefStore::Find(const std::string& name, bool create)
{
    auto it = m_refs.find(name);
    if (it != m_refs.end())
        return it->second.get();
    if (!create || name.empty())
        return nullptr;
    auto ref = std::make_unique<DataRef>();
    ref->name = name;
    // Having the float bit makes IsIntegral false, so fractions survive.
    ref->types = xplmType_Int | xplmType_Float | xplmType_Double | xplmType_FloatArray | xplmType_IntArray;
    ref->values.assign(kCreatedArraySize, 0.0);
    // Taken before the move empties ref; the record itself keeps its address.
    DataRef* raw = ref.get();
    m_refs[name] = std::move(ref);
    return raw;
}

double DataRefStore::Scalar(const char* name) const
{
    auto it = m_refs.find(name);
    return it == m_refs.end() ? 0.0 : it->second->Scalar();
}

void DataRefStore::SetScalar(const char* name, double value)
{
    if (DataRef* ref = Find(name, false))
        ref->SetScalar(value);
}

float DataRefStore::Entry(const char* name, int index) const
{
    auto it = m_refs.find(name);
    return it == m_refs.end() ? 0.0f : static_cast<float>(it->second->Entry(index));
}

void DataRefStore::SetEntry(const char* name, int index, float value)
{
    if (DataRef* ref = Find(name, false))
        ref->SetEntry(index, value);
}

std::vector<std::string> DataRefStore::Names() const
{
    std::vector<std::string> names;
    for (const auto& entry : m_refs)
        names.push_back(entry.first);
    return names;
}

}  // namespace simhost
