#include "SdkNames.h"

namespace SdkNames {
namespace {

struct Entry
{
    const unsigned char* bytes;
    size_t size;
};

template <size_t N> constexpr Entry Of(const ScrambledText<N>& s)
{
    return Entry{s.bytes, N};
}

// Scrambled at compile time: the plain names never reach the binary.
#define VK_SDK_ROLE_NAME(role, function) constexpr ScrambledText k##role(#function);
VK_SDK_ROLES(VK_SDK_ROLE_NAME)
#undef VK_SDK_ROLE_NAME

constexpr ScrambledText kWindowsLibrary("XPLM_64.dll");

// Indexed by SdkRole.
const Entry kRoles[kSdkRoleCount] = {
#define VK_SDK_ROLE_ENTRY(role, function) Of(k##role),
    VK_SDK_ROLES(VK_SDK_ROLE_ENTRY)
#undef VK_SDK_ROLE_ENTRY
};

bool Unscramble(const Entry& entry, char* out)
{
    if (entry.size > kMaxName)
        return false;
    // Volatile: the unscrambling must happen at run time, not be folded into the plain name.
    const volatile unsigned char* scrambled = entry.bytes;
    for (size_t i = 0; i < entry.size; ++i)
        out[i] = static_cast<char>(scrambled[i] ^ KeyAt(i));
    return true;
}

}  // namespace

bool EntryName(SdkRole role, char* out)
{
    const int index = static_cast<int>(role);
    if (index < 0 || index >= kSdkRoleCount)
        return false;
    return Unscramble(kRoles[index], out);
}

bool WindowsLibraryName(char* out)
{
    return Unscramble(Of(kWindowsLibrary), out);
}

}  // namespace SdkNames
