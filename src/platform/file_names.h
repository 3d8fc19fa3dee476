// UTF-8 file names: conversion to UTF-16, opening and deleting files by such names.
#pragma once

#include <string>

namespace KxPlatform {

// A new zero-terminated UTF-16 string (delete[] it), or null for a null name. Bytes that are
// not valid UTF-8 become U+FFFD.
char16_t* KxUTF8ToWide(const char* name);

// A descriptor opened with the given open flags and permission bits, or -1.
int KxOpenUTF8(const char* name, int flags, int permission);

// True when the file was deleted.
bool KxUnlink(const std::string& name);

}  // namespace KxPlatform
