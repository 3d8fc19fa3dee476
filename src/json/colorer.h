// KxColorer: the colour rule of one colour setting of a display style: a scheme, its default
// colour and colour maps keyed by integer, double or text values.
#pragma once

#include <map>
#include <string>

#include "json/json_types.h"
#include "system/color.h"

namespace KxChem {

// Scheme numbers; the last column of each scheme is the property its maps are keyed by.
struct KxColorScheme {
  enum : int {
    None = -1,
    Solid = 1,
    GenericData = 2,
    Amino = 3,
    BFactor = 4,
    Chain = 5,
    Element = 6,
    FormalCharge = 7,
    Occupancy = 8,
    PartialCharge = 9,
    ProteinSequence = 10,
    Residue = 11,
    Shapely = 12,
    AltLocation = 13,
    SecondaryStructure = 14,
    ResidueHydrophobicity = 15,
    Concavity = 100,
    Curvature = 101,
    Distance = 102,
    Electrostatic = 103,
    Grid = 104,
    HBondPotential = 105,
    Hydrophobicity = 106,
    SurfacePotential = 107,
    // 108 and 200 share the keyword "atomcolor"; 200 is the one a keyword reads as.
    AtomColorFormer = 108,
    AtomColor = 200,
  };
};

// Bits of the kinds of values that a colorer's maps may hold.
struct KxColorValueType {
  enum : unsigned { Integer = 1, Double = 2, String = 4, All = 7 };
};

class KxColorer {
 public:
  // No scheme (-1), empty property tag, opaque black, every value type, empty maps.
  KxColorer() = default;
  // The colorer of a scheme: its default colour, default entries and value types.
  explicit KxColorer(int scheme);

  int GetScheme() const { return m_scheme; }
  const std::string& GetPropertyTag() const { return m_propertyTag; }
  const KxSystem::KxColor& GetDefaultColor() const { return m_defaultColor; }
  unsigned GetValueTypes() const { return m_valueTypes; }
  const std::map<double, KxSystem::KxColor>& GetDoubleColors() const { return m_doubleColors; }
  const std::map<int, KxSystem::KxColor>& GetIntColors() const { return m_intColors; }
  const std::map<std::string, KxSystem::KxColor>& GetStringColors() const { return m_stringColors; }

  void SetDefaultColor(const KxSystem::KxColor& color) { m_defaultColor = color; }
  // The generic-data tag name whose values the "genericdata" scheme colours.
  void SetPropertyTag(const std::string& tag) { m_propertyTag = tag; }
  // Inserts or recolours the entry of the value when the value types allow its kind; false
  // otherwise (and for a NaN, which has no place in an ordered map).
  bool AddColor(double value, const KxSystem::KxColor& color);
  bool AddColor(int value, const KxSystem::KxColor& color);
  bool AddColor(const std::string& value, const KxSystem::KxColor& color);

  // The scheme's default colour and default entries, added under the current value types.
  void SetSchemeDefaults();
  // The value types the scheme allows; 2 (double) for a scheme without a number of its own.
  void SetValueTypes();

  // The colorer as a JSON object: "colorscheme" (the scheme's keyword, "Unknown" without one),
  // "propertytag" for the genericdata scheme only, "defaultcolor" as "#rrggbbaa", and
  // "colormap" with every entry of a kind the value types allow (doubles, then integers, then
  // texts, each ascending), left out when there is none. Integer values are written as
  // unsigned 32-bit numbers, the form the reader takes, so a negative one reads back.
  void WriteJSON(KxSystem::KxJSONWriter& writer) const;
  // Replaces this colorer by the one object describes, laid over the defaults of its scheme;
  // settingName (the style setting that holds it) names it in messages. An unknown scheme
  // keyword warns and reads as "element"; entries of a kind the scheme refuses, and entries of
  // an unknown value type, are dropped. False, with a warning and this colorer unchanged, for a
  // missing or mistyped member, a misshapen "defaultcolor", an empty "colormap" or a
  // "colormap" element that is not an object.
  bool ReadJSON(const KxSystem::KxJSONValue& object, const char* settingName);

  bool operator==(const KxColorer& other) const;
  bool operator!=(const KxColorer& other) const { return !(*this == other); }
  // No entries of its own, and scheme, property tag, default colour and value types equal to
  // the other's; the other's maps do not matter.
  bool IsPlainMatch(const KxColorer& other) const;

 private:
  int m_scheme = KxColorScheme::None;
  std::string m_propertyTag;
  KxSystem::KxColor m_defaultColor{0, 0, 0};
  unsigned m_valueTypes = KxColorValueType::All;
  std::map<double, KxSystem::KxColor> m_doubleColors;
  std::map<int, KxSystem::KxColor> m_intColors;
  std::map<std::string, KxSystem::KxColor> m_stringColors;
};

}  // namespace KxChem
