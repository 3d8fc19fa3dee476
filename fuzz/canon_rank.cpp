// Fuzz target: canonical ranking of whatever a SMILES text builds, parsed or not. The first byte
// is the SMILES output flavour's low bits (isotopes, R-groups, atom and bond stereo, atom maps).
// The incremental refinement must give the ranks of plain refinement, ring-shell lists shared by
// form those of a walk from every atom, and the SMILES ranking a total order of the unfolded
// atoms.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/notation/canon/smi_canon_ranker.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/perception/canonical_order.h"
#include "system/iter_handle.h"

#include "fuzz_messages.h"

using namespace KxChem;

namespace {

std::vector<int> Ranked(const KxMolBase& mol, unsigned flavour, bool incremental, unsigned sharedFrom) {
  KxSmiCanonRanker r(mol, flavour);
  r.SetIncrementalRefinement(incremental);
  r.SetSharedRingShellsFrom(sharedFrom);
  r.MarkImplicitHydrogens(flavour & 0x1, flavour & 0x8, flavour & 0x10);
  r.Rank(flavour);
  std::vector<int> ranks;
  std::vector<uint8_t> seen(r.NumRanked(), 0);
  for (unsigned p = 0; p < r.NumRanked(); ++p) {
    int rank = r.GetRank(*r.GetRankedAtom(p));
    if (rank != static_cast<int>(p) || seen[p]) std::abort();
    seen[p] = 1;
  }
  for (unsigned i = 0; i < r.NumAtomRecords(); ++i) ranks.push_back(r.AtomRecord(i).rank);
  return ranks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  if (size == 0) return 0;
  const unsigned flavour = data[0] & 0x7D;
  KxParseSmilesOptions options;
  options.Quiet = true;
  KxDefaultMol mol;
  KxParseSmiles(mol, std::string(reinterpret_cast<const char*>(data) + 1, size - 1), options);
  if (mol.NumAtoms() == 0) return 0;
  const std::vector<int> ranks = Ranked(mol, flavour, true, 0);
  if (ranks != Ranked(mol, flavour, false, 0) || ranks != Ranked(mol, flavour, true, UINT32_MAX)) std::abort();
  KxCanonicalOrderAtoms(mol);
  return 0;
}
