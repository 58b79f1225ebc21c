// The simulator's data-access functions. As in the simulator there is no
// conversion between types: a read of a type the reference lacks gives 0, such
// a write and any write to a read-only reference do nothing.
#include "HostCore.h"
#include "xplm/DataAccess.h"

using simhost::DataRef;
using simhost::HostCore;

namespace {
// Lets plug-ins find, read and write the host's data references through opaque handles. A handle
// is cast back to a DataRef; Readable then tests it for null and for the type, and Writable adds
// the read-only test, so the typed functions need only check for a null result. Scalars go through
// Scalar and SetScalar, arrays through ReadArray and WriteArray.
DataRef* Ref(XPLMDataRef handle)
{
    return static_cast<DataRef*>(handle);
}

DataRef* Readable(XPLMDataRef handle, int type)
{
    DataRef* ref = Ref(handle);
    // types is a bit mask, so one reference can offer several types at once. A null handle gives
    // null here too.
    return ref && (ref->types & type) ? ref : nullptr;
}

DataRef* Writable(XPLMDataRef handle, int type)
{
    DataRef* ref = Readable(handle, type);
    return ref && ref->writable ? ref : nullptr;
}

template <typename T> int ReadArray(XPLMDataRef handle, int type, T* out, int offset, int max)
{
    const DataRef* ref = Readable(handle, type);
    if (!ref)
        return 0;
    // A null buffer asks for the length: the whole size comes back, whatever offset and max are.
    if (!out)
        return ref->Size();
    if (offset < 0 || max <= 0 || offset >= ref->Size())
        return 0;
    // With 10 entries, offset 8 and max 5, only 10 - 8 = 2 are copied. The check above keeps that
    // difference positive.
    const int copied = max < ref->Size() - offset ? max : ref->Size() - offset;
    for (int i = 0; i < copied; ++i)
        out[i] = static_cast<T>(ref->values[offset + i]);
    return copied;
}

template <typename T> void WriteArray(XPLMDataRef handle, int type, const T* values, int offset, int count)
{
    DataRef* ref = Writable(handle, type);
    if (!ref || !values || offset < 0)
        return;
    // Values past the end are dropped and the array does not grow: with size 4, offset 3 and count
    // 5, just values[0] is stored. A count of zero or less stores nothing.
    for (int i = 0; i < count && offset + i < ref->Size(); ++i)
        ref->SetEntry(offset + i, values[i]);
}
}  // namespace

XPLMDataRef XPLMFindDataRef(const char* inDataRefName)
{
    return HostCore::Instance().LookupDataRef(inDataRefName);
}

int XPLMCanWriteDataRef(XPLMDataRef inDataRef)
{
    return Ref(inDataRef) && Ref(inDataRef)->writable ? 1 : 0;
}

XPLMDataTypeID XPLMGetDataRefTypes(XPLMDataRef inDataRef)
{
    return Ref(inDataRef) ? Ref(inDataRef)->types : 0;
}

int XPLMGetDatai(XPLMDataRef inDataRef)
{
    const DataRef* ref = Readable(inDataRef, xplmType_Int);
    // The cast cuts any fraction toward zero, so 2.9 reads as 2.
    return ref ? static_cast<int>(ref->Scalar()) : 0;
}

void XPLMSetDatai(XPLMDataRef inDataRef, int inValue)
{
    if (DataRef* ref = Writable(inDataRef, xplmType_Int))
        ref->SetScalar(inValue);
}

float XPLMGetDataf(XPLMDataRef inDataRef)
{
    const DataRef* ref = Readable(inDataRef, xplmType_Float);
    return ref ? static_cast<float>(ref->Scalar()) : 0.0f;
}

void XPLMSetDataf(XPLMDataRef inDataRef, float inValue)
{
    if (DataRef* ref = Writable(inDataRef, xplmType_Float))
        ref->SetScalar(inValue);
}

double XPLMGetDatad(XPLMDataRef inDataRef)
{
    const DataRef* ref = Readable(inDataRef, xplmType_Double);
    return ref ? ref->Scalar() : 0.0;
}

void XPLMSetDatad(XPLMDataRef inDataRef, double inValue)
{
    if (DataRef* ref = Writable(inDataRef, xplmType_Double))
        ref->SetScalar(inValue);
}

int XPLMGetDatavi(XPLMDataRef inDataRef, int* outValues, int inOffset, int inMax)
{
    return ReadArray(inDataRef, xplmType_IntArray, outValues, inOffset, inMax);
}

void XPLMSetDatavi(XPLMDataRef inDataRef, int* inValues, int inoffset, int inCount)
{
    WriteArray(inDataRef, xplmType_IntArray, inValues, inoffset, inCount);
}

int XPLMGetDatavf(XPLMDataRef inDataRef, float* outValues, int inOffset, int inMax)
{
    return ReadArray(inDataRef, xplmType_FloatArray, outValues, inOffset, inMax);
}

void XPLMSetDatavf(XPLMDataRef inDataRef, float* inValues, int inoffset, int inCount)
{
    WriteArray(inDataRef, xplmType_FloatArray, inValues, inoffset, inCount);
}

// simhost holds no byte-array references.
int XPLMGetDatab(XPLMDataRef, void*, int, int)
{
    return 0;
}
