/*
 * Forwards each simulator access to the matching SDK wrapper and adds the null handling that
 * SimAccess promises, so handlers can use a reference that find did not resolve without checking
 * it first.
 */
#include "SdkSimAccess.h"

#include "Sdk.h"

namespace vkflight {

SimAccess::Ref SdkSimAccess::find(const char* name)
{
    return SdkFindDataRef(name);
}
int SdkSimAccess::getInt(Ref ref)
{
    return ref ? SdkGetInt(ref) : 0;
}
void SdkSimAccess::setInt(Ref ref, int value)
{
    if (ref)
        SdkSetInt(ref, value);
}
float SdkSimAccess::getFloat(Ref ref)
{
    return ref ? SdkGetFloat(ref) : 0.0f;
}
void SdkSimAccess::setFloat(Ref ref, float value)
{
    if (ref)
        SdkSetFloat(ref, value);
}
double SdkSimAccess::getDouble(Ref ref)
{
    return ref ? SdkGetDouble(ref) : 0.0;
}
// A null reference returns 0 and leaves out untouched, so the count must be checked before out is
// read.
int SdkSimAccess::getFloats(Ref ref, float* out, int offset, int count)
{
    return ref ? SdkGetFloatArray(ref, out, offset, count) : 0;
}
void SdkSimAccess::setFloats(Ref ref, const float* values, int offset, int count)
{
    if (ref)
        SdkSetFloatArray(ref, values, offset, count);
}

}  // namespace vkflight
