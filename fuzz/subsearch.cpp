// Fuzz target: substructure search of a query molecule against a target molecule, both built
// from the bytes, with stereo and ring tests among the query's options and a recursive SMARTS
// node on the first query atom when asked. The placement cap bounds every question. Single
// match must agree with the count of all matches, unique matches never outnumber all matches,
// and AtomMatch must agree with the matches' first atoms.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/model_tags.h"
#include "chem/model/query_mol.h"
#include "chem/perception/rings.h"
#include "chem/search/logic_exprs.h"
#include "chem/search/match.h"
#include "chem/search/recurs_expr.h"
#include "chem/search/sub_search.h"
#include "system/iter_handle.h"

#include "fuzz_messages.h"

using namespace KxChem;
using KxSystem::KxIter;

namespace {

const unsigned kElements[] = {6, 6, 6, 7, 8, 1, 16, 0};
const unsigned kAtomOptions[] = {0x208, 0x01000208, 0x07000233, 0x200, 0x02000220, 0};
const unsigned kBondOptions[] = {0x01100000, 0x07100000, 0x00100000, 0};

struct Bytes {
  const uint8_t* data;
  size_t size, pos = 0;
  uint8_t Next() { return pos < size ? data[pos++] : 0; }
};

// n atoms (element, charge, aromatic, stereo bits) and up to 2n bonds, rings perceived.
void Build(Bytes& in, KxDefaultMol& mol, unsigned n) {
  std::vector<KxAtomBase*> atoms;
  for (unsigned i = 0; i < n; ++i) {
    const uint8_t e = in.Next();
    KxAtomBase* atom = mol.NewAtom(kElements[e % 8]);
    atom->SetFormalCharge(int((e >> 3) & 3u) - 1);
    atom->SetAromatic(e & 0x20u);
    atoms.push_back(atom);
  }
  const unsigned bonds = in.Next() % (2 * n + 1);
  for (unsigned k = 0; k < bonds; ++k) {
    const uint8_t a = in.Next(), b = in.Next();
    KxAtomBase* x = atoms[a % n];
    KxAtomBase* y = atoms[b % n];
    if (x == y || mol.GetBond(x, y)) continue;
    KxBondBase* bond = mol.NewBond(x, y, 1 + (a >> 6) % 3);
    bond->SetAromatic(b & 0x80u);
  }
  KxPerceiveRings(mol);
  for (KxAtomBase* atom : atoms) {
    std::vector<KxAtomBase*> nbrs;
    for (KxIter<KxAtomBase> nb(atom->GetAtoms()); nb; ++nb) nbrs.push_back(*nb);
    const uint8_t s = in.Next();
    if (nbrs.size() >= 3 && (s & 1u)) atom->SetStereo(nbrs, KxStereoTetra, 2 + (s >> 1 & 1u));
  }
}

}  // namespace

// Byte 0: query atoms (1 to 8); byte 1: target atoms (1 to 32); byte 2: options and the
// recursive node; then the query's atoms, bonds and stereo bytes, then the target's.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  if (size < 3) return 0;
  Bytes in{data, size};
  const unsigned nq = 1 + in.Next() % 8, nt = 1 + in.Next() % 32;
  const uint8_t options = in.Next();
  KxDefaultMol queryMol, target;
  Build(in, queryMol, nq);
  Build(in, target, nt);
  KxDefaultQMol query(queryMol);
  query.BuildQueryExprs(kAtomOptions[options % 6], kBondOptions[(options >> 3) % 4]);
  const bool recursive = options & 0x80u;
  if (recursive) {
    // The first atom also asks for a match of the whole query anchored at it. Every test of the
    // first atom runs the inner search, so both caps are small.
    auto* inner = new KxSubSearch(query);
    inner->SetMaxPlacements(64);
    KxQAtomBase* first = *KxIter<KxQAtomBase>(query.GetQAtoms());
    KxAndExpr both(first->GetExpr() ? first->GetExpr()->CreateCopy() : nullptr, new KxRecursExpr(inner));
    first->SetExpr(both);
  }
  KxSubSearch search(query);
  search.SetMaxMatches(0);
  search.SetMaxPlacements(recursive ? 256 : 20000);

  bool cutAll = false, cutUnique = false, cutSingle = false;
  unsigned all = 0, unique = 0;
  std::set<const KxAtomBase*> firstAtoms;
  for (KxIter<KxMatchBase> m(search.Match(target, false, &cutAll)); m; ++m) {
    ++all;
    if (m->NumAtoms() != query.NumAtoms()) std::abort();
    KxIter<KxAtomBase> t(m->GetTargetAtoms());
    if (t) firstAtoms.insert(*t);
  }
  for (KxIter<KxMatchBase> m(search.Match(target, true, &cutUnique)); m; ++m) ++unique;
  const bool single = search.SingleMatch(target, &cutSingle);
  // The three modes walk the same tree in the same order, so even a cut walk agrees.
  if (single != (all > 0) || unique > all) std::abort();
  if (!cutAll && !cutUnique && (unique > 0) != (all > 0)) std::abort();
  // Without components in the query, anchoring at the first atom of a match finds a match.
  for (const KxAtomBase* a : firstAtoms) {
    bool cut = false;
    if (!search.AtomMatch(*a, &cut) && !cut && !recursive) std::abort();
  }
  return 0;
}
