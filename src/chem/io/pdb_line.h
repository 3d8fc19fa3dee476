// Column access and field scans of one fixed-column PDB record.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace KxChem {

inline constexpr double kKxPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// One record with 1-based column access; columns past the end read as blanks. The text need
// not end in a NUL: nothing past `length` is read.
struct KxPDBLine {
  const char* text;
  size_t length;

  explicit KxPDBLine(const char* t) : text(t), length(std::strlen(t)) {}
  KxPDBLine(const char* t, size_t n) : text(t), length(n) {}
  char Col(size_t c) const { return c >= 1 && c <= length ? text[c - 1] : ' '; }
  // Columns a to b into out (NUL-terminated), blanks where the line is short.
  void Cols(size_t a, size_t b, char* out) const {
    size_t n = 0;
    for (size_t c = a; c <= b; ++c) out[n++] = Col(c);
    out[n] = 0;
  }
  std::string Str(size_t a, size_t b) const {
    std::string s;
    for (size_t c = a; c <= b; ++c) s += Col(c);
    return s;
  }
  bool ColsEqual(size_t a, const char* s) const {
    for (size_t i = 0; s[i]; ++i)
      if (Col(a + i) != s[i]) return false;
    return true;
  }
  template <size_t N>
  bool StartsWith(const char (&s)[N]) const {
    return length >= N - 1 && std::memcmp(text, s, N - 1) == 0;
  }

  // Decimal scan of the field: leading blanks, a sign, digits; 0 when there are none.
  int Int(size_t a, size_t b, bool* ok = nullptr) const {
    const char* p = text + std::min(a - 1, length);
    const char* const end = text + std::min(b, length);
    while (p < end && *p == ' ') ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    int64_t v = 0;
    const char* const digits = p;
    for (unsigned d; p < end && (d = unsigned(*p) - '0') <= 9; ++p)
      if (v < INT32_MAX) v = v * 10 + d;
    if (v > INT32_MAX) v = INT32_MAX;
    if (ok) *ok = p != digits;
    return static_cast<int>(negative ? -v : v);
  }

  // Int of the W columns from a, which lie within the line: the five- and four-column serial
  // and residue number fields of every atom record, scanned without bounds to keep.
  template <size_t W>
  int FieldInt(size_t a) const {
    static_assert(W >= 1 && W <= 9, "the digits of a field must fit an int");
    if (a - 1 + W > length) return Int(a, a + W - 1);
    const char* const p = text + a - 1;
    size_t i = 0;
    while (i < W && p[i] == ' ') ++i;
    bool negative = false;
    if (i < W && (p[i] == '-' || p[i] == '+')) negative = p[i++] == '-';
    int v = 0;
    for (unsigned d; i < W && (d = unsigned(p[i]) - '0') <= 9; ++i) v = v * 10 + int(d);
    return negative ? -v : v;
  }

  // The form PDB files write a fixed-point field in, D decimals in W columns within the line:
  // blanks, a sign and digits up to the point, digits after it; read as Real reads it, and
  // false for any other form, which Real then reads.
  template <size_t W, size_t D>
  bool FixedPoint(size_t a, double* value) const {
    uint64_t mantissa;
    bool negative;
    if (!FixedDigits<W, D>(a, &mantissa, &negative)) return false;
    const double fixed = double(mantissa) / kKxPowersOfTen[D];
    *value = negative ? -fixed : fixed;
    return true;
  }
  template <size_t W, size_t D>
  double Real(size_t a) const {
    double v;
    return FixedPoint<W, D>(a, &v) ? v : Real(a, a + W - 1);
  }
  // Real<W, D> rounded to a float. Eight digits or fewer times 0.01 or 0.001 round to the float
  // their quotient by 100 or 1000 rounds to (every such mantissa is checked), and a product
  // costs less than a quotient to wait for.
  template <size_t W, size_t D>
  float RealAsFloat(size_t a) const {
    static_assert(W <= 9 && (D == 2 || D == 3), "eight digits at most, two or three decimals");
    uint64_t mantissa;
    bool negative;
    if (!FixedDigits<W, D>(a, &mantissa, &negative)) return static_cast<float>(Real(a, a + W - 1));
    const double fixed = double(mantissa) * (D == 2 ? 0.01 : 0.001);
    return static_cast<float>(negative ? -fixed : fixed);
  }

  // The digits of a field of the fixed form as one integer, and its sign.
  template <size_t W, size_t D>
  bool FixedDigits(size_t a, uint64_t* digits, bool* isNegative) const {
    static_assert(W <= 15 && D >= 1 && D < W, "the digits of a field must be exact in a double");
    constexpr size_t kPoint = W - 1 - D;
    if (a - 1 + W > length) return false;
    const char* const p = text + a - 1;
    if (p[kPoint] != '.') return false;
    size_t i = 0;
    while (i < kPoint && p[i] == ' ') ++i;
    bool negative = false;
    if (i < kPoint && (p[i] == '-' || p[i] == '+')) negative = p[i++] == '-';
    uint64_t mantissa = 0;
    for (; i < kPoint; ++i) {
      const unsigned d = unsigned(p[i]) - '0';
      if (d > 9) return false;
      mantissa = mantissa * 10 + d;
    }
    for (i = kPoint + 1; i < W; ++i) {
      const unsigned d = unsigned(p[i]) - '0';
      if (d > 9) return false;
      mantissa = mantissa * 10 + d;
    }
    *digits = mantissa;
    *isNegative = negative;
    return true;
  }

  // Floating-point scan of the field; 0 when it holds no number. Columns past the end of the
  // line read as blanks, and a blank ends a number, so the scan stops at the line's end.
  double Real(size_t a, size_t b) const {
    const char* p = text + std::min(a - 1, length);
    const char* const end = text + std::min(b, length);
    while (p < end && *p == ' ') ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    if (p < end && (*p == '-' || *p == '+')) return 0;
    // Fixed-point fields of up to 15 digits are exact integers over an exact power of ten, so
    // one division rounds them as from_chars does; anything else (exponents, inf, nan, longer
    // fields) is left to from_chars.
    uint64_t mantissa = 0;
    const char* q = p;
    for (unsigned d; q < end && (d = unsigned(*q) - '0') <= 9; ++q) mantissa = mantissa * 10 + d;
    int digits = int(q - p), decimals = 0;
    if (q < end && *q == '.') {
      const char* const fraction = ++q;
      for (unsigned d; q < end && (d = unsigned(*q) - '0') <= 9; ++q) mantissa = mantissa * 10 + d;
      decimals = int(q - fraction);
      digits += decimals;
    }
    if (digits > 0 && digits <= 15 && !(q < end && (*q == 'e' || *q == 'E'))) {
      const double fixed = double(mantissa) / kKxPowersOfTen[decimals];
      return negative ? -fixed : fixed;
    }
    double v = 0;
    auto res = std::from_chars(p, end, v);
    if (res.ec != std::errc()) return 0;
    return negative ? -v : v;
  }
};

}  // namespace KxChem
