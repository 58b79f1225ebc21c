/*
 * Prints title and text on standard error and returns without waiting for the user.
 */
#include "ErrorBox.h"

#include <cstdio>

void ShowErrorBox(const char* title, const char* text)
{
    std::fprintf(stderr, "%s: %s\n", title, text);
}
