#include "kxb/stream_mol_reader.h"

#include <cstring>
#include <memory>
#include <new>

#include "chem/io/format.h"
#include "chem/io/mol_reader_registry.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/conf_base.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_factory.h"
#include "kxb/binary_io_handler.h"
#include "kxb/coords_finite.h"
#include "kxb/kxb_return.h"
#include "kxb/kxb_tag.h"
#include "kxb/record_dispatch.h"
#include "platform/byte_stream.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxSystem {

namespace {

using KxChem::KxConfBase;
using KxChem::KxMCMolBase;
using KxChem::KxMolBase;
using KxChem::kxmolistream;

// Readers allocate by what records say; a record that asks for more than there is fails alone.
template <class T>
KXBReturn ReadRecord(kxmolistream& in, T& object) {
  try {
    return KxBinaryReadRecord<T>(in.GetStream(), object, in.GetBinaryIOHandler());
  } catch (const std::bad_alloc&) {
    KxWarning("Reading KXB file failed due to insufficient memory");
    return KXBIncorrectSize;
  }
}

bool ReportFailed(KXBReturn status) {
  KxWarning("Error reading from KxBinary v2, return value was \"%s\"", KXBGetReturnText(status));
  return false;
}

// False at the end of the input; a tag without a compact code peeks as the empty name.
bool PeekTag(kxmolistream& in, char (&name)[kKXBTagNameSize]) {
  name[0] = 0;
  return KXBPeekTag(in.GetStream(), name);
}

// mol becomes the molecule with conf active, its data followed by the conformer's, titled by
// the conformer's own title when it has one. False, mol left cleared, when mol cannot take the
// molecule: a conformer takes no other graph than its own.
bool TakeConformer(KxMolBase& mol, KxMCMolBase& record, KxConfBase& conf) {
  record.SetActive(&conf);
  if (!mol.Copy(record)) {
    mol.Clear();
    return false;
  }
  mol.MergeData(conf);
  const unsigned titleTag = KxChem::KxGetConfTitleTag();
  if (mol.HasData(titleTag)) {
    mol.SetTitle(mol.GetData<std::string>(titleTag));
    mol.DeleteData(titleTag);
  }
  return true;
}

// A molecule of its own for one conformer of record.
std::unique_ptr<KxMolBase> ConformerMolecule(KxMCMolBase& record, KxConfBase& conf) {
  std::unique_ptr<KxMolBase> mol(KxChem::KxCreateMol(1));
  TakeConformer(*mol, record, conf);
  return mol;
}

// The first conformer into mol, the others into the cache at the record's position; all of them
// into the cache when mol cannot take the first, as when it is a conformer itself.
void SplitConformers(kxmolistream& in, KxMolBase& mol, KxMCMolBase& record, int64_t position) {
  KxConfBase* first = nullptr;
  for (KxIter<KxConfBase> it(record.GetConfs()); it; ++it) {
    if (!first) {
      first = *it;
      continue;
    }
    in.PushCachedMolecule(ConformerMolecule(record, **it).release(), position);
  }
  if (!TakeConformer(mol, record, *first))
    in.PushFrontCachedMolecule(ConformerMolecule(record, *first).release(), position);
}

bool ReadGraphEntry(kxmolistream& in, KxMolBase& mol, unsigned) { return KxReadKXBMolecule(in, mol); }
bool ReadMCEntry(kxmolistream& in, KxMCMolBase& mol, unsigned) { return KxReadKXBMCMolecule(in, mol); }

const bool kxbStreamReadersRegistered = [] {
  for (unsigned format : {KxChem::KxFormat::KXB, KxChem::KxFormat::KXZ}) {
    KxChem::KxRegisterMolReader(format, ReadGraphEntry);
    KxChem::KxRegisterMCMolReader(format, ReadMCEntry);
  }
  return true;
}();

}  // namespace

bool KxReadKXBMolecule(kxmolistream& in, KxMolBase& mol) {
  char name[kKXBTagNameSize];
  if (!PeekTag(in, name)) return false;
  if (std::strcmp(name, "KxMolBase") == 0) {
    const KXBReturn status = ReadRecord<KxMolBase>(in, mol);
    return status == KXBSuccess || ReportFailed(status);
  }
  const int64_t position = in.tell();
  std::unique_ptr<KxMCMolBase> record(KxChem::KxCreateMCMol(1));
  const KXBReturn status = ReadRecord<KxMCMolBase>(in, *record);
  if (record->NumConfs() == 0) return ReportFailed(status == KXBSuccess ? KXBIncorrectSize : status);
  if (status == KXBSuccess) {
    // No reader takes coordinates that are not finite.
    if (!KxChem::KxConformerCoordsFinite(*record)) {
      mol.Clear();
      return false;
    }
    SplitConformers(in, mol, *record, position);
    return true;
  }
  if (!record->HasAtoms()) return ReportFailed(status);
  // What was read before the damage stays readable on the molecule; the read still fails.
  KxIter<KxConfBase> first(record->GetConfs());
  TakeConformer(mol, *record, **first);
  if (!in.Exhausted() || mol.HasAtoms()) ReportFailed(status);
  return false;
}

bool KxReadKXBMCMolecule(kxmolistream& in, KxMCMolBase& mol) {
  if (in.HasCachedMolecule()) return KxChem::KxGroupConformers(in, mol);
  char name[kKXBTagNameSize];
  if (!PeekTag(in, name)) return false;
  if (std::strcmp(name, "KxMolBase") == 0)
    return in.GetConfTest().IsGrouping() ? KxChem::KxGroupConformers(in, mol) : KxChem::KxReadSingleConfMolecule(in, mol);
  for (;;) {
    const int64_t before = in.tell();
    const KXBReturn status = ReadRecord<KxMCMolBase>(in, mol);
    // What a damaged gzip stream gave is not the record: the read ends there, said once.
    if (in.ReportDamage()) {
      in.CountError();
      mol.Clear();
      return false;
    }
    const bool exhausted = in.Exhausted();
    if (status != KXBSuccess && !(exhausted && !mol.HasAtoms())) {
      if (in.ReportUnreadableRecord())
        KxWarning("Error reading multi-conformer mol \"%s\" from %s.\nReturn value was \"%s\"", mol.GetTitle(),
                  KxChem::KxGetFormatName(in.GetFormat()), KXBGetReturnText(status));
      in.CountError();
    }
    const bool finite = status != KXBSuccess || KxChem::KxConformerCoordsFinite(mol);
    if (!finite) in.CountError();
    const bool read = status == KXBSuccess && mol.HasAtoms() && finite;
    if (read || in.GetFormat() == 0 || exhausted) return read;
    // A record that consumed nothing would fail the same way for ever.
    if (in.tell() == before) return false;
    // The next attempt starts from the cleared molecule, not from the failed record's remains.
    mol.Clear();
  }
}

}  // namespace KxSystem
