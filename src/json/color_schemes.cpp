// The default colours and colour maps that a colorer of each scheme starts with, and the value
// kinds each scheme's maps hold.
#include <cstddef>
#include <string>
#include <type_traits>

#include "json/colorer.h"

namespace KxChem {
namespace {

// A plain aggregate, so the tables below can be compile-time constants; ToColor makes the KxColor
// when an entry is added. A component outside 0..255 in a table is a narrowing error and does not
// compile.
struct Rgb {
  unsigned char red, green, blue;
};

// Key decides which map of the colorer an entry lands in, through the AddColor overload that
// AddAll picks. A 0 in a table of doubles is therefore the key 0.0, not an integer key.
template <class Key>
struct Entry {
  Key value;
  Rgb color;
};

// Reads "#ff0080ff" in JSON. SetSchemeDefaults sets it ahead of its switch, so it holds for a
// scheme unless the case replaces it, as Residue does.
constexpr Rgb kSchemeDefault = {255, 0, 128};

constexpr Entry<double> kGenericData[] = {{0, {255, 0, 0}}, {0.5, {255, 255, 255}}, {1, {0, 0, 255}}};
constexpr Entry<double> kBFactor[] = {{0, {0, 0, 255}},    {15, {0, 255, 255}}, {30, {255, 255, 255}},
                                      {35, {255, 255, 0}}, {40, {255, 0, 0}},   {50, {255, 0, 255}}};
// Blue is the negative end and red the positive one, the reverse of kPartialCharge and
// kElectrostatic. The keys are whole numbers held as doubles, since SetValueTypes leaves
// FormalCharge the double kind only; integer entries would be left out of the JSON.
constexpr Entry<double> kFormalCharge[] = {{-4, {0, 0, 255}}, {0, {255, 255, 255}}, {4, {255, 0, 0}}};
constexpr Entry<double> kOccupancy[] = {{0, {255, 255, 255}}, {1, {0, 0, 255}}};
constexpr Entry<double> kPartialCharge[] = {{-1, {255, 0, 0}}, {0, {255, 255, 255}}, {1, {0, 0, 255}}};
constexpr Entry<double> kProteinSequence[] = {
    {0, {0, 0, 255}}, {0.33, {0, 255, 0}}, {0.5, {255, 255, 0}}, {1, {255, 0, 0}}};
constexpr Entry<double> kResidueHydrophobicity[] = {{-2.5, {0, 0, 255}}, {0, {255, 255, 255}}, {2.5, {100, 50, 0}}};
constexpr Entry<double> kElectrostatic[] = {{-7, {255, 0, 0}}, {0, {255, 255, 255}}, {10, {0, 0, 255}}};

// Keyed by residue index: 1 ALA ... 20 VAL in alphabetical order of the three-letter names.
constexpr Entry<int> kAmino[] = {
    {1, {200, 200, 200}}, {2, {20, 90, 255}},   {3, {0, 220, 200}},   {4, {230, 10, 10}},   {5, {230, 230, 0}},
    {6, {0, 220, 200}},   {7, {230, 10, 10}},   {8, {235, 235, 235}}, {9, {130, 130, 210}}, {10, {15, 130, 15}},
    {11, {15, 130, 15}},  {12, {20, 90, 255}},  {13, {230, 230, 0}},  {14, {50, 50, 170}},  {15, {220, 150, 130}},
    {16, {250, 150, 0}},  {17, {250, 150, 0}},  {18, {180, 90, 180}}, {19, {50, 50, 170}},  {20, {15, 130, 15}},
};
// Used alone for Shapely and together with the nucleotides for Residue, so a change here shows in
// both schemes.
constexpr Entry<int> kShapely[] = {
    {1, {140, 255, 140}}, {2, {0, 0, 128}},     {3, {255, 124, 112}}, {4, {160, 0, 66}},    {5, {255, 255, 112}},
    {6, {255, 76, 76}},   {7, {102, 0, 0}},     {8, {255, 255, 255}}, {9, {112, 112, 255}}, {10, {0, 128, 0}},
    {11, {69, 94, 69}},   {12, {71, 71, 184}},  {13, {184, 160, 66}}, {14, {83, 76, 66}},   {15, {64, 64, 64}},
    {16, {255, 112, 66}}, {17, {170, 85, 0}},   {18, {79, 70, 0}},    {19, {140, 112, 76}}, {20, {255, 140, 255}},
};
// Nucleotides "  A", "  C", "  G", "  T" and "  U" on top of the shapely amino acids.
constexpr Entry<int> kResidueNucleotides[] = {
    {35, {160, 160, 255}}, {36, {255, 140, 75}}, {37, {255, 112, 112}}, {39, {160, 255, 160}}, {40, {160, 255, 160}}};
constexpr Entry<int> kSecondaryStructure[] = {{8, {255, 0, 0}}, {16, {160, 160, 255}}, {32, {255, 255, 0}}};

// SetSchemeDefaults expands each group itself, without AddAll: the group 21 to 30 becomes ten
// integer entries of one colour. A single element has first equal to last.
struct ElementGroup {
  Rgb color;
  unsigned char first, last;  // an inclusive range of atomic numbers
};
// The ranges do not overlap, so the order of the groups does not matter. They expand to 51
// entries; numbers in no range, such as 2 or 10, get none.
constexpr ElementGroup kElement[] = {
    {{255, 140, 255}, 0, 0},   {{255, 255, 255}, 1, 1}, {{0, 128, 128}, 5, 5},    {{180, 180, 180}, 6, 6},
    {{0, 0, 255}, 7, 7},       {{255, 0, 0}, 8, 8},     {{0, 255, 0}, 9, 9},      {{192, 0, 192}, 15, 15},
    {{255, 255, 0}, 16, 16},   {{170, 255, 0}, 17, 17}, {{170, 0, 0}, 35, 35},    {{0, 255, 255}, 3, 3},
    {{0, 255, 255}, 11, 11},   {{0, 255, 255}, 19, 19}, {{0, 255, 255}, 37, 37},  {{0, 255, 255}, 55, 55},
    {{0, 255, 255}, 87, 87},   {{160, 160, 255}, 4, 4}, {{160, 160, 255}, 12, 12}, {{160, 160, 255}, 20, 20},
    {{160, 160, 255}, 38, 38}, {{160, 160, 255}, 56, 56}, {{160, 160, 255}, 88, 88}, {{160, 0, 66}, 13, 14},
    {{160, 0, 66}, 31, 33},    {{160, 0, 66}, 49, 52},  {{160, 0, 66}, 81, 84},   {{170, 0, 255}, 21, 30},
    {{170, 0, 255}, 39, 43},
};

constexpr Entry<const char*> kChain[] = {
    {"A", {183, 227, 192}}, {"B", {248, 240, 135}}, {"C", {104, 208, 221}}, {"D", {219, 186, 229}},
    {"E", {230, 136, 115}}, {"F", {217, 191, 138}}, {"G", {196, 137, 140}}, {"H", {140, 116, 134}},
    {"I", {101, 106, 120}}, {"J", {198, 217, 159}}, {"K", {222, 185, 146}}, {"L", {217, 214, 158}},
    {"M", {164, 189, 157}}, {"N", {136, 179, 161}}, {" ", {0, 255, 255}},
};
constexpr Entry<const char*> kAltLocation[] = {{"A", {255, 0, 0}},   {"B", {0, 255, 0}},   {"C", {0, 0, 255}},
                                               {"D", {255, 255, 0}}, {"E", {192, 0, 192}}, {"F", {0, 255, 255}}};

KxSystem::KxColor ToColor(const Rgb& c) { return KxSystem::KxColor(c.red, c.green, c.blue); }

template <class Key, std::size_t N>
void AddAll(KxColorer& colorer, const Entry<Key> (&entries)[N]) {
  // The result of AddColor is ignored: an entry of a kind that m_valueTypes refuses is dropped
  // without a message.
  for (const Entry<Key>& e : entries) {
    if constexpr (std::is_same_v<Key, const char*>)
      colorer.AddColor(std::string(e.value), ToColor(e.color));
    else
      colorer.AddColor(e.value, ToColor(e.color));
  }
}

}  // namespace

// m_valueTypes starts as All through its initializer, so no default entry is refused; only then
// does SetValueTypes narrow it to the scheme's kinds. Narrowing removes nothing from the maps, so
// a table has to hold a kind its scheme keeps, or WriteJSON leaves its entries out.
KxColorer::KxColorer(int scheme) : m_scheme(scheme) {
  SetSchemeDefaults();
  m_propertyTag.clear();
  SetValueTypes();
}

// Does not clear the maps: called on a colorer in use, it recolours the default keys and keeps the
// others.
void KxColorer::SetSchemeDefaults() {
  m_defaultColor = ToColor(kSchemeDefault);
  switch (m_scheme) {
    case KxColorScheme::GenericData: AddAll(*this, kGenericData); break;
    case KxColorScheme::Amino: AddAll(*this, kAmino); break;
    case KxColorScheme::BFactor: AddAll(*this, kBFactor); break;
    case KxColorScheme::Chain: AddAll(*this, kChain); break;
    case KxColorScheme::Element:
      for (const ElementGroup& g : kElement)
        for (int z = g.first; z <= g.last; ++z) AddColor(z, ToColor(g.color));
      break;
    case KxColorScheme::FormalCharge: AddAll(*this, kFormalCharge); break;
    case KxColorScheme::Occupancy: AddAll(*this, kOccupancy); break;
    case KxColorScheme::PartialCharge: AddAll(*this, kPartialCharge); break;
    case KxColorScheme::ProteinSequence: AddAll(*this, kProteinSequence); break;
    case KxColorScheme::Residue:
      // Replaces the common default colour. The two tables share no key, so 20 amino acids and 5
      // nucleotides give 25 entries.
      m_defaultColor = KxSystem::KxColor(255, 0, 255);
      AddAll(*this, kShapely);
      AddAll(*this, kResidueNucleotides);
      break;
    case KxColorScheme::Shapely: AddAll(*this, kShapely); break;
    case KxColorScheme::AltLocation: AddAll(*this, kAltLocation); break;
    case KxColorScheme::SecondaryStructure: AddAll(*this, kSecondaryStructure); break;
    case KxColorScheme::ResidueHydrophobicity: AddAll(*this, kResidueHydrophobicity); break;
    case KxColorScheme::Electrostatic: AddAll(*this, kElectrostatic); break;
    // Solid, Curvature and numbers without a table, such as 99, get the default colour and no
    // entries.
    default: break;
  }
}

void KxColorer::SetValueTypes() {
  switch (m_scheme) {
    case KxColorScheme::Solid:
    case KxColorScheme::AtomColorFormer:
    // With no bit set, AddColor refuses all three kinds and WriteJSON writes no "colormap".
    case KxColorScheme::AtomColor: m_valueTypes = 0; break;
    case KxColorScheme::GenericData: m_valueTypes = KxColorValueType::All; break;
    case KxColorScheme::Amino:
    case KxColorScheme::Element:
    case KxColorScheme::Residue:
    case KxColorScheme::Shapely:
    case KxColorScheme::SecondaryStructure:
    case KxColorScheme::HBondPotential: m_valueTypes = KxColorValueType::Integer; break;
    case KxColorScheme::Chain:
    case KxColorScheme::AltLocation: m_valueTypes = KxColorValueType::String; break;
    // Covers the schemes with double tables other than GenericData, and also None and unknown
    // numbers.
    default: m_valueTypes = KxColorValueType::Double; break;
  }
}

}  // namespace KxChem
