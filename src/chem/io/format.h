// Molecule file formats: ids, names, extensions, readability and the flavour words of each.
#pragma once

#include <vector>

namespace KxChem {

class KxMolBase;

namespace KxFormat {
enum : unsigned {
  UNDEFINED = 0,
  SMI = 1,
  MDL = 2,
  PDB = 3,
  MOL2 = 4,
  USM = 5,
  ISM = 6,
  MOL2H = 7,
  SDF = 8,
  CAN = 9,
  MF = 10,
  XYZ = 11,
  FASTA = 12,
  MOPAC = 13,
  KXB = 14,
  MMOD = 15,
  SLN = 16,
  RDF = 17,
  CDX = 18,
  SKC = 19,
  INCHI = 20,
  INCHIKEY = 21,
  CSV = 22,
  JSON = 23,
  CIF = 24,
  KXZ = 25,
  MMCIF = 26,
  CXSMILES = 27,
  MAXFORMAT = 28
};
}  // namespace KxFormat

// Flavour bits shared by every format.
constexpr unsigned KxFlavorDefault = 0x4000;
constexpr unsigned KxFlavorSpecificMask = 0x3FFF;
constexpr unsigned KxFlavorAromaticityMask = 0xF8000;

// The extension of a path, ".gz" at the end not counting as one; null when there is none.
const char* KxGetFileExtension(const char* path);
bool KxHasGzipExtension(const char* path);
// A dot and an extension and nothing else (".sdf", ".sdf.gz"): the standard streams in that format.
bool KxIsBareExtension(const char* path);
// 0 for null or an unknown extension.
unsigned KxGetFileFormat(const char* extension);
// The extensions KxGetFileFormat knows, each with its format id, for messages and help texts;
// "pdb" stands for "pdb" and "pdb" followed by digits.
struct KxFileExtension {
  const char* word;
  unsigned format;
};
const std::vector<KxFileExtension>& KxGetFileExtensions();

const char* KxGetFormatName(unsigned format);
bool KxIsReadableFormat(unsigned format);
bool KxIsWriteableFormat(unsigned format);
unsigned KxGetDefaultIFlavor(unsigned format);
unsigned KxGetDefaultOFlavor(unsigned format);
bool KxIsValidIFlavor(unsigned format, unsigned flavor);
bool KxIsValidOFlavor(unsigned format, unsigned flavor);

// Ring perception for the default mark, then the aromaticity model the flavour names (or the
// caller's default when it names none or several).
bool KxApplyFlavorAromaticity(KxMolBase& mol, unsigned flavor, unsigned defaultModel, bool flag,
                              unsigned ringLimit, bool iterate);

}  // namespace KxChem
