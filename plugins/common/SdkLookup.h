#pragma once

// Where the simulator's SDK functions are at run time. Linux: the symbols
// already in the process, in the same scope the loader resolves a plug-in's
// undefined symbols from (dlsym with RTLD_DEFAULT, called from the plug-in).
// Windows: the SDK library the simulator has loaded.
// Returns null when the name is not there.
void* SdkLookupSymbol(const char* name);
