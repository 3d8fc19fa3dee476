// kxsmarts: parses SMARTS texts into query molecules and counts their matches in target
// molecules, for comparison with other toolkits.
//
//   kxsmarts [--help] PATTERNS [TARGETS]
//     PATTERNS: one SMARTS text per line, parsed with the ring and minimum-degree passes
//     (flags 3), as a search parses it.
//     TARGETS: SMILES, one per line (the first blank ends the SMILES), given the default
//     aromaticity model as a molecule stream reading SMILES gives it.
//
//   out: per pattern "pattern <p> <0|1 parsed> <atoms> <bonds> <0|1 reaction>", then per atom
//        "atom <p> <a> <map index> <role> <recursive SMARTS in the atom's tree as atoms/bonds,
//        comma-separated, or ->";
//        per target "target <t> <atoms, 0 when it does not read> <aromatic atom indices,
//        comma-separated, or ->", then per pattern that matches it "pair <p> <t> <unique
//        match count>".
//   Warnings are off; limits are off (no match limit, no hints). Indices start at 0.
//   Exit status 0; 1 when a file cannot be opened (nothing is printed) or when a pattern does
//   not parse (its line says so, and standard error names it); 2 for a usage error.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/model/default_mol.h"
#include "chem/model/query_mol.h"
#include "chem/model/query_mol_handle.h"
#include "chem/notation/smarts/smarts_parser.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/search/expr_cast.h"
#include "chem/search/expr_nodes.h"
#include "chem/search/match.h"
#include "chem/search/sub_search.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

using namespace KxChem;
using KxSystem::KxIter;

namespace {

void Usage(FILE* to) { std::fprintf(to, "usage: kxsmarts [--help] PATTERNS [TARGETS]\n"); }

void RecursiveSizes(const KxExprBase* e, std::string& out) {
  if (const auto* n = KxExprAs<KxAndExpr>(e)) {
    RecursiveSizes(n->GetLeft(), out);
    RecursiveSizes(n->GetRight(), out);
  } else if (const auto* o = KxExprAs<KxOrExpr>(e)) {
    RecursiveSizes(o->GetLeft(), out);
    RecursiveSizes(o->GetRight(), out);
  } else if (const auto* x = KxExprAs<KxNotExpr>(e)) {
    RecursiveSizes(x->GetOperand(), out);
  } else if (const KxQMolBase* p = e ? KxExprRecursPattern(*e) : nullptr) {
    out += (out.empty() ? "" : ",") + std::to_string(p->NumAtoms()) + "/" + std::to_string(p->NumBonds());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    Usage(stdout);
    std::printf("Counts the unique matches of each SMARTS line of PATTERNS in each SMILES line of TARGETS.\n");
    return 0;
  }
  if (argc < 2 || argc > 3 || argv[1][0] == '-') {
    Usage(stderr);
    return 2;
  }
  std::ifstream pin(argv[1]);
  std::ifstream tin(argc > 2 ? argv[2] : "");
  for (int i = 1; i < argc; ++i) {
    if (i == 1 ? pin.is_open() : tin.is_open()) continue;
    std::fprintf(stderr, "kxsmarts: cannot open %s\n", argv[i]);
    return 1;
  }
  KxSystem::KxSetErrorLevel(5);
  std::vector<std::unique_ptr<KxSubSearch>> searches;
  int status = 0;
  std::string line;
  for (unsigned p = 0; std::getline(pin, line); ++p) {
    KxNewQMol query(1);
    const bool ok = KxParseSmarts(*query, line.c_str(), KxSmartsRingPass | KxSmartsMinDegreePass);
    std::printf("pattern %u %d %u %u %d\n", p, ok, query->NumAtoms(), query->NumBonds(), query->IsRxn());
    if (!ok) {
      std::fprintf(stderr, "kxsmarts: %s line %u: cannot parse the SMARTS \"%s\"\n", argv[1], p + 1, line.c_str());
      status = 1;
    }
    for (KxIter<KxQAtomBase> a(query->GetQAtoms()); ok && a; ++a) {
      std::string sizes;
      RecursiveSizes(a->GetExpr(), sizes);
      std::printf("atom %u %u %u %u %s\n", p, a->GetIdx(), a->GetMapIdx(), a->GetRxnRole(),
                  sizes.empty() ? "-" : sizes.c_str());
    }
    searches.push_back(ok && argc > 2 ? std::make_unique<KxSubSearch>(line.c_str()) : nullptr);
    if (searches.back()) {
      searches.back()->SetMaxMatches(0);
      searches.back()->SetHydrogenHints(false);
    }
  }
  if (argc < 3) return status;
  KxParseSmilesOptions options;
  options.Quiet = true;
  for (unsigned t = 0; std::getline(tin, line); ++t) {
    KxDefaultMol target;
    if (!KxParseSmiles(target, line.substr(0, line.find(' ')), options)) {
      std::printf("target %u 0 -\n", t);
      continue;
    }
    KxApplyFlavorAromaticity(target, KxGetDefaultIFlavor(KxFormat::SMI), 2, true, 0, false);
    std::string aromatic;
    for (KxIter<KxAtomBase> a(target.GetAtoms()); a; ++a)
      if (a->IsAromatic()) aromatic += (aromatic.empty() ? "" : ",") + std::to_string(a->GetIdx());
    std::printf("target %u %u %s\n", t, target.NumAtoms(), aromatic.empty() ? "-" : aromatic.c_str());
    for (unsigned p = 0; p < searches.size(); ++p) {
      if (!searches[p] || !searches[p]->SingleMatch(target)) continue;
      unsigned n = 0;
      for (KxIter<KxMatchBase> m(searches[p]->Match(target, true)); m; ++m) ++n;
      std::printf("pair %u %u %u\n", p, t, n);
    }
  }
  return status;
}
