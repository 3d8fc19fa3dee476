// The standard record set of KXB handlers and the feature mask that selects its parts
// (KxBinaryIOHandler::SetupDefaults and RegisterDefaults).
//
// A feature mask is the text form of a KxBitVector: "0000F87E" is the number 0xF87E, bit n of
// the mask bit n of the number. A bit at or beyond the vector's length is clear; bits 0, 4 to 6
// and those above 17 select nothing.
#pragma once

#include "chem/model/mcmol_base.h"
#include "kxb/collect_write_fxn.h"

namespace KxSystem {

class KxBinaryIOHandler;

// Bits 1 to 6 and 11 to 15: everything read, no integer atom or bond types written, the
// stripping torsion readers, float conformers never as coded torsions, plain multi-conformer
// records.
inline constexpr char kKXBDefaultFeatureMask[] = "0000F87E";

enum KxKXBFeatureBit : unsigned {
  // Read mask: the molecule, multi-conformer, conformer-data and expression readers; with the
  // grid bits, the grid readers.
  kKXBReadMolecules = 1,
  // Write mask: the molecule, multi-conformer, query-molecule and expression writers; with the
  // grid bits, the grid writers.
  kKXBWriteMolecules = 2,
  // Write mask, only with kKXBWriteMolecules: the "KxBase" writer, without which molecules and
  // grids are written without their generic data.
  kKXBWriteGenericData = 3,
  // Write mask: multi-conformer records gzip-compressed, unless kKXBZstdMCMol is set too.
  kKXBGzipMCMol = 7,
  // Read mask: torsion conformer readers that keep the rotor data; clear, they strip it.
  kKXBKeepRotorData = 8,
  // Write mask: the molecule writer writes "KxMolAtomIntType" and "KxMolBondIntType".
  kKXBAtomIntTypes = 9,
  kKXBBondIntTypes = 10,
  // Both masks: the regular grid kinds; the last writes fixed float multi-grids as
  // "KxFloatMultiGrid" records and has no reader of its own.
  kKXBIntGrids = 11,
  kKXBIntMultiGrids = 12,
  kKXBFloatGrids = 13,
  kKXBFloatMultiGrids = 14,
  kKXBFixedFloatMultiGrids = 15,
  // Write mask: float conformers may be written as "KxConfTorsionCompressed".
  kKXBCodedFloatTorsions = 16,
  // Write mask: multi-conformer records zstd-compressed; wins over kKXBGzipMCMol.
  kKXBZstdMCMol = 17,
};

// A new multi-conformer collect writer, owned by the caller: "zstdKxMCMolBase" (zstd) with
// zstd, else "zKxMCMolBase" (gz) with gzip, else the plain "KxMCMolBase"; float conformers may
// take the coded torsion form only with compressFloatTorsions.
KxCollectWriteFxn<KxChem::KxMCMolBase>* KxMakeMCMolWriter(bool gzip, bool zstd, bool compressFloatTorsions);

// The default initializer of the standard set: SetupDefaults(false, false). Always true.
bool KxDefaultKXBInitializer(KxBinaryIOHandler& handler);

}  // namespace KxSystem
