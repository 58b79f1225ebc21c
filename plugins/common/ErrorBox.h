#pragma once

// A modal error message for the user: a message box on Windows (MessageBoxA,
// OK button, error icon), one "title: text" line on standard error elsewhere.
void ShowErrorBox(const char* title, const char* text);
