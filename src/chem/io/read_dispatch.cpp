#include "chem/io/read_dispatch.h"

#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "chem/io/format.h"
#include "chem/io/mdl_input_flavor.h"
#include "chem/io/mol_reader_registry.h"
#include "chem/io/mol_stream.h"
#include "chem/io/quiet_warnings.h"
#include "chem/model/conf_base.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/read_atom_fields.h"
#include "chem/perception/bond_orders_3d.h"
#include "chem/perception/connectivity.h"
#include "chem/perception/aromaticity.h"
#include "chem/perception/chirality.h"
#include "chem/perception/formal_charges.h"
#include "chem/perception/implicit_hydrogens.h"
#include "chem/perception/link_bonds.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/rings.h"
#include "chem/perception/secondary_structure.h"
#include "platform/thread_memo.h"
#include "system/allocation_shortfall.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/tag_data.h"

namespace KxChem {

using KxSystem::KxIter;
using KxSystem::KxWarning;

namespace {

// Which post-read perception steps a flavour asks for, by the bit of each step.
struct PerceptionBits {
  unsigned connectivity, rings, bondOrders, hydrogens, charges, secondary;
};

constexpr PerceptionBits kPDBBits = {0x1000, 0x800, 0x400, 0x200, 0x100, 0x2000};
constexpr PerceptionBits kSmallBits = {0x10, 0x8, 0x4, 0x2, 0x1, 0x20};

void RunPerception(KxMolBase& mol, unsigned flavor, const PerceptionBits& bits) {
  if (flavor & bits.connectivity) KxDetermineConnectivity(mol, true);
  if (flavor & bits.rings) KxPerceiveRings(mol);
  if (flavor & bits.bondOrders) KxAssignBondOrdersFrom3D(mol);
  if (flavor & bits.hydrogens) KxAssignImplicitHydrogens(mol);
  if (flavor & bits.charges) KxAssignFormalCharges(mol);
  if (flavor & bits.secondary) KxPerceiveSecondaryStructure(mol, true);
}

bool CallReader(unsigned format, kxmolistream& in, KxMolBase& mol, unsigned flavor) {
  KxMolReader reader = KxGetMolReader(format);
  if (!reader) return KxWarnNoReader(format);
  try {
    return reader(in, mol, flavor);
  } catch (const std::bad_alloc&) {
    // The reader stopped somewhere inside its record, where no record is known to start.
    in.EndSource();
    throw;
  }
}

// Clears the molecule a read ran out of memory on, which gives its room back before the record
// (at the position, named by the molecule's title when it had one) is reported.
void FailForMemory(kxmolistream& in, KxMolBase& mol, int64_t at) {
  std::string title;
  try {
    title = mol.GetTitle();
  } catch (const std::bad_alloc&) {
  }
  mol.Clear();
  in.CountError();
  try {
    in.ReportOutOfMemory(title, at);
  } catch (const std::bad_alloc&) {
  }
}

bool ReadNotationLine(kxmolistream& in, KxMolBase& mol, unsigned flavor, unsigned parserFormat) {
  std::string line;
  if (!in.GetRecordLine(line)) return false;
  if (line.empty() || line[0] == '#' || line[0] == ' ' || line[0] == '\t') return false;
  KxLineParser parser = KxGetLineParser(parserFormat);
  if (!parser) return KxWarnNoReader(parserFormat);
  return parser(mol, line, flavor);
}

// Whether a read in the format can reach a reader; formats the dispatch refuses itself count
// as having one, so that their own message stands.
bool HasReader(unsigned format) {
  switch (format) {
    case KxFormat::SMI: case KxFormat::USM: case KxFormat::ISM: case KxFormat::CAN:
      return KxGetLineParser(KxFormat::SMI) != nullptr;
    case KxFormat::CXSMILES: case KxFormat::INCHI:
      return KxGetLineParser(format) != nullptr;
    case KxFormat::UNDEFINED: case KxFormat::MF: case KxFormat::MOPAC: case KxFormat::SLN:
    case KxFormat::INCHIKEY:
      return true;
    default:
      return format >= KxFormat::MAXFORMAT || KxGetMolReader(format) != nullptr;
  }
}

bool IsKeepEmpty(kxmolistream& in) {
  unsigned f = in.GetFormat();
  return (f == KxFormat::MDL || f == KxFormat::SDF || f == KxFormat::RDF) &&
         (in.GetFlavor(f) & KxIFlavor::MDL::ReadEmpty);
}

// Makes mol the molecule of a cache entry that a combine can take.
void CompareCached(KxConfTestBase& test, KxMolBase* cached) {
  if (cached && cached->IsA(KxMCMolBase::KxClassId))
    test.CompareMols(static_cast<const KxMCMolBase&>(*cached), *cached);
}

bool IsClearedState(const KxMCMolBase& mol) { return mol.NumConfs() == 1 && !mol.HasAtoms(); }

}  // namespace

bool KxGroupConformers(kxmolistream& in, KxMCMolBase& mol) {
  KxConfTestBase& test = in.GetConfTest();
  unsigned format = in.GetFormat();
  if (!KxIsReadableFormat(format)) {
    KxWarning("Format %s was not readable.", KxGetFormatName(format));
    return false;
  }
  std::unique_ptr<KxMCMolBase> record;
  bool useCache = true;
  if (!IsClearedState(mol)) {
    KxWarning("Unexpected conformer already in molecule at check cache");
    useCache = false;
  }
  if (useCache && in.HasCachedMolecule()) {
    std::unique_ptr<KxMolBase> first(in.PopCachedMolecule());
    CompareCached(test, first.get());
    if (first) test.CombineMols(mol, *first);
    while (in.HasCachedMolecule() && test.CompareMols(mol, *in.PeekCachedMolecule())) {
      std::unique_ptr<KxMolBase> next(in.PopCachedMolecule());
      test.CombineMols(mol, *next);
    }
    if (in.HasCachedMolecule()) return true;
    record.reset(mol.CreateCopy());
  } else {
    record.reset(mol.CreateCopy());
    if (!KxReadMolecule(in, static_cast<KxMolBase&>(*record))) {
      mol.Clear();
      return false;
    }
    if (format == KxFormat::CIF || format == KxFormat::MMCIF) {
      test.CombineMols(mol, *record);
      while (KxMolBase* block = in.PopCachedMolecule()) {
        mol.NewConf(block);
        delete block;
      }
      KxMoveConfDataToMolecule(mol);
      return mol.HasAtoms();
    }
    test.CompareMols(*record, *record);
    test.CombineMols(mol, *record);
    record->Clear();
  }
  for (;;) {
    int64_t position = in.tell();
    if (!KxReadMolecule(in, static_cast<KxMolBase&>(*record))) break;
    if (!test.CompareMols(mol, *record)) {
      // Ahead of what its own read cached: the further conformers of a binary record.
      in.PushFrontCachedMolecule(record.release(), position);
      break;
    }
    test.CombineMols(mol, *record);
    record->Clear();
  }
  KxMoveConfDataToMolecule(mol);
  return true;
}

bool KxReadMoleculeByFormat(kxmolistream& in, KxMolBase& mol) {
  in.BeginRecord();
  unsigned format = in.GetFormat();
  unsigned flavor = in.GetFlavor(format < KxFormat::MAXFORMAT ? format : 0);
  switch (format) {
    case KxFormat::UNDEFINED:
      KxWarning("Input molecule format not correctly defined.");
      return false;
    case KxFormat::SMI: case KxFormat::USM: case KxFormat::ISM: case KxFormat::CAN:
      return KxReadSmilesFile(in, mol, flavor);
    case KxFormat::CXSMILES:
      return KxReadCXSmilesFile(in, mol, flavor);
    case KxFormat::INCHI:
      return KxReadInChIFile(in, mol);
    case KxFormat::MDL: case KxFormat::SDF: case KxFormat::RDF:
      return CallReader(format, in, mol, 0);
    case KxFormat::PDB:
      if (!CallReader(format, in, mol, flavor & 0xFF)) return false;
      RunPerception(mol, flavor, kPDBBits);
      return true;
    case KxFormat::MOL2:
      return CallReader(format, in, mol, flavor & 0x1);
    case KxFormat::MOL2H:
      return CallReader(format, in, mol, 1);
    case KxFormat::XYZ:
      if (!CallReader(format, in, mol, flavor)) return false;
      RunPerception(mol, flavor, {0x10, 0x8, 0x4, 0x2, 0x1, 0});
      return true;
    case KxFormat::FASTA:
      return CallReader(format, in, mol, flavor & 0x3);
    case KxFormat::KXB: case KxFormat::KXZ:
      return CallReader(format, in, mol, flavor);
    case KxFormat::MMOD:
      if (!CallReader(format, in, mol, flavor)) return false;
      if (flavor & 0x80) KxAssignFormalCharges(mol);
      return true;
    case KxFormat::CDX:
      if (!CallReader(format, in, mol, flavor)) return false;
      if (flavor & KxFlavorDefault) KxPerceiveRings(mol);
      return true;
    case KxFormat::SKC: case KxFormat::CSV:
      return CallReader(format, in, mol, flavor);
    case KxFormat::JSON:
      if (!CallReader(format, in, mol, flavor)) return false;
      KxPerceiveRings(mol);
      KxAssignAromaticFlags(mol, KxAromaticityCorvane, true, 0, false);
      KxPerceiveChirality(mol, false);
      return true;
    case KxFormat::CIF: case KxFormat::MMCIF: {
      bool ok = CallReader(format, in, mol, flavor);
      if (format == KxFormat::MMCIF || KxHasResidues(mol)) {
        RunPerception(mol, flavor, kSmallBits);
        KxClearMMCIFSpecBondFlags(mol);
        mol.Sweep();
      } else {
        RunPerception(mol, flavor, {0, 0x8, 0x4, 0x2, 0x1, 0});
      }
      return ok;
    }
    default:
      KxWarning("File format not supported for reading.");
      return false;
  }
}

namespace {

// The next molecule waiting in the read-ahead cache into mol; the empty ones before it are
// dropped unless empty molecules are kept. False when none is left, or when mol cannot take it
// (a conformer takes no other molecule's graph): it then stays waiting.
bool TakeCached(kxmolistream& in, KxMolBase& mol, bool keepEmpty) {
  while (const KxMolBase* cached = in.PeekCachedMolecule()) {
    const bool wanted = keepEmpty || cached->HasAtoms();
    if (wanted && !mol.Copy(*cached)) return false;
    delete in.PopCachedMolecule();
    if (wanted) return true;
  }
  return false;
}

// What every molecule a read hands out gets, whether the reader gave it or the read-ahead cache.
bool Finish(kxmolistream& in, KxMolBase& mol, unsigned format, bool keepEmpty) {
  if (format != KxFormat::KXB) KxApplyFlavorAromaticity(mol, in.GetFlavor(format), 2, true, 0, false);
  // Last, so that the columns a reader kept hold for the molecule as every step left it: of the
  // PDB flavours' perception only secondary structure edits residue records, in the one field
  // the columns leave out, and none renames or adds atoms.
  KxSealReadAtomFields(mol);
  return keepEmpty || mol.HasAtoms();
}

// at is kept at the position of the record being read.
bool ReadRecords(kxmolistream& in, KxMolBase& mol, int64_t& at) {
  bool keepEmpty = IsKeepEmpty(in);
  unsigned format = in.GetFormat();
  // The CIF reader hands out its own cached models, so that they get the perception too.
  const bool servesCache = format != KxFormat::CIF && format != KxFormat::MMCIF;
  for (;;) {
    at = in.tell();
    // A record that gave nothing of its own can leave further molecules waiting, as a KXB
    // record of several conformers does. They go first: while any wait, the stream tells their
    // position, and the reader would be called on at the end of the input for ever.
    if (servesCache && TakeCached(in, mol, keepEmpty)) return Finish(in, mol, format, keepEmpty);
    if (servesCache && in.HasCachedMolecule()) {
      mol.Clear();
      return false;
    }
    // Given up after a reader ran out of memory inside a record.
    if (in.SourceEnded()) {
      mol.Clear();
      return false;
    }
    if (!HasReader(format)) {
      // Said once, and nothing is consumed: every record would fail the same way.
      if (!in.Exhausted()) in.ReportMissingReader();
      mol.Clear();
      return false;
    }
    mol.Clear();
    int64_t before = at = in.tell();
    bool ok;
    {
      KxQuietWarnings quiet(in.RecordReportsCapped());
      ok = KxReadMoleculeByFormat(in, mol);
    }
    if (in.ReportDamage()) {
      in.CountError();
      mol.Clear();
      return false;
    }
    bool exhausted = in.Exhausted();
    if (!ok && ((!exhausted && format != 0) || mol.HasAtoms())) {
      if (in.ReportUnreadableRecord())
        KxWarning("Error reading molecule \"%s\" in %s format.", mol.GetTitle(), KxGetFormatName(format));
      in.CountError();
    }
    if (format == 0 || exhausted) {
      if (ok) break;
      mol.Clear();
      return false;
    }
    if (ok && (keepEmpty || mol.HasAtoms())) break;
    // A reader that consumed nothing would fail the same way for ever.
    if (in.tell() == before && !in.HasCachedMolecule()) {
      mol.Clear();
      return false;
    }
  }
  return Finish(in, mol, format, keepEmpty);
}

// A record there is not memory enough to read or perceive fails alone, however large it is: the
// molecule is cleared and the next record read, unless the reader stopped inside the record
// (the source is given up then) or the record was not consumed.
bool ReadNext(kxmolistream& in, KxMolBase& mol) {
  for (;;) {
    int64_t at = in.tell();
    KxSystem::KxAllocationShortfallScope shortfalls;
    try {
      const bool ok = ReadRecords(in, mol, at);
      // Code that met a failed allocation and went on with less (an empty text, no residue
      // flood) leaves the molecule short of its record, though it reported no failure.
      if (!shortfalls.Take()) return ok;
    } catch (const std::bad_alloc&) {
    }
    FailForMemory(in, mol, at);
    // The failure reported covers whatever else fell short in the record and its report.
    shortfalls.Take();
    if (in.Exhausted() || in.tell() == at) return false;
  }
}

}  // namespace

bool KxReadMolecule(kxmolistream& in, KxMolBase& mol) {
  if (ReadNext(in, mol)) {
    in.CountMolecule();
    return true;
  }
  // Each reader says what is wrong with a record it fails; the source as a whole is named once
  // here, so that a file in the wrong format never reads as an empty one.
  if (in.Exhausted()) in.ReportNothingRead();
  return false;
}

namespace {

bool ReadMCMolecule(kxmolistream& in, KxMCMolBase& mol) {
  mol.Clear();
  unsigned format = in.GetFormat();
  switch (format) {
    case KxFormat::SMI: case KxFormat::USM: case KxFormat::ISM: case KxFormat::CAN: case KxFormat::FASTA:
    case KxFormat::CDX: case KxFormat::SKC: case KxFormat::INCHI: case KxFormat::CXSMILES:
      return KxReadSingleConfMolecule(in, mol);
    case KxFormat::CIF: case KxFormat::MMCIF:
      return KxGroupConformers(in, mol);
    case KxFormat::MDL: case KxFormat::PDB: case KxFormat::MOL2: case KxFormat::MOL2H: case KxFormat::SDF:
    case KxFormat::XYZ: case KxFormat::MMOD: case KxFormat::RDF: case KxFormat::CSV:
      return in.GetConfTest().IsGrouping() ? KxGroupConformers(in, mol) : KxReadSingleConfMolecule(in, mol);
    case KxFormat::JSON: case KxFormat::KXB: case KxFormat::KXZ: {
      // Multi-conformer records of these formats are read by their own readers.
      KxMCMolReader reader = KxGetMCMolReader(format);
      if (!reader) {
        in.ReportMissingReader();
        return false;
      }
      try {
        return reader(in, mol, in.GetFlavor(format));
      } catch (const std::bad_alloc&) {
        in.EndSource();
        throw;
      }
    }
    default:
      KxWarning("Invalid format for KxReadMolecule with an KxMCMolBase (%u): %s", format,
                KxGetFormatName(format));
      return false;
  }
}

}  // namespace

// Records are read through the reads of single molecules, which fail alone when memory runs
// out; what the grouping of conformers and the multi-conformer readers run out of memory on
// fails the same way here.
bool KxReadMolecule(kxmolistream& in, KxMCMolBase& mol) {
  const int64_t at = in.tell();
  KxSystem::KxAllocationShortfallScope shortfalls;
  try {
    const bool ok = ReadMCMolecule(in, mol);
    if (!shortfalls.Take()) return ok;
  } catch (const std::bad_alloc&) {
  }
  FailForMemory(in, mol, at);
  shortfalls.Take();
  return false;
}

bool KxReadSingleConfMolecule(kxmolistream& in, KxMCMolBase& mol) {
  if (in.HasCachedMolecule()) {
    std::unique_ptr<KxMolBase> cached(in.PopCachedMolecule());
    if (!cached) return false;
    if (cached.get() != &mol) mol.Copy(*cached);
    if (KxConfBase* conf = mol.GetActive()) {
      KxClearPDBData(*conf);
      KxDeleteTagDataPairs(*conf, KxGetCIFBlockDataTag());
    }
    return true;
  }
  KxConfBase* conf = mol.GetActive();
  if (!conf) {
    KxWarning("No active conformer found for KxMCMolBase passed to KxReadMolecule!");
    return false;
  }
  bool ok = KxReadMolecule(in, static_cast<KxMolBase&>(*conf));
  // The records read on to can leave whole molecules waiting that a conformer cannot take.
  if (!ok && in.HasCachedMolecule()) return KxReadSingleConfMolecule(in, mol);
  KxMoveConfDataToMolecule(mol);
  mol.SetTitle(std::string(conf->GetTitle()));
  return ok;
}

void KxMoveConfDataToMolecule(KxMCMolBase& mol) {
  // The CIF block items go through the generic pair operations: the CIF layer sits above.
  const unsigned cifBlock = KxGetCIFBlockDataTag();
  for (KxIter<KxConfBase> it(mol.GetConfs()); it; ++it) {
    if (KxHasPDBData(**it)) {
      KxCopyPDBData(mol, **it);
      KxClearPDBData(**it);
    }
    if (KxHasTagDataPairs(**it, cifBlock)) {
      KxCopyTagDataPairs(mol, **it, cifBlock);
      KxDeleteTagDataPairs(**it, cifBlock);
    }
  }
}

bool KxReadSmilesFile(kxmolistream& in, KxMolBase& mol, unsigned flavor) {
  return ReadNotationLine(in, mol, flavor, KxFormat::SMI);
}

bool KxReadCXSmilesFile(kxmolistream& in, KxMolBase& mol, unsigned flavor) {
  return ReadNotationLine(in, mol, flavor, KxFormat::CXSMILES);
}

bool KxReadInChIFile(kxmolistream& in, KxMolBase& mol) {
  char line[32768];
  for (;;) {
    if (!in.GetStream().getline(line, sizeof line)) return false;
    char c = line[0];
    if (c != '\0' && c != '\t' && c != ' ' && c != '#') break;
  }
  return KxInChIToMolecule(line, mol);
}

bool KxInChIToMolecule(const char* line, KxMolBase& mol) {
  KxLineParser parser = KxGetLineParser(KxFormat::INCHI);
  if (!parser) return KxWarnNoReader(KxFormat::INCHI);
  return parser(mol, line ? line : "", 0);
}

bool KxSmilesToMolecule(KxMolBase& mol, const std::string& smiles, bool cxsmiles) {
  mol.Clear();
  const unsigned format = cxsmiles ? KxFormat::CXSMILES : KxFormat::SMI;
  KxLineParser parser = KxGetLineParser(format);
  const bool ok = parser ? parser(mol, smiles, 0) : KxWarnNoReader(format);
  KxPerceiveRings(mol);
  KxAssignAromaticFlags(mol, KxAromaticityCorvane, true, 0, false);
  KxPerceiveChirality(mol, false);
  return ok;
}

bool KxReadMolFromString(KxMCMolBase& mol, unsigned format, unsigned flavor, bool gzip, const std::string& bytes) {
  struct StringReads;
  std::unique_ptr<kxmolistream> own;
  // A stream made before every default initializer was registered lacks their records.
  kxmolistream& in = KxPlatform::KxThreadObject<kxmolistream, StringReads>(own).UpdateBinaryIOHandler();
  in.close();
  mol.Clear();
  if (!in.SetFormat(format) || !in.SetFlavor(format, flavor) || !in.SetGzip(gzip, nullptr, false)) return false;
  if (!in.openstring(bytes)) return false;
  return KxReadMolecule(in, mol);
}

bool KxReadMoleculeFromString(KxMCMolBase& mol, unsigned format, unsigned flavor, bool gzip,
                              const std::string& text) {
  return KxReadMolFromString(mol, format, flavor, gzip, text);
}

}  // namespace KxChem
