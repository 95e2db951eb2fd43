#pragma once
// Thread names (Windows 10, version 1607 and later). The import library has
// them; the headers of this tool chain do not declare them.
#include <windows.h>

extern "C" {
HRESULT WINAPI SetThreadDescription(HANDLE thread, PCWSTR description);
HRESULT WINAPI GetThreadDescription(HANDLE thread, PWSTR* description);
}
