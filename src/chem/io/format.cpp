/*
 * Answers what a format number means and which number a file name stands for, from two constant
 * tables. A path goes through KxGetFileExtension and then KxGetFileFormat, and the resulting
 * number indexes kFormats for the name, the abilities and the default flavors. The flavor checks
 * switch on the same numbers, so a new or moved format has to be changed in the tables and in both
 * switches together. KxApplyFlavorAromaticity finally turns a flavor's model bits into a
 * perception call on a molecule.
 */
#include "chem/io/format.h"

#include <cctype>
#include <cstring>
#include <string>

#include "chem/perception/aromaticity.h"
#include "chem/perception/rings.h"
#include "system/error_handler.h"

namespace KxChem {

namespace {

struct FormatRow {
  const char* name;
  bool readable;
  bool writeable;
  unsigned iflavor;  // 0 where the format cannot be read
  unsigned oflavor;  // 0 where the format cannot be written
};

// A row's position is its format number, so the order must follow KxFormat. A row left out at the
// end still compiles and leaves a null name there.
const FormatRow kFormats[KxFormat::MAXFORMAT] = {
    {"UNDEFINED", false, false, 0, 0},
    {"Canonical stereo SMILES", true, true, 0x4000, 0x407D},
    {"MDL Mol", true, true, 0x4000, 0x4117},
    {"PDB", true, true, 0x7F16, 0x6744},
    {"Tripos MOL2", true, true, 0x4000, 0x400F},
    {"Non-Canonical non-stereo SMILES", true, true, 0x4000, 0x4024},
    {"Canonical stereo SMILES", true, true, 0x4000, 0x407D},
    {"MOL2 with H", true, true, 0x4001, 0x401F},
    {"MDL SDF", true, true, 0x4000, 0x4117},
    {"Canonical non-stereo SMILES", true, true, 0x4000, 0x4064},
    {"Molecular Formula", false, true, 0, 0x4001},
    {"XYZ", true, true, 0x401F, 0x4003},
    {"FASTA", true, true, 0x4000, 0x4000},
    {"MOPAC", false, true, 0, 0x4002},
    {"KxBinary v2", true, true, 0x4000, 0x4000},
    {"Macromodel", true, true, 0x4000, 0x4001},
    {"Tripos SLN", false, true, 0, 0x4000},
    {"MDL RDF", true, false, 0x4000, 0},
    {"ChemDraw CDX", true, true, 0x4001, 0x4001},
    {"MDL ISIS Sketch File", true, false, 0x4000, 0},
    {"IUPAC InChI", true, true, 0x4000, 0x4082},
    {"IUPAC InChI Key", false, true, 0, 0x4082},
    {"Comma Separated Values", true, true, 0x4001, 0x4001},
    {"JavaScript Object Notation", true, true, 0x4000, 0x4397},
    {"Crystallographic Information File (CIF)", true, true, 0x41FF, 0x4000},
    {"Zstd Compressed KxBinary", true, true, 0x4000, 0x4000},
    {"Macromolecular CIF", true, true, 0x403F, 0x4000},
    {"Chemaxon Extended SMILES", true, true, 0x4000, 0x507D},
};

// The word must be in lower case, because KxGetFileFormat lowers the extension before it compares.
struct ExtensionRow {
  const char* word;
  unsigned format;
};

// Whole-word matches; "pdb" followed by digits is handled apart.
const ExtensionRow kExtensions[] = {
    {"can", 9},    {"cdx", 18},      {"dat", 15},      {"ent", 3},     {"fasta", 12}, {"usm", 5},
    {"ism", 6},    {"isosmi", 6},    {"mdl", 2},       {"mf", 10},     {"mmd", 15},   {"mmod", 15},
    {"mol2h", 7},  {"mol2", 4},      {"mol", 2},       {"mopac", 13},  {"kxb", 14},   {"kxz", 25},
    {"pac", 13},   {"rd", 17},       {"rdf", 17},      {"rxn", 2},     {"seq", 12},   {"sd", 8},
    {"sdf", 8},    {"skc", 19},      {"sln", 16},      {"smi", 1},     {"syb", 4},    {"xyz", 11},
    {"inchikey", 21}, {"inchi", 20}, {"csv", 22},      {"json", 23},   {"cif", 24},   {"cxsmiles", 27},
};

// The length test comes first, so p[1] and p[2] are read only when they exist.
bool IsGzipTail(const char* p) {
  // p points at a '.'; the rest is exactly ".gz" in any case.
  return std::strlen(p) == 3 && (p[1] == 'g' || p[1] == 'G') && (p[2] == 'z' || p[2] == 'Z');
}

// Each step clears the lowest set bit: 0x18000 becomes 0x10000, then 0, which counts 2.
unsigned CountBits(unsigned v) {
  unsigned n = 0;
  for (; v; v &= v - 1) ++n;
  return n;
}

// No model bit at all passes too; KxApplyFlavorAromaticity then uses its caller's default model.
bool OneModelAtMost(unsigned flavor) { return CountBits(flavor & KxFlavorAromaticityMask) <= 1; }

}  // namespace

// The last dot wins unless it starts a closing ".gz", and a path separator discards what was found
// in a directory name. The result points into path and keeps the gzip tail: "a.b/c.pdb.gz" gives
// "pdb.gz", while "c.gz" gives null.
const char* KxGetFileExtension(const char* path) {
  if (!path) return nullptr;
  const char* ext = nullptr;
  for (const char* p = path; *p; ++p) {
    if (*p == '.') {
      if (!IsGzipTail(p)) ext = p + 1;
    } else if (*p == '/' || *p == '\\') {
      ext = nullptr;
    }
  }
  return ext;
}

bool KxHasGzipExtension(const char* path) {
  if (!path) return false;
  size_t n = std::strlen(path);
  return n >= 3 && IsGzipTail(path + n - 3);
}

// True for ".sdf" and ".sdf.gz", where the extension starts at path + 1, but not for "a.sdf",
// where it starts at path + 2.
bool KxIsBareExtension(const char* path) {
  if (!path || std::strcmp(path, "-") == 0) return false;
  const char* ext = KxGetFileExtension(path);
  return ext && (ext == path || ext == path + 1);
}

// Reading stops at the first dot, so the "mol2.gz" that KxGetFileExtension returns is looked up as
// "mol2". Null and unknown words give 0, the undefined format.
unsigned KxGetFileFormat(const char* extension) {
  if (!extension) return 0;
  std::string word;
  for (const char* p = extension; *p && *p != '.'; ++p)
    word += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  for (const ExtensionRow& row : kExtensions)
    if (word == row.word) return row.format;
  // "pdb" and "pdb1" are both PDB, as an empty tail counts as digits; "pdbx" falls through to 0.
  if (word.compare(0, 3, "pdb") == 0) {
    bool digits = true;
    for (size_t i = 3; i < word.size(); ++i)
      if (!std::isdigit(static_cast<unsigned char>(word[i]))) digits = false;
    if (digits) return KxFormat::PDB;
  }
  return 0;
}

const std::vector<KxFileExtension>& KxGetFileExtensions() {
  // Never destroyed, as every table made on first use: a stream opened from a static object's
  // destructor still finds it.
  static const std::vector<KxFileExtension>& all = *[] {
    auto* v = new std::vector<KxFileExtension>;
    for (const ExtensionRow& row : kExtensions) v->push_back({row.word, row.format});
    // kExtensions has no row for "pdb", which KxGetFileFormat matches in code, so the list needs
    // it added. The numbered forms are not listed.
    v->push_back({"pdb", KxFormat::PDB});
    return v;
  }();
  return all;
}

// A number out of range warns and gives an empty string, not null, so the result can be printed
// directly.
const char* KxGetFormatName(unsigned format) {
  if (format >= KxFormat::MAXFORMAT) {
    KxSystem::KxWarning("Stream format tag out of range %d", static_cast<int>(format));
    return "";
  }
  return kFormats[format].name;
}

bool KxIsReadableFormat(unsigned format) {
  return format < KxFormat::MAXFORMAT && kFormats[format].readable;
}

bool KxIsWriteableFormat(unsigned format) {
  return format < KxFormat::MAXFORMAT && kFormats[format].writeable;
}

// A format that cannot be read has 0 in its row and gets KxFlavorDefault, as does a number out of
// range.
unsigned KxGetDefaultIFlavor(unsigned format) {
  if (format < KxFormat::MAXFORMAT && kFormats[format].iflavor) return kFormats[format].iflavor;
  return KxFlavorDefault;
}

unsigned KxGetDefaultOFlavor(unsigned format) {
  if (format < KxFormat::MAXFORMAT && kFormats[format].oflavor) return kFormats[format].oflavor;
  return KxFlavorDefault;
}

bool KxIsValidIFlavor(unsigned format, unsigned flavor) {
  if (!OneModelAtMost(flavor) || format == 0 || format >= KxFormat::MAXFORMAT) return false;
  unsigned low = flavor & KxFlavorSpecificMask;
  switch (format) {
    // Limits of this kind, one less than a power of two, admit every combination of the lowest
    // bits: 3 allows two bits, 15 four and 31 five. The equality tests below demand one exact
    // value instead.
    case 1: case 27: case 4: case 12: return low <= 3;
    case 2: case 8: case 17: return low <= 15;
    case 3: case 23: return true;
    case 7: case 22: return low <= 1;
    case 11: return low <= 31;
    case 15: return low == 0 || low == 0x80;
    case 18: return low == 1;
    case 24: return low == 0x1FF;
    case 26: return low <= 0x7F;
    case 10: case 21: return false;
    default: return low == 0;  // 5, 6, 9, 13, 14, 16, 19, 20, 25
  }
}

bool KxIsValidOFlavor(unsigned format, unsigned flavor) {
  if (format == 0 || format == 17 || format == 19 || format >= KxFormat::MAXFORMAT) return false;
  if (!OneModelAtMost(flavor)) return false;
  // Only the default bit is removed, so model bits stay in rest. The upper limits below, such as
  // rest < 0x4000, therefore refuse an explicit model like 0x8000, while a mask such as 0x3F00
  // ignores it.
  unsigned rest = flavor & ~KxFlavorDefault;
  switch (format) {
    case 1: case 5: case 6: case 9: case 27: return (rest & 0x2000) == 0;
    // At least one bit of 0x70 must be set: the default 0x4117 passes through its 0x10, but 0x4000
    // alone is refused.
    case 2: case 8: return (rest & 0x70) != 0;
    case 3: return rest < 0x4000;
    case 4: case 20: case 21: return (rest & 0x3F00) == 0;
    case 7: return (rest & 0x3FC0) == 0;
    case 10: case 18: case 15: return rest <= 1;
    case 11:
      // Bits 0x4 and 0x8 may each be set, but not both. This is the one refusal here that warns;
      // the others just return false.
      if ((rest & 0xC) == 0xC) {
        KxSystem::KxWarning(
            "KxOFlavor::XYZ::SinglePrecision and KxOFlavor::XYZ::DoublePrecision are mutually "
            "exclusive options");
        return false;
      }
      return rest < 16;
    case 12: case 14: case 25: return rest == 0;
    case 13: return rest <= 3;
    case 16: case 24: return (rest & 0x3FFF) == 0;
    case 22: return rest == 1;
    case 23: return true;
    case 26: return (rest & 0x3FFE) == 0;
    default: return false;
  }
}

// The arguments defaultModel, ringLimit and iterate count only when flavor names no single model.
// A named model brings its own fixed values, such as ring limit 6 with iteration for MMFF.
bool KxApplyFlavorAromaticity(KxMolBase& mol, unsigned flavor, unsigned defaultModel, bool flag,
                              unsigned ringLimit, bool iterate) {
  // This has to come before the aromaticity call. Without the default bit no rings are perceived
  // here, and the molecule goes on as the caller left it.
  if (flavor & KxFlavorDefault) KxPerceiveRings(mol);
  switch (flavor & KxFlavorAromaticityMask) {
    case 0x8000: return KxAssignAromaticFlags(mol, KxAromaticityMDL, flag, 0, false);
    case 0x10000: return KxAssignAromaticFlags(mol, KxAromaticityMMFF, flag, 6, true);
    case 0x20000: return KxAssignAromaticFlags(mol, KxAromaticityTripos, flag, 0, false);
    case 0x40000: return KxAssignAromaticFlags(mol, KxAromaticityCorvane, flag, 0, false);
    case 0x80000: return KxAssignAromaticFlags(mol, KxAromaticityDaylight, flag, 0, false);
    default: return KxAssignAromaticFlags(mol, defaultModel, flag, ringLimit, iterate);
  }
}

}  // namespace KxChem
