/*
 * Gets a molecule's title from a record by running the general record reader with a reduced
 * handler. That handler reads the title and the enclosing records, counts conformers and skips
 * bulky data by tag. It is built once and shared by later calls, and a static initializer installs
 * KxReadKXBRecordTitle as the title hook.
 */
#include "kxb/kxb_record_titles.h"

#include <new>

#include "chem/io/record_reader_hooks.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_base.h"
#include "chem/model/mol_handles.h"
#include "kxb/base_pod_fxn.h"
#include "kxb/binary_io_handler.h"
#include "kxb/conf_count_read_fxns.h"
#include "kxb/group_read_fxn.h"
#include "kxb/mcmol_base_records.h"
#include "kxb/mcmol_conf_records.h"
#include "kxb/mol_base_records.h"
#include "kxb/mol_title_records.h"
#include "kxb/record_dispatch.h"
#include "kxb/skip_data_fxn.h"
#include "platform/memory_stream.h"
#include "system/error_handler.h"

namespace KxSystem {

namespace {

using KxChem::KxMCMolBase;
using KxChem::KxMolBase;

KxBinaryIOHandler MakeTitleHandler() {
  KxBinaryIOHandler handler;
  handler.AddReader(KxMolBaseReadFxn());
  handler.AddReader(KxMolTitleReadFxn());
  for (const char* tag : {"KxMCMolBase", "zKxMCMolBase", "zstdKxMCMolBase"})
    handler.AddReader(KxMCMolBaseReadFxn(tag));
  handler.AddReader(KxMCMolConfPODReadFxn());
  // Every conformer record is counted, not only the float ones: the conformer data records
  // that follow refer to conformers by position, and fail on conformers that are missing.
  for (const char* tag : {"KxMCMolCartConf", "KxMCMolCartConfDouble", "KxMCMolCartConfHalfFloat",
                          "KxConfTorsionCompressed", "KxConfTorsionDoubleCompressed",
                          "KxConfTorsionHalfFloatCompressed"})
    handler.AddReader(KxMCMolCartConfNumConfsReadFxn(tag));
  for (const char* tag : {"KxConfTorsion", "KxConfTorsionDouble", "KxConfTorsionHalfFloat"})
    handler.AddReader(KxMCMolConfTorsionsNumConfsReadFxn(tag));
  handler.AddReader(KxGroupReadFxn<KxMCMolBase, KxMolBase>("KxMolBase"));
  // A skipped record is still consumed by its length, so the next one starts at the right byte.
  for (const char* tag : {"KxMolCT", "KxMolFloatCoord", "KxMolAtomNames", "KxMolAtomTypes", "KxMolResidue",
                          "KxMolPartialCharge", "KxMolRadii", "KxBasePOD", "KxMolSDData", "KxAtomPOD",
                          "KxBondPOD", "KxBase"})
    handler.AddReader(KxBSkipData<KxMolBase>(tag));
  handler.AddReader(KxBSkipData<KxBase>("KxBasePOD"));
  for (const char* tag : {"KxMCMolConfSDData", "KxConfEnergy"}) handler.AddReader(KxBSkipData<KxMCMolBase>(tag));
  return handler;
}

// Runs during static initialization. It changes only the title member of the hooks registered so
// far and puts them back, so the others stay as they were.
const bool kxbRecordTitlesRegistered = [] {
  KxChem::KxKXBRecordReader reader = KxChem::KxGetKXBRecordReader();
  reader.title = &KxReadKXBRecordTitle;
  KxChem::KxRegisterKXBRecordReader(reader);
  return true;
}();

}  // namespace

const KxBinaryIOHandler& KxKXBTitleHandler() {
  // Initialized on the first call; concurrent first callers wait until it is complete.
  static const KxBinaryIOHandler handler = MakeTitleHandler();
  return handler;
}

// An empty result can mean a failed read as well as a molecule without a title. A record that
// fails after its title was read gives an empty string too.
std::string KxReadKXBRecordTitle(const std::string& record) {
  const KxBinaryIOHandler& handler = KxKXBTitleHandler();
  KxPlatform::kxisstream in;
  if (!in.open(record.data(), record.size(), false)) return std::string();
  try {
    KxChem::KxMol mol;
    if (KxBinaryReadRecord<KxMCMolBase>(in, *mol, handler) != KXBSuccess) return std::string();
    return mol->GetTitle();
  } catch (const std::bad_alloc&) {
    KxWarning("Reading KXB file failed due to insufficient memory");
    return std::string();
  }
}

}  // namespace KxSystem
