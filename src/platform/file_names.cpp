#include "platform/file_names.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace KxPlatform {

namespace {

// Decodes one code point at p (n bytes left); returns the bytes used, or 0 for an invalid
// sequence, in which case its maximal valid prefix length is stored in *bad (at least 1).
size_t DecodeUTF8(const unsigned char* p, size_t n, char32_t* cp, size_t* bad) {
  unsigned char b = p[0];
  if (b < 0x80) {
    *cp = b;
    return 1;
  }
  size_t len;
  char32_t v;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
    v = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    v = b & 0x0F;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    v = b & 0x07;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    *bad = 1;
    return 0;
  }
  for (size_t i = 1; i < len; ++i) {
    unsigned char c = i < n ? p[i] : 0;
    unsigned char l = i == 1 ? lo : 0x80, h = i == 1 ? hi : 0xBF;
    if (i >= n || c < l || c > h) {
      *bad = i;
      return 0;
    }
    v = (v << 6) | (c & 0x3F);
  }
  *cp = v;
  return len;
}

}  // namespace

char16_t* KxUTF8ToWide(const char* name) {
  if (name == nullptr) return nullptr;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
  size_t n = std::strlen(name);
  std::vector<char16_t> units;
  units.reserve(n + 1);
  for (size_t i = 0; i < n;) {
    char32_t cp;
    size_t bad = 0;
    size_t used = DecodeUTF8(p + i, n - i, &cp, &bad);
    if (used == 0) {
      units.push_back(0xFFFD);
      i += bad;
      continue;
    }
    i += used;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      units.push_back(char16_t(0xD800 + (cp >> 10)));
      units.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      units.push_back(char16_t(cp));
    }
  }
  units.push_back(0);
  char16_t* out = new char16_t[units.size()];
  std::memcpy(out, units.data(), units.size() * sizeof(char16_t));
  return out;
}

// File names on this platform are byte strings, so the UTF-8 name goes to the system as it is.
int KxOpenUTF8(const char* name, int flags, int permission) {
  if (name == nullptr) return -1;
  int fd;
  do {
    fd = ::open(name, flags | O_CLOEXEC, permission);
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? -1 : fd;
}

bool KxUnlink(const std::string& name) {
  // A name with a zero byte inside would name a different, shorter file.
  if (name.find('\0') != std::string::npos) return false;
  return ::unlink(name.c_str()) == 0;
}

}  // namespace KxPlatform
