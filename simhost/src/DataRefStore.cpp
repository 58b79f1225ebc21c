#include "DataRefStore.h"

#include <cmath>

namespace simhost {

double DataRef::Scalar() const
{
    if (kind == DataRefNames::Kind::FloatArray)
        return array.empty() ? 0.0 : array[0];
    return scalar;
}

void DataRef::SetScalar(double value)
{
    if (kind == DataRefNames::Kind::FloatArray) {
        if (!array.empty())
            array[0] = static_cast<float>(value);
        return;
    }
    scalar = kind == DataRefNames::Kind::Int ? std::trunc(value) : value;
}

int DataRef::GetArray(float* out, int offset, int count) const
{
    const int size = static_cast<int>(array.size());
    if (!out)
        return size;
    if (offset < 0 || count <= 0 || offset >= size)
        return 0;
    const int copied = count < size - offset ? count : size - offset;
    for (int i = 0; i < copied; ++i)
        out[i] = array[offset + i];
    return copied;
}

void DataRef::SetArray(const float* values, int offset, int count)
{
    if (!values || offset < 0 || count <= 0)
        return;
    const int size = static_cast<int>(array.size());
    for (int i = 0; i < count && offset + i < size; ++i)
        array[offset + i] = values[i];
}

DataRefStore::DataRefStore() { Reset(); }

void DataRefStore::Reset()
{
    m_refs.clear();
    for (const DataRefNames::Definition& d : DataRefNames::kAll) {
        auto ref = std::make_unique<DataRef>();
        ref->name = d.name;
        ref->kind = d.kind;
        ref->published = true;
        if (d.kind == DataRefNames::Kind::FloatArray)
            ref->array.assign(d.size, 0.0f);
        m_refs[d.name] = std::move(ref);
    }
    SetEntry(DataRefNames::kQuaternion, 0, 1.0f);
    for (int i = 0; i < 8; ++i)
        SetEntry(DataRefNames::kEngineRunning, i, 1.0f);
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
    ref->array.assign(kCreatedArraySize, 0.0f);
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
    if (it == m_refs.end() || index < 0 || index >= static_cast<int>(it->second->array.size()))
        return 0.0f;
    return it->second->array[index];
}

void DataRefStore::SetEntry(const char* name, int index, float value)
{
    if (DataRef* ref = Find(name, false))
        ref->SetArray(&value, index, 1);
}

std::vector<std::string> DataRefStore::Names() const
{
    std::vector<std::string> names;
    for (const auto& entry : m_refs)
        names.push_back(entry.first);
    return names;
}

} // namespace simhost
