// kxsubsearch: counts substructure matches of query molecules in target molecules, for
// comparison with other toolkits.
//
//   kxsubsearch QUERIES TARGETS [--self]
//     QUERIES: one query per line, either SMILES or an explicit fragment
//       frag <Z>:<charge> ... | <i>-<j>-<order or a for aromatic> ...
//     whose atoms get element and non-zero charge tests and whose bonds get an order test, or
//     the aromatic flag for an aromatic bond (BuildQueryExprs 0x208 and 0x01100000).
//     TARGETS: SMILES, the first comma-separated field of each line (quotes removed; a first
//     line starting with "SMILES" is a header).
//
//   out: per target  "target <t> <atoms> <aromatic atom indices, comma-separated, or ->"
//        per pair with a match  "pair <q> <t> <unique count> <all count>"
//        with --self, per target  "self <t> <0|1>": whether it matches a query drawn from itself
//        with exact atoms and bonds, stereo included (0x07000233, 0x07100000).
//   Limits are off (no match limit, no hints). Indices start at 0.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/query_mol.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/search/match.h"
#include "chem/search/sub_search.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/string_split.h"

#include "../bench/fragment_lines.h"

using namespace KxChem;
using KxSystem::KxIter;

namespace {

std::unique_ptr<KxDefaultMol> ParseSmiles(const std::string& text) {
  auto mol = std::make_unique<KxDefaultMol>();
  KxParseSmilesOptions options;
  options.Quiet = true;
  if (!KxParseSmiles(*mol, text, options)) return nullptr;
  return mol;
}

std::unique_ptr<KxSubSearch> MakeSearch(const KxMolBase& mol, unsigned atomOptions, unsigned bondOptions) {
  KxDefaultQMol query(mol);
  query.BuildQueryExprs(atomOptions, bondOptions);
  auto search = std::make_unique<KxSubSearch>(query);
  search->SetMaxMatches(0);
  search->SetHydrogenHints(false);
  return search;
}

unsigned Count(const KxSubSearch& search, const KxMolBase& target, bool unique) {
  unsigned n = 0;
  for (KxIter<KxMatchBase> m(search.Match(target, unique)); m; ++m) ++n;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: kxsubsearch QUERIES TARGETS [--self]\n");
    return 2;
  }
  const bool self = argc > 3 && std::string(argv[3]) == "--self";
  KxSystem::KxSetErrorLevel(5);
  std::vector<std::unique_ptr<KxSubSearch>> queries;
  std::ifstream qin(argv[1]);
  std::string line;
  while (std::getline(qin, line)) {
    auto mol = line.rfind("frag ", 0) == 0 ? KxFragments::ParseFragment(line) : ParseSmiles(line);
    queries.push_back(mol ? MakeSearch(*mol, 0x208, 0x01100000) : nullptr);
  }
  std::ifstream tin(argv[2]);
  std::vector<std::string> fields;
  for (unsigned t = 0; std::getline(tin, line);) {
    if (line.rfind("SMILES", 0) == 0 || line.rfind("\"SMILES\"", 0) == 0) continue;
    if (!KxSystem::KxSplitQuoted(line, fields, ',', '"') || fields.empty()) continue;
    auto target = ParseSmiles(fields[0]);
    const unsigned index = t++;
    if (!target) {
      std::printf("target %u 0 -\n", index);
      continue;
    }
    std::string aromatic;
    for (KxIter<KxAtomBase> a(target->GetAtoms()); a; ++a)
      if (a->IsAromatic()) aromatic += (aromatic.empty() ? "" : ",") + std::to_string(a->GetIdx());
    std::printf("target %u %u %s\n", index, target->NumAtoms(), aromatic.empty() ? "-" : aromatic.c_str());
    for (unsigned q = 0; q < queries.size(); ++q) {
      if (!queries[q] || !queries[q]->SingleMatch(*target)) continue;
      std::printf("pair %u %u %u %u\n", q, index, Count(*queries[q], *target, true), Count(*queries[q], *target, false));
    }
    if (self) std::printf("self %u %d\n", index, MakeSearch(*target, 0x07000233, 0x07100000)->SingleMatch(*target));
  }
  return 0;
}
