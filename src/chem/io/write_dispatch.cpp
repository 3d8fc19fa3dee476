/*
 * Writes a molecule to an output stream in the stream's format and reports the outcome as a status
 * code. Molecules with conformers are sorted by format: some formats write the active conformer,
 * some write every conformer in turn, and the binary and JSON formats take the whole molecule at
 * once. The conformer loops call back into KxWriteMoleculeByFormat, the entry for a single
 * molecule. Preparing a molecule for a format may change it, so a const molecule is copied first
 * unless its writer can work from it directly. The public write calls run inside a guard that
 * turns a memory shortage into the failure of that one molecule.
 */
#include "chem/io/write_dispatch.h"

#include <memory>
#include <new>
#include <ostream>
#include <string>

#include "chem/io/format.h"
#include "chem/io/mcmol_write_state.h"
#include "chem/io/mol_stream.h"
#include "chem/io/mol_writer_registry.h"
#include "chem/io/notation_writers.h"
#include "chem/io/sd_data_items.h"
#include "chem/io/write_preparation.h"
#include "chem/io/write_status.h"
#include "chem/model/conf_base.h"
#include "chem/model/coord_dimension.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mcmol_sd_data.h"
#include "chem/model/mol_factory.h"
#include "chem/model/mol_formula.h"
#include "chem/perception/chirality.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_atom_order.h"
#include "chem/perception/residue_perception.h"
#include "platform/thread_memo.h"
#include "system/allocation_shortfall.h"
#include "system/base_data.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/tag_data.h"
#include "system/tag_registry.h"

