#pragma once

namespace vkflight {

// The simulator's data references as the flight logic uses them. The plug-in
// implements it over the SDK wrappers; tests implement it over a plain store.
// A reference that was not found is null: it reads as 0 and ignores writes.
class SimAccess
{
public:
    using Ref = void*;
    virtual ~SimAccess() = default;
    virtual Ref find(const char* name) = 0;
    virtual int getInt(Ref ref) = 0;
    virtual void setInt(Ref ref, int value) = 0;
    virtual float getFloat(Ref ref) = 0;
    virtual void setFloat(Ref ref, float value) = 0;
    virtual double getDouble(Ref ref) = 0;
    virtual int getFloats(Ref ref, float* out, int offset, int count) = 0;
    virtual void setFloats(Ref ref, const float* values, int offset, int count) = 0;
};

}  // namespace vkflight
