#include "SdkLookup.h"

#include <dlfcn.h>

// The plug-ins leave no SDK symbol undefined (their names are held scrambled),
// so they look each one up in the scope the loader would have used: glibc
// searches RTLD_DEFAULT from the calling library's own lookup scope.
void* SdkLookupSymbol(const char* name)
{
    return name ? dlsym(RTLD_DEFAULT, name) : nullptr;
}