namespace KxChem {

using KxSystem::KxIter;
using KxSystem::KxWarning;

namespace {

constexpr const char* kContext = "KxWriteMolecule";
// The first count refused: 99999 atoms pass, 100000 do not.
constexpr unsigned kPDBAtomLimit = 100000;
// XYZPrecision tests this bit and sets the next one. The mask 0xB put on the flags for the XYZ
// writer drops 0x4 and lets 0x8 through.
constexpr unsigned kXYZSinglePrecision = 0x4;
constexpr unsigned kXYZDoublePrecision = 0x8;

// A stream that failed may still be a gzip member already under way, whose end is yet to come.
bool IsUsable(kxmolostream& out) {
  if (out) return true;
  // A failed stream still at position 0 is refused. HasStream is asked before GetStream, so the
  // position is read just where there is a stream.
  return out.GetGzip() && out.HasStream() && out.GetStream().tell() > 0;
}

bool IsDoubleStorage(int kind) { return kind == 2 || kind == 3; }

// Maps the writer's bool to a status. The flavor is passed on as it comes, so callers mask out the
// bits their writer should not see.
unsigned CallWriter(unsigned format, kxmolostream& out, KxMolBase& mol, unsigned flavor) {
  KxMolWriter writer = KxGetMolWriter(format);
  if (!writer) return KxWarnNoWriter(format);
  return writer(out, mol, flavor) ? KxWriteStatus::Written : KxWriteStatus::StreamFailed;
}

// A step with nothing registered is skipped without a warning, unlike a missing writer, which
// gives a status of its own.
void RunStep(KxWriteStep step, KxMolBase& mol) {
  if (KxMolStep fn = KxGetWriteStep(step)) fn(mol);
}

// Writes the text and a line end; false when the stream failed.
bool WriteLine(kxmolostream& out, const std::string& text) {
  out.GetStream() << text;
  out << std::endl;
  // Read after the line end, so a failure of either write counts.
  return static_cast<bool>(out);
}

unsigned WriteFormula(kxmolostream& out, KxMolBase& mol, unsigned flavor) {
  std::string line = KxGetMolecularFormula(mol, false);
  const std::string title = mol.GetTitle();
  // An empty title adds no trailing space. With bit 0x1 set, the formula text C6H6 and the title
  // benzene give "C6H6 benzene".
  if ((flavor & 0x1) && !title.empty()) line += " " + title;
  return WriteLine(out, line) ? KxWriteStatus::Written : KxWriteStatus::StreamFailed;
}

unsigned WriteNotationLine(kxmolostream& out, unsigned format, KxMolBase& mol, unsigned flavor) {
  std::string text;
  unsigned status = format == KxFormat::INCHI ? KxWriteInChIFile(text, mol, flavor, kContext)
                                              : KxWriteInChIKeyFile(text, mol, flavor, kContext);
  // The text is built apart from the stream, so a refusal here leaves no partial line behind.
  if (status != KxWriteStatus::Written) return status;
  // The line stays, empty, so that lines keep following the molecules; the molecule was not
  // written all the same.
  const bool refused = text.empty() && mol.NumAtoms() != 0;
  // WriteLine stands first so that the empty line goes out for a refused molecule too; with the
  // operands the other way round, && would skip it. A molecule without atoms may give an empty
  // text and still count as Written.
  return WriteLine(out, text) && !refused ? KxWriteStatus::Written : KxWriteStatus::StreamFailed;
}

unsigned WriteSLN(kxmolostream& out, KxMolBase& mol, unsigned flavor) {
  KxNotationWriter sln = KxGetNotationWriter(KxFormat::SLN);
  // Asked before the aromaticity is applied, so that a missing writer leaves the molecule as it
  // was.
  if (!sln.text) return KxWarnNoWriter(KxFormat::SLN);
  KxApplyFlavorAromaticity(mol, flavor, 3, true, 0, false);
  return WriteLine(out, sln.text(mol, 16)) ? KxWriteStatus::Written : KxWriteStatus::StreamFailed;
}

// Bits 0x1 to 0x8 pick preparation steps here, and just 0x10 and 0x20 reach the writer. A flavor
// of 0x1F runs all four steps, the reordering on condition that the molecule has residues, and
// hands 0x10 on.
unsigned WriteMOL2(kxmolostream& out, unsigned format, KxMolBase& mol, unsigned flavor) {
  if (!KxGetMolWriter(format)) return KxWarnNoWriter(format);
  KxApplyFlavorAromaticity(mol, flavor, 3, true, 0, false);
  if ((flavor & 0x8) && KxHasResidues(mol)) RunStep(KxWriteStep::TriposOrderAtomsByResidue, mol);
  if (flavor & 0x1) RunStep(KxWriteStep::TriposAtomTypes, mol);
  if (flavor & 0x2) RunStep(KxWriteStep::TriposBondTypes, mol);
  if (flavor & 0x4) RunStep(KxWriteStep::TriposAtomNames, mol);
  return CallWriter(format, out, mol, flavor & 0x30);
}

// The default flavour perceives residues or puts the atoms in residue order; any other word
// picks the preparation bit by bit and hands its low bits to the writer.
unsigned PDBWriterFlags(KxMolBase& mol, unsigned flavor) {
  const bool is3D = mol.GetDimension() == 3;
  // Bits outside KxFlavorSpecificMask do not count here, so a word that differs from the default
  // in those alone is still treated as the default.
  if ((flavor & KxFlavorSpecificMask) == 0x2744) {
    if (!KxHasResidues(mol))
      KxPerceiveResidues(mol, 0xFFF);
    else
      KxPDBOrderAtoms(mol);
    // The default hands over the whole word, not its low ten bits as below; a molecule that is not
    // 3D gets bits 0x1 and 0x2 as well.
    return is3D ? 0x2744 : 0x2747;
  }
  // Perceiving wins over clearing: with both 0x400 and 0x800 set, the residue information is kept.
  if (flavor & 0x400) {
    if (!KxHasResidues(mol)) KxPerceiveResidues(mol, 0xFFF);
  } else if (flavor & 0x800) {
    KxClearResidueInfo(mol);
  }
  // Runs after the residues have been perceived or cleared, so the order follows the residue
  // information that will be written.
  if (flavor & 0x2000) KxPDBOrderAtoms(mol);
  // Low bits of zero mean that the caller chose none, and the dimension decides. On a 3D molecule
  // 0x2000 orders the atoms and gives 0x144, while 0x2003 orders them and gives 0x3.
  if (flavor & 0x3FF) return flavor & 0x3FF;
  return is3D ? 0x144 : 0x3;
}

unsigned WritePDB(kxmolostream& out, KxMolBase& mol, unsigned flavor) {
  KxMolWriter writer = KxGetMolWriter(KxFormat::PDB);
  if (!writer) return KxWarnNoWriter(KxFormat::PDB);
  unsigned flags = PDBWriterFlags(mol, flavor);
  // Not sent through CallWriter, because a failed PDB write has a status of its own.
  return writer(out, mol, flags) ? KxWriteStatus::Written : KxWriteStatus::PDBWriterFailed;
}

unsigned WriteCDX(kxmolostream& out, KxMolBase& mol, unsigned flavor) {
  if (!KxGetMolWriter(KxFormat::CDX)) return KxWarnNoWriter(KxFormat::CDX);
  KxApplyFlavorAromaticity(mol, flavor, 2, true, 0, false);
  // Bit 0x1 asks for a 2D layout, which a molecule already in 2D does not need. The warning is for
  // a molecule whose dimension is neither 2 nor 3 although KxCountNonZeroCoordAxes finds
  // coordinates in it.
  if ((flavor & 0x1) && mol.GetDimension() != 2) {
    if (mol.GetDimension() != 3 && KxCountNonZeroCoordAxes(mol) != 0) KxWarning("%s", KxZeroDimensionLayoutWarning);
    KxPrepare2DForWrite(mol, flavor & 0x2, false);
  }
  KxPerceiveChirality(mol, false);
  // The flavor has done its work in the preparation above, so the writer gets 0.
  return CallWriter(KxFormat::CDX, out, mol, 0);
}

// Prepares the molecule in the same way as WriteJSONMolecule, which serves molecules with
// conformers; a change made to one of them alone would let the two kinds of output drift apart.
unsigned WriteJSON(kxmolostream& out, KxMolBase& mol, unsigned flavor) {
  if (!KxGetMolWriter(KxFormat::JSON)) return KxWarnNoWriter(KxFormat::JSON);
  KxApplyFlavorAromaticity(mol, flavor, 2, true, 0, false);
  KxPerceiveChirality(mol, false);
  KxStereoFrom3DForWrite(mol, false, kContext);
  return CallWriter(KxFormat::JSON, out, mol, flavor);
}

// Makes the same choice as the default PDB flavor, but whatever the flavor says: residues are
// perceived where there are none, and otherwise the atoms are put in residue order.
unsigned WriteMMCIF(kxmolostream& out, KxMolBase& mol, unsigned flavor) {
  if (!KxGetMolWriter(KxFormat::MMCIF)) return KxWarnNoWriter(KxFormat::MMCIF);
  if (!KxHasResidues(mol))
    KxPerceiveResidues(mol, 0xFFF);
  else
    KxPDBOrderAtoms(mol);
  return CallWriter(KxFormat::MMCIF, out, mol, flavor);
}

// Takes the base type, so the object can be a single molecule or one with conformers. Rotor-offset
// data are not converted here; WriteConstMCMolecule compares their storage kind before it calls.
unsigned WriteBinaryRecord(kxmolostream& out, const KxSystem::KxBase& object) {
  KxBinaryRecordWriter binary = KxGetBinaryRecordWriter();
  if (!binary.writeObject) return KxWarnNoWriter(out.GetFormat());
  return binary.writeObject(out, object) ? KxWriteStatus::Written : KxWriteStatus::StreamFailed;
}

unsigned WriteByFormat(kxmolostream& out, unsigned format, KxMolBase& mol) {
  const unsigned flavor = out.GetFlavor(format);
  switch (format) {
    case KxFormat::SMI: case KxFormat::USM: case KxFormat::ISM: case KxFormat::CAN:
      return KxWriteSmilesFile(out, mol, flavor, kContext);
    case KxFormat::CXSMILES:
      return KxWriteCXSmilesFile(out, mol, flavor, kContext);
    case KxFormat::MDL:
      return KxWriteMDLMolecule(out, mol, flavor);
    case KxFormat::SDF: {
      unsigned status = KxWriteMDLMolecule(out, mol, flavor);
      // Data items follow a molfile that was written; another status is handed back unchanged. The
      // answer may be BlankLineRemoved, which single-molecule callers see and the conformer loops
      // turn into Written.
      return status == KxWriteStatus::Written ? KxWriteSDDataItems(out, mol) : status;
    }
    case KxFormat::PDB:
      return WritePDB(out, mol, flavor);
    case KxFormat::MOL2: case KxFormat::MOL2H:
      return WriteMOL2(out, format, mol, flavor);
    case KxFormat::MF:
      return WriteFormula(out, mol, flavor);
    case KxFormat::XYZ:
      return CallWriter(format, out, mol, flavor & 0xB);
    case KxFormat::FASTA:
      if (!KxGetMolWriter(format)) return KxWarnNoWriter(format);
      if (!KxHasResidues(mol)) KxPerceiveResidues(mol, 0);
      return CallWriter(format, out, mol, 0);
    case KxFormat::MOPAC:
      return CallWriter(format, out, mol, flavor & 0x3);
    case KxFormat::KXB: case KxFormat::KXZ:
      return WriteBinaryRecord(out, mol);
    case KxFormat::MMOD:
      if (!KxGetMolWriter(format)) return KxWarnNoWriter(format);
      if (!KxHasResidues(mol)) KxPerceiveResidues(mol, 0);
      if (flavor & 0x1) RunStep(KxWriteStep::MacroModelAtomTypes, mol);
      return CallWriter(format, out, mol, 0);
    case KxFormat::SLN:
      return WriteSLN(out, mol, flavor);
    case KxFormat::CDX:
      return WriteCDX(out, mol, flavor);
    case KxFormat::INCHI: case KxFormat::INCHIKEY:
      return WriteNotationLine(out, format, mol, flavor);
    case KxFormat::CSV:
      return CallWriter(format, out, mol, flavor);
    case KxFormat::JSON:
      return WriteJSON(out, mol, flavor);
    case KxFormat::CIF:
      // The stream keeps a flavor for each format, so a molecule with residues is written as CIF
      // under the settings made for MMCIF.
      return CallWriter(format, out, mol, KxHasResidues(mol) ? out.GetFlavor(KxFormat::MMCIF) : flavor);
    case KxFormat::MMCIF:
      return WriteMMCIF(out, mol, flavor);
    default:
      // Reached by a format that passed KxIsWriteableFormat but has no case above; no warning is
      // given here.
      return KxWriteStatus::NotWritable;
  }
}

// 16 tells that something was written without its blank lines: the write succeeded.
unsigned AsWritten(unsigned status) {
  // The conformer loops run on while the status is Written, so without this they would stop after
  // the first conformer that had a blank line removed.
  return status == KxWriteStatus::BlankLineRemoved ? KxWriteStatus::Written : status;
}

// Serves the formats that get one entry for the molecule rather than one for each conformer. The
// caller must have made a conformer active; having conformers is not enough.
unsigned WriteActiveConformer(kxmolostream& out, KxMCMolBase& mol) {
  KxConfBase* active = mol.GetActive();
  if (!active) {
    KxWarning("Unable to write an KxMCMolBase without an active conformer specified.");
    return KxWriteStatus::NoActiveConformer;
  }
  KxMCMolWriteState state(mol);
  state.Prepare(*active);
  unsigned status = KxWriteMoleculeByFormat(out, mol);
  // Also reached when the write runs out of memory, since KxWriteMoleculeByFormat answers that
  // with a status instead of throwing.
  state.Restore();
  return AsWritten(status);
}

// The molecule's own SD data, to which each conformer's are added for its write: put back after
// each, and by the destructor when a failed allocation ends the write in between.
class OwnSDData {
 public:
  // Copies the SD data as they stand, so it must be built before the first Add.
  explicit OwnSDData(KxMCMolBase& mol) : m_mol(mol) { KxCopyTagDataPairs(m_own, mol, KxGetSDDataTag()); }
  ~OwnSDData() {
    if (!m_added) return;
    try {
      PutBack();
    } catch (const std::bad_alloc&) {
      // The molecule keeps the conformer's items too: a destructor must not throw.
    }
  }
  OwnSDData(const OwnSDData&) = delete;
  OwnSDData& operator=(const OwnSDData&) = delete;

