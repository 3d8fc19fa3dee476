// The tables through which the write dispatch reaches what higher layers build: the format
// writers by format id, the line-notation texts, and the typing, stereo-mark and binary-record
// steps it runs around them. Each layer fills its entries from its own file at start-up.
#pragma once

#include <cstdint>
#include <string>

namespace KxSystem {
class KxBase;
}

namespace KxChem {

class KxMolBase;
class KxMCMolBase;
class kxmolostream;

// Contract shared by every entry:
// - Registering returns the entry it replaces (null or empty when there was none); registering
//   a null or empty entry removes one. Entries are meant to be set once at start-up; the tables
//   are guarded by a mutex, so a late registration is safe, but a write running on another
//   thread may still see the old entry.
// - An entry must not keep the molecule or stream it is handed.
// - A writer or text entry that is missing makes the dispatch warn "No writer for the %s format
//   is built into this library." and give status 14; a missing step is skipped.

// ---- Format writers ----

// Writes one molecule (the active conformer's coordinates) to the stream; false when the
// molecule could not be written whole. The flavour argument is what the dispatch hands the
// format, so a format's file registers a small adapter over its writer:
//   2, 8   MDL, SDF       output flavour & 0xC0F (SD data items and "$$$$" are the dispatch's)
//   3      PDB            the writer flags of the PDB preparation (0x3FF at most)
//   4, 7   MOL2, MOL2H    output flavour & 0x30
//   11     XYZ            output flavour & 0xB (0x8: double precision)
//   12     FASTA          0 (the writer labels its records "Id")
//   13     MOPAC          output flavour & 0x3
//   15     MacroModel     0
//   18     CDX            0
//   22     CSV            the whole output flavour (the context text is "KxWriteMolecule")
//   23     JSON           the whole output flavour
//   24     CIF            the MMCIF (26) output flavour when the molecule has residue data,
//                         else the CIF output flavour
//   26     MMCIF          the whole output flavour
// The line notations (1, 5, 6, 9, 10, 16, 20, 21, 27) and the binary formats (14, 25) are not
// written through this table.
using KxMolWriter = bool (*)(kxmolostream& out, KxMolBase& mol, unsigned flavor);

KxMolWriter KxRegisterMolWriter(unsigned format, KxMolWriter writer);
KxMolWriter KxGetMolWriter(unsigned format);

// Warns "No writer for the %s format is built into this library." and gives status 14 (not
// writable): what the dispatch does where a writer or text entry is missing.
unsigned KxWarnNoWriter(unsigned format);

// The multi-conformer writer of a format that writes a molecule with all its conformers as one
// record: only JSON (23), handed the whole output flavour.
using KxMCMolWriter = bool (*)(kxmolostream& out, KxMCMolBase& mol, unsigned flavor);

KxMCMolWriter KxRegisterMCMolWriter(unsigned format, KxMCMolWriter writer);
KxMCMolWriter KxGetMCMolWriter(unsigned format);

// ---- Line-notation texts ----

// The text of one molecule, without title or line end; the empty text when none can be made.
// The dispatch has applied aromaticity and 3D stereo before the call. The flags are:
//   1, 5, 6, 9, 27  SMILES and CXSMILES   output flavour & 0x1FFF (the generator's bits)
//   16              SLN                   16
//   20, 21          InChI, InChIKey       the whole output flavour (the options are made from it)
// The InChI formats also answer, before the text is made, whether their options for a flavour
// ask for perceived chirality (perceiveStereo) and for stereo from 3D coordinates (stereo); the
// dispatch runs those preparations between the two calls. Other formats leave it null.
struct KxNotationWriter {
  std::string (*text)(KxMolBase& mol, unsigned flags) = nullptr;
  void (*stereoOptions)(unsigned flavor, bool& perceiveStereo, bool& stereo) = nullptr;
};

KxNotationWriter KxRegisterNotationWriter(unsigned format, KxNotationWriter writer);
KxNotationWriter KxGetNotationWriter(unsigned format);

// ---- Preparation steps of higher layers ----

// Steps the dispatch runs on the molecule before a writer, each skipped while missing.
enum class KxWriteStep : unsigned {
  TriposOrderAtomsByResidue,  // MOL2 flavour 0x8, molecules with residue data
  TriposAtomTypes,            // MOL2 flavour 0x1
  TriposBondTypes,            // MOL2 flavour 0x2
  TriposAtomNames,            // MOL2 flavour 0x4
  MacroModelAtomTypes,        // MacroModel flavour 0x1
  MDLPerceiveAtomParity,      // MDL and SD flavour 0x10: "MDLAtomParity" on atoms, "MDLParity"
  MDLPerceiveBondStereo,      // wedge and hash marks from 2D coordinates, after 2D preparation
  Count
};
using KxMolStep = void (*)(KxMolBase& mol);

KxMolStep KxRegisterWriteStep(KxWriteStep step, KxMolStep fn);
KxMolStep KxGetWriteStep(KxWriteStep step);

// ---- Binary records (KXB 14, KXZ 25) ----

// The binary format's part of writing, all through the output stream's record handler:
// - writeObject writes one object as one record: a multi-conformer molecule by the first typed
//   writer for multi-conformer molecules, any other molecule by the first one for graph
//   molecules, else by the default writer; false when nothing could be written.
// - rotorStorageKind tells about the molecule's rotor-offset data ("KxMCMolRotorCart"): 0 when
//   it has none, -1 when its reference converter is not valid, else the storage kind of the
//   converter's reference coordinates (as KxMCMolBase::GetConfStorageType counts them).
// - storeRotorData replaces the "KxMCMolRotorCart" entry by the converter's reference
//   coordinates kept in the given storage kind; the dispatch restores the old entry afterwards.
struct KxBinaryRecordWriter {
  bool (*writeObject)(kxmolostream& out, const KxSystem::KxBase& object) = nullptr;
  int (*rotorStorageKind)(const KxMCMolBase& mol) = nullptr;
  bool (*storeRotorData)(KxMCMolBase& mol, int storageKind) = nullptr;
};

KxBinaryRecordWriter KxRegisterBinaryRecordWriter(KxBinaryRecordWriter writer);
KxBinaryRecordWriter KxGetBinaryRecordWriter();

}  // namespace KxChem
