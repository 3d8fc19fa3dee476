// KxColor: a red, green, blue and alpha colour with a "#rrggbb[aa]" text form.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace KxSystem {

class KxColor {
 public:
  // Opaque white.
  KxColor() = default;
  // Components above 255 (a negative int passed in counts as one) are limited to 255 with one
  // warning.
  KxColor(unsigned red, unsigned green, unsigned blue);
  KxColor(unsigned red, unsigned green, unsigned blue, unsigned alpha);
  // Opaque white with SetText applied.
  explicit KxColor(const std::string& text);

  std::uint8_t GetRed() const { return m_red; }
  std::uint8_t GetGreen() const { return m_green; }
  std::uint8_t GetBlue() const { return m_blue; }
  std::uint8_t GetAlpha() const { return m_alpha; }
  // The four bytes in memory order: red in the lowest byte, alpha in the highest.
  std::uint32_t GetPacked() const;

  bool operator==(const KxColor& other) const { return GetPacked() == other.GetPacked(); }
  bool operator!=(const KxColor& other) const { return !(*this == other); }

  // "#" and two lower-case hexadecimal digits for red, green, blue and, when asked, alpha.
  std::string ToHex(bool withAlpha) const;
  // Reads "#rrggbb" (alpha 255) or "#rrggbbaa". An empty or misshapen text is reported and
  // leaves the colour as it was; a well-shaped text with a bad digit is reported and leaves
  // red, green and blue at 255. False in every reported case.
  bool SetText(const std::string& text);

 private:
  std::uint8_t m_red = 255;
  std::uint8_t m_green = 255;
  std::uint8_t m_blue = 255;
  std::uint8_t m_alpha = 255;
};

// The fixed palette of named display colours, in their defined order; entry 56 is the one
// transparent colour (white with alpha 0).
constexpr unsigned KxPaletteSize = 61;
const std::array<KxColor, KxPaletteSize>& KxColorPalette();

}  // namespace KxSystem
