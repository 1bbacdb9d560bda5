// The Windows API as the console layer includes it. The system declares an old file function
// named OpenFile, which nothing here calls and which would hide the file table's OpenFile type;
// it is declared under another name instead.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define OpenFile WindowsOpenFile
#include <windows.h>
#undef OpenFile
