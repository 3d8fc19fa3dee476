/*
 * Builds colours from numbers or "#" text, writes them back as text or a packed integer, and holds
 * the display palette. Numeric components pass through a limiter that records overflow in a flag,
 * so that each constructor warns at most once. Text is checked for shape before any component is
 * written, then read pair by pair into the members; a bad pair resets red, green and blue to 255.
 */
#include "system/color.h"

#include "system/error_handler.h"
#include "system/string_format.h"
#include "system/string_parse.h"

namespace KxSystem {
namespace {

// Sets the flag but never clears it, so one flag can gather the outcome of several components.
std::uint8_t Limit(unsigned value, bool& limited) {
  if (value <= 255) return static_cast<std::uint8_t>(value);
  limited = true;
  return 255;
}

void WarnLimited() {
  KxWarning("%s() accepts color values between 0 and 255. Values have been limited to this range.", "KxColor");
}

// The converter gives no leading zero, so 10 comes back as "a" and is padded to "0a"; without this
// the text would lose its fixed width.
void AppendHexByte(std::string& out, std::uint8_t value) {
  std::string digits;
  KxIntToString(value, digits, 16);
  if (digits.size() < 2) out += '0';
  out += digits;
}

// Two digits by the general integer reader, so its blanks and sign are accepted too.
bool ReadHexByte(const std::string& text, std::size_t at, std::uint8_t& out) {
  int value = 0;
  if (!KxStringToInt(text.substr(at, 2), value, 16)) return false;
  // An accepted sign can make the value negative: "-1" reads as -1, and the mask keeps its low
  // byte, 255.
  out = static_cast<std::uint8_t>(value & 0xff);
  return true;
}

}  // namespace

KxColor::KxColor(unsigned red, unsigned green, unsigned blue) {
  bool limited = false;
  m_red = Limit(red, limited);
  m_green = Limit(green, limited);
  m_blue = Limit(blue, limited);
  if (limited) WarnLimited();
}

KxColor::KxColor(unsigned red, unsigned green, unsigned blue, unsigned alpha) {
  bool limited = false;
  m_red = Limit(red, limited);
  m_green = Limit(green, limited);
  m_blue = Limit(blue, limited);
  m_alpha = Limit(alpha, limited);
  if (limited) WarnLimited();
}

// The members already hold opaque white here. The result of SetText is dropped, so a caller learns
// of a bad text only through the warning.
KxColor::KxColor(const std::string& text) { SetText(text); }

std::uint32_t KxColor::GetPacked() const {
  // Each byte is widened before its shift; a plain uint8_t would become a signed int, which 255 <<
  // 24 does not fit. Components 1, 2, 171, 5 give 0x05ab0201.
  return static_cast<std::uint32_t>(m_red) | static_cast<std::uint32_t>(m_green) << 8 |
         static_cast<std::uint32_t>(m_blue) << 16 | static_cast<std::uint32_t>(m_alpha) << 24;
}

std::string KxColor::ToHex(bool withAlpha) const {
  std::string out = "#";
  AppendHexByte(out, m_red);
  AppendHexByte(out, m_green);
  AppendHexByte(out, m_blue);
  if (withAlpha) AppendHexByte(out, m_alpha);
  return out;
}

bool KxColor::SetText(const std::string& text) {
  // The text comes from documents and callers: a bad one is a warning, never the end of the
  // process.
  if (text.empty()) {
    KxWarning("KxColor::SetText(const std::string &text) - Empty paramater");
    return false;
  }
  // Seven characters are "#" and three pairs, nine add the alpha pair. Returning here, before any
  // read, is what leaves the colour untouched.
  if (text[0] != '#' || (text.size() != 7 && text.size() != 9)) {
    KxWarning("KxColor::SetText(const std::string &text) - Invalid paramater '%s'", text.c_str());
    return false;
  }
  // Each read stands to the left of "&& ok", so later pairs are still read after a failure.
  // Components go straight into the members, hence the reset below.
  bool ok = ReadHexByte(text, 1, m_red);
  ok = ReadHexByte(text, 3, m_green) && ok;
  ok = ReadHexByte(text, 5, m_blue) && ok;
  // Set before the optional read: a failed read does not store, so alpha is then 255.
  m_alpha = 255;
  if (text.size() == 9) ok = ReadHexByte(text, 7, m_alpha) && ok;
  if (ok) return true;
  // Alpha is not reset: "#gg000080" ends as white with alpha 0x80.
  m_red = m_green = m_blue = 255;
  KxWarning("KxColor::SetText(const std::string &text) - Invalid paramater '%s'", text.c_str());
  return false;
}

const std::array<KxColor, KxPaletteSize>& KxColorPalette() {
  // Built once, on the first call. Callers select by index, so the order matters. An entry too few
  // would still compile, the array filling its end with default opaque white.
  static const std::array<KxColor, KxPaletteSize> palette = {
      KxColor(0x00, 0x00, 0x00), KxColor(0x00, 0x00, 0xff), KxColor(0xaf, 0xd6, 0xff), KxColor(0xdc, 0xaf, 0x5a),
      KxColor(0xaf, 0x75, 0x59), KxColor(0xf5, 0xaf, 0x91), KxColor(0x00, 0xff, 0xff), KxColor(0x00, 0x00, 0x80),
      KxColor(0x66, 0x00, 0x00), KxColor(0x00, 0x80, 0x80), KxColor(0x00, 0x80, 0x00), KxColor(0x40, 0x40, 0x40),
      KxColor(0x80, 0x00, 0x80), KxColor(0xaa, 0x55, 0x00), KxColor(0x5e, 0x00, 0x5e), KxColor(0xaa, 0x00, 0x00),
      KxColor(0xa0, 0x00, 0x42), KxColor(0xff, 0x4c, 0x4c), KxColor(0x80, 0x80, 0x00), KxColor(0xff, 0xdc, 0x46),
      KxColor(0x00, 0xff, 0x00), KxColor(0x2e, 0x8b, 0x57), KxColor(0x98, 0xff, 0xb3), KxColor(0xb4, 0xb4, 0xb4),
      KxColor(0xff, 0x00, 0x65), KxColor(0xa0, 0xa0, 0xff), KxColor(0xb8, 0xa0, 0x42), KxColor(0xa0, 0xff, 0xa0),
      KxColor(0xbf, 0xbf, 0xbf), KxColor(0xff, 0x8c, 0x4b), KxColor(0xff, 0x8c, 0xff), KxColor(0xff, 0x7c, 0x70),
      KxColor(0xaa, 0xff, 0x00), KxColor(0xc0, 0x00, 0xc0), KxColor(0xff, 0x9c, 0x00), KxColor(0x70, 0x70, 0xff),
      KxColor(0x8c, 0x70, 0x4c), KxColor(0x8c, 0xff, 0x8c), KxColor(0xff, 0x70, 0x42), KxColor(0xff, 0x00, 0xff),
      KxColor(0xff, 0x70, 0x70), KxColor(0xff, 0xff, 0x70), KxColor(0x4f, 0x46, 0x00), KxColor(0x45, 0x5e, 0x45),
      KxColor(0x53, 0x4c, 0x42), KxColor(0xff, 0x80, 0x00), KxColor(0x8c, 0x8c, 0x87), KxColor(0xff, 0x00, 0x80),
      KxColor(0xff, 0xab, 0xbb), KxColor(0xaa, 0x00, 0xff), KxColor(0xff, 0x00, 0x00), KxColor(0xff, 0x45, 0x00),
      KxColor(0x47, 0x47, 0xb8), KxColor(0x00, 0xfa, 0x6d), KxColor(0xf0, 0xf0, 0xeb), KxColor(0x3a, 0x90, 0xff),
      KxColor(0xff, 0xff, 0xff, 0x00), KxColor(0xee, 0x82, 0xee), KxColor(0xff, 0xff, 0xff), KxColor(0xff, 0xff, 0x00),
      KxColor(0xf6, 0xf6, 0x75),
  };
  return palette;
}

}  // namespace KxSystem
