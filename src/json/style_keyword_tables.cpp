// The keywords of styles JSON: colour scheme names, setting names and the named values of the
// integer settings.
#include "json/style_keyword_tables.h"

namespace KxChem {
namespace {

// The order matters at the end: KxStyleKeywords fills its name-to-number map from first to last,
// and a later entry replaces an earlier one. With 200 after 108, "atomcolor" reads as 200;
// swapping them would make it read as 108.
constexpr KxStyleKeyword kSchemes[] = {
    {1, "solid"},
    {2, "genericdata"},
    {3, "amino"},
    {4, "bfactor"},
    {5, "chain"},
    {6, "element"},
    {7, "formalcharge"},
    {8, "occupancy"},
    {9, "partialcharge"},
    {10, "proteinsequence"},
    {11, "residue"},
    {12, "shapely"},
    {13, "altlocation"},
    {14, "secondarystructure"},
    {15, "residuehydrophobicity"},
    {100, "concavity"},
    {101, "curvature"},
    {102, "distance"},
    {103, "electrostatic"},
    {104, "grid"},
    {105, "hbondpotential"},
    {106, "hydrophobicity"},
    {107, "surfacepotential"},
    {108, "atomcolor"},
    {200, "atomcolor"},
};

// The ids form three groups: 0 to 10 hold integers, 32 and 33 hold text, and 64 to 68 hold
// colorers. An id in the first group is also the position of its value table in
// KxStyleValueKeywords.
constexpr KxStyleKeyword kSettings[] = {
    {0, "atomstyle"},       {1, "atominteraction"}, {2, "hydrogenvis"},    {3, "proteinstyle"},
    {4, "surfacetype"},     {5, "surfacestyle"},    {6, "surfacealpha"},   {7, "labeltype"},
    {8, "gridtype"},        {9, "contourstyle"},    {10, "labelprecision"}, {32, "labeltext"},
    {33, "labeldatatag"},   {64, "atomcolorer"},    {65, "proteincolorer"}, {66, "surfacecolorer"},
    {67, "contourcolorer"}, {68, "labelcolorer"},
};

// Value 0 has no name here, unlike in the tables that give it "off".
constexpr KxStyleKeyword kAtomStyle[] = {{1, "ballandstick"}, {2, "cpk"},   {3, "wireframe"},
                                         {4, "stick"},        {5, "stars"}, {6, "hidden"}};
// Values are sets of these bits; only the single bits and none have names.
constexpr KxStyleKeyword kAtomInteraction[] = {
    {0, "off"}, {1, "interhbonds"}, {2, "intrahbonds"}, {4, "unsathbonds"}, {8, "bumps"}};
constexpr KxStyleKeyword kHydrogenVis[] = {{0, "off"}, {1, "polar"}, {2, "all"}};
constexpr KxStyleKeyword kProteinStyle[] = {{0, "off"}, {1, "ribbons"}, {2, "calpha"}, {3, "backbone"}};
constexpr KxStyleKeyword kSurfaceType[] = {{0, "off"}, {1, "molecular"}, {2, "accessible"}, {3, "vdw"}};
constexpr KxStyleKeyword kSurfaceStyle[] = {{1, "solid"}, {2, "mesh"}, {3, "points"}};
// The values run from 0 to 28 without a gap, 29 names in all, a count the keyword test checks.
constexpr KxStyleKeyword kLabelType[] = {
    {0, "off"},           {1, "index"},          {2, "element"},      {3, "isotope"},
    {4, "type"},          {5, "integertype"},    {6, "mmfftype"},     {7, "implicithcount"},
    {8, "mapidx"},        {9, "partialcharge"},  {10, "formalcharge"}, {11, "radius"},
    {12, "residueinfo"},  {13, "residueinfoca"}, {14, "altlocation"}, {15, "bfactor"},
    {16, "occupancy"},    {17, "degree"},        {18, "chiral"},      {19, "chirality"},
    {20, "hybridization"}, {21, "symmetry"},     {22, "stereo"},      {23, "ring"},
    {24, "kxchemidx"},    {25, "genericdata"},   {26, "user"},        {27, "name"},
    {28, "moltitle"},
};
constexpr KxStyleKeyword kGridType[] = {{1, "electrostatic"}};
// Here 0 is called "hidden", so "off" is not a word for this setting.
constexpr KxStyleKeyword kContourStyle[] = {{0, "hidden"}, {1, "solid"}, {2, "mesh"}, {3, "cloud"}};

// Takes the length from the array type, so count follows when an entry is added. The table only
// points at the entries, which must therefore have static storage.
template <unsigned N>
constexpr KxStyleKeywordTable KeywordTable(const KxStyleKeyword (&entries)[N]) {
  return {entries, N};
}

}  // namespace

// The arrays and KeywordTable are constexpr, so these tables are set up before any dynamic
// initialisation runs and can be used by code that runs while the library loads.
const KxStyleKeywordTable KxColorSchemeKeywords = KeywordTable(kSchemes);
const KxStyleKeywordTable KxStyleSettingKeywords = KeywordTable(kSettings);
// The position is the setting id, so the order must not change. Positions 6 and 10 have a count of
// 0, which keeps a loop over the table from touching the null pointer. The size must agree with
// kIntegerSettings in KxStyleKeywords, whose constructor walks all of it.
const KxStyleKeywordTable KxStyleValueKeywords[11] = {
    KeywordTable(kAtomStyle),   KeywordTable(kAtomInteraction), KeywordTable(kHydrogenVis), KeywordTable(kProteinStyle),
    KeywordTable(kSurfaceType), KeywordTable(kSurfaceStyle),    {nullptr, 0},        KeywordTable(kLabelType),
    KeywordTable(kGridType),    KeywordTable(kContourStyle),    {nullptr, 0},
};

}  // namespace KxChem