  void Add(const KxConfBase& conf) {
    // Set before the copy, so that the destructor also undoes a copy that threw halfway.
    m_added = true;
    KxCopySDData(m_mol, conf);
  }
  void PutBack() {
    KxClearSDData(static_cast<KxSystem::KxBase&>(m_mol));
    KxCopyTagDataPairs(m_mol, m_own, KxGetSDDataTag());
    // Cleared last: when the copy back throws, the flag is still set and the destructor tries once
    // more from m_own.
    m_added = false;
  }

 private:
  KxMCMolBase& m_mol;
  KxTagData m_own;
  bool m_added = false;
};

// The SD data to write with each conformer are the molecule's own, then the conformer's.
unsigned WriteConformersWithSDData(kxmolostream& out, KxMCMolBase& mol) {
  OwnSDData own(mol);
  KxMCMolWriteState state(mol);
  unsigned status = KxWriteStatus::Written;
  // Stops at the first conformer that fails; the records before it stay in the output.
  for (KxIter<KxConfBase> it(mol.GetConfs()); it && status == KxWriteStatus::Written; ++it) {
    state.Prepare(**it);
    own.Add(**it);
    status = AsWritten(KxWriteMoleculeByFormat(out, mol));
    // Needed before the next conformer. With an item A on the molecule, B on the first conformer
    // and C on the second, the records hold A, B and then A, C; without this the second would hold
    // A, B, C.
    own.PutBack();
  }
  state.Restore();
  return status;
}

// Keeps the stream's XYZ flavour and, unless single precision is asked for, adds double
// precision for molecules whose conformers keep doubles; the destructor puts the flavour back.
class XYZPrecision {
 public:
  XYZPrecision(kxmolostream& out, const KxMCMolBase& mol) : m_out(out), m_flavor(out.GetFlavor(KxFormat::XYZ)) {
    // Does nothing for other formats, so callers need not test for XYZ. With double storage,
    // flavor 0x1 becomes 0x9 for the write, while 0x5 stays because it asks for single precision.
    // m_changed takes SetFlavor's answer, so a refused change is not undone later.
    if (out.GetFormat() == KxFormat::XYZ && !(m_flavor & kXYZSinglePrecision) &&
        IsDoubleStorage(mol.GetConfStorageType()))
      m_changed = out.SetFlavor(KxFormat::XYZ, m_flavor | kXYZDoublePrecision);
  }
  ~XYZPrecision() {
    if (m_changed) m_out.SetFlavor(KxFormat::XYZ, m_flavor);
  }
  XYZPrecision(const XYZPrecision&) = delete;
  XYZPrecision& operator=(const XYZPrecision&) = delete;

