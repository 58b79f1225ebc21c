#include "ErrorBox.h"

// MessageBoxA lives in the user-interface part the build leaves out elsewhere.
#undef NOUSER
#include <windows.h>

void ShowErrorBox(const char* title, const char* text)
{
    MessageBoxA(nullptr, text, title, MB_OK | MB_ICONERROR);
}
