// Fuzz target: SMARTS texts through the parser. The first byte's low two bits are the flags
// (ring pass, minimum-degree pass); with bit 0x4 a search is built from the query and asked
// about a small molecule with rings, charges, stereo and hydrogens. Whatever the text, every
// bond left in the query has two ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "chem/model/default_mol.h"
#include "chem/model/query_mol.h"
#include "chem/model/query_mol_handle.h"
#include "chem/notation/smarts/smarts_parser.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/search/match.h"
#include "chem/search/sub_search.h"
#include "system/iter_handle.h"

#include "fuzz_messages.h"

using namespace KxChem;

namespace {

const KxDefaultMol& Target() {
  static const KxDefaultMol* mol = [] {
    auto* m = new KxDefaultMol;
    KxParseSmilesOptions options;
    KxParseSmiles(*m, "[2H]OC(=O)[C@@H](N)Cc1ccc(O)cc1/C=C/[N+](=O)[O-].Cl", options);
    return m;
  }();
  return *mol;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  KxNewQMol query(1);
  const bool ok = KxParseSmarts(*query, text.c_str(), mode & 0x3);
  for (KxSystem::KxIter<KxBondBase> it(query->GetBonds()); it; ++it)
    if (!it->GetBgn() || !it->GetEnd()) std::abort();
  if (ok && (mode & 0x4)) {
    KxSubSearch search(*query);
    // Recursive patterns run a search per atom test: keep each question small.
    search.SetMaxPlacements(20000);
    search.SetMaxMatches(64);
    for (KxSystem::KxIter<KxMatchBase> m(search.Match(Target(), true)); m; ++m) {
    }
  }
  return 0;
}