 private:
  kxmolostream& m_out;
  unsigned m_flavor;
  bool m_changed = false;
};

unsigned WriteEachConformer(kxmolostream& out, KxMCMolBase& mol) {
  const unsigned format = out.GetFormat();
  // Refused before anything is written, so no file holds a PDB entry its readers would misread.
  unsigned status = KxCheckPDBAtomLimit(format, mol, KxWriteStatus::Written);
  if (status != KxWriteStatus::Written) return status;
  // The change has to be made on the stream itself, because WriteByFormat reads the flavor from
  // there again for each conformer.
  XYZPrecision precision(out, mol);
  KxMCMolWriteState state(mol);
  for (KxIter<KxConfBase> it(mol.GetConfs()); it && status == KxWriteStatus::Written; ++it) {
    state.Prepare(**it);
    status = AsWritten(KxWriteMoleculeByFormat(out, mol));
  }
  state.Restore();
  return status;
}

// The entry replaced while rotor-offset data are written in the conformers' storage kind.
class RotorDataSwap {
 public:
  explicit RotorDataSwap(KxMCMolBase& mol) : m_mol(mol) {}
  ~RotorDataSwap() {
    if (!m_saved) return;
    // Also runs while a failed allocation of the write unwinds, when a second failure thrown out
    // of here would end the process.
    try {
      // The converted entry goes before the saved one is added, so that the two do not end up side
      // by side under the tag.
      m_mol.DeleteData(RotorTag());
      m_mol.AddData(*m_saved);
    } catch (const std::bad_alloc&) {
      KxSystem::KxWarning("Not enough memory to restore the rotor data of molecule \"%s\" after writing it",
                          m_mol.GetTitle());
    }
  }
  RotorDataSwap(const RotorDataSwap&) = delete;
  RotorDataSwap& operator=(const RotorDataSwap&) = delete;

