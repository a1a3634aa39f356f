// widepath_win.h - Windows: a UTF-8 path in UTF-16, for the wide API, which reaches every file
// name (the narrow one only those of the ANSI code page). Empty when it is no valid UTF-8.
#pragma once
#include <vector>

std::vector<wchar_t> widePath(const char *path);
