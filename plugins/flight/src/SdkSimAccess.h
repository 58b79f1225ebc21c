#pragma once
#include "SimAccess.h"

namespace vkflight {

// SimAccess over the plug-in's SDK wrappers (simulator main thread only).
class SdkSimAccess : public SimAccess
{
public:
    Ref find(const char* name) override;
    int getInt(Ref ref) override;
    void setInt(Ref ref, int value) override;
    float getFloat(Ref ref) override;
    void setFloat(Ref ref, float value) override;
    double getDouble(Ref ref) override;
    int getFloats(Ref ref, float* out, int offset, int count) override;
    void setFloats(Ref ref, const float* values, int offset, int count) override;
};

}  // namespace vkflight