  // False when the molecule's rotor-offset data cannot be used.
  bool Prepare(const KxBinaryRecordWriter& binary) {
    // Without this hook nothing is known about rotor data, and the molecule is written as it is.
    if (!binary.rotorStorageKind) return true;
    const int kind = binary.rotorStorageKind(m_mol);
    if (kind < 0) return false;
    const int confKind = m_mol.GetConfStorageType();
    // Kind 0 and a kind equal to the conformers' need no conversion. Rotor data of kind 2 beside
    // conformers of kind 1 go on to the lines below and are stored again as kind 1.
    if (kind == 0 || kind == confKind || !binary.storeRotorData) return true;
    // Copied before the conversion, which works on the molecule itself; afterwards the original
    // values could no longer be saved.
    if (KxSystem::KxBaseData* entry = m_mol.FindEntry(RotorTag())) m_saved.reset(entry->CreateCopy());
    return binary.storeRotorData(m_mol, confKind);
  }

  static unsigned RotorTag() {
    // A function-local static, so the tag is looked up once, on first use.
    static const unsigned tag = KxSystem::KxGetTag("KxMCMolRotorCart");
    return tag;
  }

 private:
  KxMCMolBase& m_mol;
  std::unique_ptr<KxSystem::KxBaseData> m_saved;
};

unsigned WriteBinaryMolecule(kxmolostream& out, KxMCMolBase& mol) {
  KxBinaryRecordWriter binary = KxGetBinaryRecordWriter();
  if (!binary.writeObject) return KxWarnNoWriter(out.GetFormat());
  // Lives until the function returns, so the saved entry is put back after the write, whether that
  // succeeds, fails or throws.
  RotorDataSwap rotor(mol);
  if (!rotor.Prepare(binary)) return KxWriteStatus::StreamFailed;
  return binary.writeObject(out, mol) ? KxWriteStatus::Written : KxWriteStatus::StreamFailed;
}

unsigned WriteJSONMolecule(kxmolostream& out, KxMCMolBase& mol) {
  // One call of this writer takes the whole molecule, so there is no conformer loop and no
  // KxMCMolWriteState. It is looked up before the preparation, which works on the caller's
  // molecule.
  KxMCMolWriter writer = KxGetMCMolWriter(KxFormat::JSON);
  if (!writer) return KxWarnNoWriter(KxFormat::JSON);
  const unsigned flavor = out.GetFlavor(KxFormat::JSON);
  KxApplyFlavorAromaticity(mol, flavor, 2, true, 0, false);
  KxPerceiveChirality(mol, false);
  KxStereoFrom3DForWrite(mol, false, kContext);
  return writer(out, mol, flavor) ? KxWriteStatus::Written : KxWriteStatus::StreamFailed;
}

// Every conformer of the molecule, by copy, in float coordinates.
std::unique_ptr<KxMCMolBase> FloatCopy(const KxMCMolBase& mol) {
  std::unique_ptr<KxMCMolBase> copy(KxCreateMCMol(1));
  copy->CopyMolWithMaps(mol, nullptr, nullptr);
  // The cast picks the assignment that KxBase declares, for the data held at that level; the atoms
  // and conformers came with the call above.
  static_cast<KxSystem::KxBase&>(*copy) = mol;
  return copy;
}

unsigned WriteConstXYZ(kxmolostream& out, const KxMCMolBase& mol) {
  KxMolWriter writer = KxGetMolWriter(KxFormat::XYZ);
  if (!writer) return KxWarnNoWriter(KxFormat::XYZ);
  XYZPrecision precision(out, mol);
  // Read after precision is built, or the 0x8 it may have added would be missing and double
  // coordinates would go out without it.
  const unsigned flags = out.GetFlavor(KxFormat::XYZ) & 0xB;
  for (KxIter<KxConfBase> it(mol.GetConfs()); it; ++it) {
    // The XYZ writer only reads the molecule it is given.
    if (!writer(out, const_cast<KxConfBase&>(**it), flags)) return KxWriteStatus::StreamFailed;
  }
  return KxWriteStatus::Written;
}

// A molecule there is not memory enough to prepare or write fails alone, however large it is.
unsigned OutOfMemory(kxmolostream& out, const KxMolBase& mol) {
  // The warning may itself run out of memory. That is swallowed, since the status already reports
  // the failure and the callers are dealing with a shortage as it is.
  try {
    KxWarning("Not enough memory to write molecule \"%s\" in %s format: it is not written.", mol.GetTitle(),
              KxGetFormatName(out.GetFormat()));
  } catch (const std::bad_alloc&) {
  }
  return KxWriteStatus::StreamFailed;
}

// Guards nest: inside KxWriteMolecule each conformer's write has its own. A shortage there comes
// back as a status, which ends the loop and lets the molecule's state be restored.
template <class Write>
unsigned FailingAloneForMemory(kxmolostream& out, const KxMolBase& mol, Write write) {
  // Notes shortages that never surface as an exception. If a writer got an empty text for want of
  // memory and reported Written, Take() answers true and the result becomes StreamFailed.
  KxSystem::KxAllocationShortfallScope shortfalls;
  try {
    const unsigned status = write();
    // Code that met a failed allocation and went on with less (an empty line of text, say)
    // wrote less than the molecule, though it reported no failure of its own.
    if (!shortfalls.Take() || status != KxWriteStatus::Written) return status;
  } catch (const std::bad_alloc&) {
  }
  // Reached both from the catch and from a shortage found after write() had returned.
  const unsigned status = OutOfMemory(out, mol);
  // The failure reported covers whatever else fell short in the write and its report.
  shortfalls.Take();
  return status;
}

unsigned WriteOneMolecule(kxmolostream& out, KxMolBase& mol) {
  if (!IsUsable(out)) return KxWriteStatus::StreamFailed;
  const unsigned format = out.GetFormat();
  // Comes before KxIsWriteableFormat, so that function is asked about numbers within the range of
  // formats.
  if (format >= KxFormat::MAXFORMAT) {
    KxWarning("format (%d) is larger than KxFormat::MAXFORMAT", static_cast<int>(format));
    KxWarning("Output molecule format not correctly defined.");
    return KxWriteStatus::NotWritable;
  }
  if (!KxIsWriteableFormat(format)) {
    KxWarning("Output molecule format not correctly defined.");
    return KxWriteStatus::NotWritable;
  }
  // Tested before any byte goes out, so a molecule that is too large leaves no partial entry.
  unsigned status = KxCheckPDBAtomLimit(format, mol, KxWriteStatus::Written);
  if (status != KxWriteStatus::Written) return status;
  return WriteByFormat(out, format, mol);
}

unsigned WriteMCMolecule(kxmolostream& out, KxMCMolBase& mol) {
  if (!IsUsable(out)) return KxWriteStatus::StreamFailed;
  // The branches below can count on at least one conformer, though not on an active one.
  if (mol.NumConfs() == 0) {
    KxWarning("KxWriteMolecule() : unable to write KxMCMolBase without any conformers!");
    return KxWriteStatus::NoConformers;
  }
  const unsigned format = out.GetFormat();
  switch (format) {
    case KxFormat::SMI: case KxFormat::USM: case KxFormat::ISM: case KxFormat::CAN: case KxFormat::MF:
    case KxFormat::FASTA: case KxFormat::INCHI: case KxFormat::INCHIKEY: case KxFormat::CXSMILES:
      return WriteActiveConformer(out, mol);
    // For these formats the conformers' own SD data belong in the output, so they are merged in
    // for each write.
    case KxFormat::MDL: case KxFormat::SDF: case KxFormat::CSV:
      return WriteConformersWithSDData(out, mol);
    case KxFormat::KXB: case KxFormat::KXZ:
      return WriteBinaryMolecule(out, mol);
    case KxFormat::JSON:
      return WriteJSONMolecule(out, mol);
    case KxFormat::PDB: case KxFormat::MOL2: case KxFormat::MOL2H: case KxFormat::XYZ: case KxFormat::MOPAC:
    case KxFormat::MMOD: case KxFormat::SLN: case KxFormat::CDX: case KxFormat::CIF: case KxFormat::MMCIF:
      return WriteEachConformer(out, mol);
    default:
      KxWarning("Format %s was not writable", KxGetFormatName(format));
      return KxWriteStatus::NotWritable;
  }
}

// The caller's molecule must stay as it is, while preparing it for a format may change
// aromaticity, residues or atom order. The binary formats and XYZ can be written from it directly;
// the others work on a float copy.
unsigned WriteConstMCMolecule(kxmolostream& out, const KxMCMolBase& mol) {
  if (mol.NumConfs() == 0) {
    KxWarning("KxWriteConstMolecule() : unable to write KxMCMolBase without any conformers!");
    return KxWriteStatus::NoConformers;
  }
  const unsigned format = out.GetFormat();
  // KXZ holds the records of KXB: a float copy would narrow double-precision conformers.
  if (format == KxFormat::KXB || format == KxFormat::KXZ || format == KxFormat::XYZ) {
    // The direct writes below do not pass through WriteMCMolecule, which makes this test for the
    // copies.
    if (!IsUsable(out)) return KxWriteStatus::StreamFailed;
    KxBinaryRecordWriter binary = KxGetBinaryRecordWriter();
    if (format == KxFormat::XYZ) return WriteConstXYZ(out, mol);
    if (!binary.writeObject) return KxWarnNoWriter(format);
    const int kind = binary.rotorStorageKind ? binary.rotorStorageKind(mol) : 0;
    if (kind < 0) return KxWriteStatus::StreamFailed;
    // With no rotor data to convert, the const molecule is written without a copy.
    if (kind == 0 || kind == mol.GetConfStorageType()) return WriteBinaryRecord(out, mol);
    // Rotor-offset data kept in another storage kind are converted on a copy, which keeps the
    // conformers' own precision: the records would store a float copy's.
    std::unique_ptr<KxMCMolBase> copy(mol.CreateCopy());
    // Leads to WriteBinaryMolecule, where RotorDataSwap converts the rotor data of the copy and
    // leaves the caller's alone.
    return KxWriteMolecule(out, *copy);
  }
  std::unique_ptr<KxMCMolBase> copy = FloatCopy(mol);
  return KxWriteMolecule(out, *copy);
}

}  // namespace

// The status passed in is the answer when the limit does not apply, so callers can pass Written
// and test for anything else. A PDB molecule of 100000 atoms gives TooManyAtomsForPDB whatever was
// passed.
unsigned KxCheckPDBAtomLimit(unsigned format, const KxMolBase& mol, unsigned status) {
  if (format != KxFormat::PDB || mol.NumAtoms() < kPDBAtomLimit) return status;
  KxWarning("Molecule \"%s\" has too many atoms (%d) for PDB format.", mol.GetTitle(),
            static_cast<int>(mol.NumAtoms()));
  return KxWriteStatus::TooManyAtomsForPDB;
}

// Also the inner call of the conformer loops. It can answer BlankLineRemoved, so a caller that
// tests for Written alone would take such a write for a failure.
unsigned KxWriteMoleculeByFormat(kxmolostream& out, KxMolBase& mol) {
  return FailingAloneForMemory(out, mol, [&] { return WriteOneMolecule(out, mol); });
}

// Prepares and writes the caller's molecule itself; KxWriteConstMolecule is the call for one that
// must not change.
unsigned KxWriteMolecule(kxmolostream& out, KxMCMolBase& mol) {
  return FailingAloneForMemory(out, mol, [&] { return WriteMCMolecule(out, mol); });
}

unsigned KxWriteConstMolecule(kxmolostream& out, const KxMCMolBase& mol) {
  return FailingAloneForMemory(out, mol, [&] { return WriteConstMCMolecule(out, mol); });
}

// When the answer is false, out is empty, not partly filled.
bool KxWriteMoleculeToString(std::string& out, unsigned format, unsigned flavor, bool gzip,
                             const KxMCMolBase& mol) {
  out.clear();
  // A tag that serves as a template argument, for which a declaration is enough.
  struct StringWrites;
  // Declared before s, which may refer to the stream held here, so it must live until the function
  // returns.
  std::unique_ptr<kxmolostream> own;
  kxmolostream& s = KxPlatform::KxThreadObject<kxmolostream, StringWrites>(own).UpdateBinaryIOHandler();
  // The stream may be left from an earlier call, so it is closed before it gets a new format and
  // is opened again.
  s.close();
  // The format is set before its flavor and both before the opening; the first refusal ends the
  // call.
  if (!s.SetFormat(format) || !s.SetFlavor(format, flavor) || !s.openstring(gzip)) return false;
  if (KxWriteConstMolecule(s, mol) != KxWriteStatus::Written) return false;
  // The guard in KxWriteConstMolecule covers the write alone. Taking the text out needs memory
  // again, as much as the text is long, so a shortage here is caught and reported separately.
  try {
    // Flushed first, so that bytes still in a buffer are part of the text taken below.
    KxPlatform::kxflush(s.GetStream());
    out = s.GetString();
  } catch (const std::bad_alloc&) {
    out.clear();
    OutOfMemory(s, mol);
    return false;
  }
  return true;
}

}  // namespace KxChem
