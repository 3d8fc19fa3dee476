// Kx3DMolStyle: one display style for molecule viewers, a sparse set of integer, text and
// colorer settings of which only the set ones count.
#pragma once

#include <string>

#include "json/colorer.h"
#include "json/json_types.h"
#include "system/bit_vector.h"
#include "system/type_id.h"

namespace KxChem {

// Setting ids: 0-10 integers, 32-33 texts, 64-68 colorers; other ids name no setting.
struct KxStyleSetting {
  enum : unsigned {
    AtomStyle = 0,
    AtomInteraction = 1,  // a set of bits
    HydrogenVis = 2,
    ProteinStyle = 3,
    SurfaceType = 4,
    SurfaceStyle = 5,
    SurfaceAlpha = 6,
    LabelType = 7,
    GridType = 8,
    ContourStyle = 9,
    LabelPrecision = 10,
    LabelText = 32,
    LabelDataTag = 33,
    AtomColorer = 64,
    ProteinColorer = 65,
    SurfaceColorer = 66,
    ContourColorer = 67,
    LabelColorer = 68,
  };
  static constexpr unsigned kIntegerCount = 11;
  static constexpr unsigned kTextCount = 2;
  static constexpr unsigned kColorerCount = 5;
  static constexpr unsigned kMaskSize = 96;

  static bool IsInteger(unsigned id) { return id <= LabelPrecision; }
  static bool IsText(unsigned id) { return id == LabelText || id == LabelDataTag; }
  static bool IsColorer(unsigned id) { return id >= AtomColorer && id <= LabelColorer; }
};

class Kx3DMolStyle {
  KX_TYPE_TEXT(Kx3DMolStyle, "KxChem::Kx3DMolStyle");

 public:
  // No setting set.
  Kx3DMolStyle();

  // False for an id that names no setting.
  bool IsSet(unsigned id) const { return m_mask.IsBitOn(id); }
  bool HasSettings() const { return m_mask.FirstBit() >= 0; }
  // Both unset, or both set to equal values.
  bool SameSetting(unsigned id, const Kx3DMolStyle& other) const;
  // The same set settings with equal values.
  bool operator==(const Kx3DMolStyle& other) const;
  bool operator!=(const Kx3DMolStyle& other) const { return !(*this == other); }

  // This setting takes the other's value and set state.
  void CopySetting(unsigned id, const Kx3DMolStyle& other);
  // The cleared value (0, empty text, default colorer) and the bit cleared.
  void ClearSetting(unsigned id);
  // The other's set settings laid over this style.
  void Overlay(const Kx3DMolStyle& other);
  // The other's settings where this style lacks them; a colorer of this style that plainly
  // matches the other's (no entries of its own) takes the other's, maps included.
  void FillFrom(const Kx3DMolStyle& other);
  // Clears each setting that the other sets and that is equal (or a plainly matching
  // colorer), or every setting the other sets when all is true.
  void ClearMatching(const Kx3DMolStyle& other, bool all);

  // Typed access; a setter sets the bit, and answers false (changing nothing) for an id of
  // another kind. Getters of an id of another kind give 0, "" or a default colorer.
  int GetInt(unsigned id) const;
  bool SetInt(unsigned id, int value);
  const std::string& GetText(unsigned id) const;
  bool SetText(unsigned id, const std::string& value);
  const KxColorer& GetColorer(unsigned id) const;
  bool SetColorer(unsigned id, const KxColorer& value);

  const KxSystem::KxBitVector& GetMask() const { return m_mask; }

  // The style as a JSON object with one member per set setting, in ascending id order, named
  // by the setting's keyword: an integer as a string holding its value's name, or the value
  // as an unsigned decimal number when it has none (-1 is "4294967295"); a text as it is; a
  // colorer as its object.
  void WriteJSON(KxSystem::KxJSONWriter& writer) const;
  // Sets the settings object names on this style, which should have none set. An integer
  // setting takes a value name or an unsigned decimal number, read as a signed 32-bit value.
  // False, with a warning, for a member of the wrong type, an integer text that is neither, or
  // a colorer that is refused; settings read before then stay set.
  bool ReadJSON(const KxSystem::KxJSONValue& object);

 private:
  int m_ints[KxStyleSetting::kIntegerCount] = {};
  std::string m_texts[KxStyleSetting::kTextCount];
  KxColorer m_colorers[KxStyleSetting::kColorerCount];
  KxSystem::KxBitVector m_mask;
};

}  // namespace KxChem
