// kxscreen: the screen setters and patterns on real molecules, for the soundness and peer tests
// and for timing.
//
//   kxscreen sound QUERIES TARGETS
//     Every query against every target: where the query matches the prepared target, each
//     setter's and count's query bound must not exceed its molecule count
//     (src/chem/search/screen_soundness_util.h), nor a pattern's defined matches on the query
//     graph its unique matches in the target, nor the bridged-ring test hold for the query
//     alone. QUERIES: "frag ..." lines (bench/fragment_lines.h), each built twice, with
//     BuildQueryExprs 0x01000208 and 0x208 (bonds 0x01100000), or "smarts TEXT" lines; queries
//     that allow hydrogen atoms are skipped, as the creators refuse them.
//     out: "violation <query> <target> <check> <query count> <molecule count>" for each,
//          then "queries <n>", "pairs <matched pairs checked>", "bounded <checks of those pairs
//          whose query bound is not 0>", "violations: <n>".
//   kxscreen counts PATTERNS TARGETS
//     out: "count <target> <pattern> <unique matches>" for every pair with a match, and
//          "target <t> <atoms>" per target (0 atoms: unreadable).
//   kxscreen measures TARGETS
//     out: per target "measures <t> <atoms> <largest ring system> <carbon fragment>
//          <ring-carbon fragment> <size>:<atoms>,... (the radius-2 neighbourhood histogram)
//          <rings of 3 atoms>,...,<rings of 12 atoms>".
//   TARGETS: SMILES, the first comma-separated field of each line up to any white space
//   (quotes removed; a header line starting with "SMILES" is skipped).
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../bench/fragment_lines.h"
#include "kxscreen_targets.h"
#include "chem/model/default_mol.h"
#include "chem/model/query_mol.h"
#include "chem/model/query_mol_handle.h"
#include "chem/notation/smarts/smarts_parser.h"
#include "chem/search/expr_analysis.h"
#include "chem/search/screen_bridged_rings.h"
#include "chem/search/screen_fragment_sizes.h"
#include "chem/search/screen_neighbourhoods.h"
#include "chem/search/screen_pattern.h"
#include "chem/search/screen_ring_counts.h"
#include "chem/search/screen_soundness_util.h"
#include "chem/search/sub_search.h"
#include "system/error_handler.h"
#include "system/predicates.h"

using namespace KxChem;

namespace {

// The targets, prepared as the soundness table prepares screen targets.
std::vector<std::unique_ptr<KxDefaultMol>> ReadTargets(const char* path) {
  std::vector<std::unique_ptr<KxDefaultMol>> out = KxScreenTargets::ReadTargets(path);
  for (auto& mol : out) KxScreenSoundness::PrepareMolecule(*mol);
  return out;
}

std::vector<std::unique_ptr<KxQMolBase>> ReadQueries(const char* path) {
  std::vector<std::unique_ptr<KxQMolBase>> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (auto frag = KxFragments::ParseFragment(line)) {
      for (unsigned atoms : {0x01000208u, 0x208u}) {
        auto query = std::make_unique<KxDefaultQMol>(*frag);
        query->BuildQueryExprs(atoms, 0x01100000);
        out.push_back(std::move(query));
      }
    } else if (line.rfind("smarts ", 0) == 0) {
      auto query = std::make_unique<KxDefaultQMol>();
      if (!KxParseSmarts(*query, line.c_str() + 7, 3) || KxQueryHasExplicitHydrogen(*query)) continue;
      out.push_back(std::move(query));
    }
  }
  for (auto& q : out) KxScreenSoundness::PrepareQuery(*q);
  return out;
}

// Graph-only texts of the SMARTS screen's groups, whose matches carry over from a query graph
// to every molecule it matches.
const std::vector<std::string>& SoundPatterns() {
  static const std::vector<std::string> texts = {
      "*1~*~*~*2~*~1~*~*~*~2",
      "*1~*~*~*~*~1~*2~*~*~*~*~2",
      "*1~*~*(~[#8])~*(~[#6])~*~*~1",
      "[#6]~[#7](~[#6])~[#6]",
      "[#6]~[#6](~[#8])~[#8]",
      "[#16]~[#6](~[#6])~[#6]",
      "[!r0](~[!r0])(~[!r0])~[#9,#17,#35,#53]",
      "[r3,r4,r7,r8](~[!r0])(~[!r0])~[#8]",
      "*1~*~*~*~*~*~1~*~*~[#7]",
      "[#6]~[#8]~[#6]~[#6]~[#8]",
  };
  return texts;
}

int Sound(const char* queryPath, const char* targetPath) {
  const auto queries = ReadQueries(queryPath);
  const auto targets = ReadTargets(targetPath);
  const auto checks = KxScreenSoundness::AllChecks();
  std::vector<std::unique_ptr<KxScreenPattern>> patterns;
  for (const std::string& t : SoundPatterns()) patterns.push_back(std::make_unique<KxScreenPattern>(t));
  std::vector<std::vector<unsigned>> targetCounts(targets.size());
  unsigned long pairs = 0, bounded = 0, violations = 0;
  for (size_t q = 0; q < queries.size(); ++q) {
    KxSubSearch search(*queries[q]);
    search.SetHydrogenHints(false);
    std::vector<unsigned> bounds;
    for (const auto& c : checks) bounds.push_back(c.query(*queries[q]));
    for (const auto& p : patterns) bounds.push_back(p->CountDefinedMatches(*queries[q]));
    bounds.push_back(KxScreenBuildBridgedRingPatterns(*queries[q]));
    for (size_t t = 0; t < targets.size(); ++t) {
      if (!targets[t]->HasAtoms() || !search.SingleMatch(*targets[t])) continue;
      std::vector<unsigned>& counts = targetCounts[t];
      if (counts.empty()) {
        for (const auto& c : checks) counts.push_back(c.molecule(*targets[t]));
        for (const auto& p : patterns) counts.push_back(p->CountUniqueMatches(*targets[t]));
        counts.push_back(KxScreenBuildBridgedRingPatterns(*targets[t]));
      }
      ++pairs;
      for (size_t k = 0; k < bounds.size(); ++k) {
        if (bounds[k] > 0) ++bounded;
        if (bounds[k] <= counts[k]) continue;
        ++violations;
        const std::string name = k < checks.size() ? checks[k].name
                                 : k < checks.size() + patterns.size()
                                     ? "pattern " + patterns[k - checks.size()]->GetText()
                                     : "bridged rings";
        std::printf("violation %zu %zu %s %u %u\n", q, t, name.c_str(), bounds[k], counts[k]);
      }
    }
  }
  std::printf("queries %zu\npairs %lu\nbounded %lu\nviolations: %lu\n", queries.size(), pairs, bounded, violations);
  return 0;
}

int Counts(const char* patternPath, const char* targetPath) {
  std::vector<std::unique_ptr<KxScreenPattern>> patterns;
  std::ifstream in(patternPath);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) patterns.push_back(std::make_unique<KxScreenPattern>(line));
  const auto targets = ReadTargets(targetPath);
  for (size_t t = 0; t < targets.size(); ++t) {
    std::printf("target %zu %u\n", t, targets[t]->NumAtoms());
    for (size_t p = 0; p < patterns.size(); ++p)
      if (const unsigned n = targets[t]->HasAtoms() ? patterns[p]->CountUniqueMatches(*targets[t]) : 0)
        std::printf("count %zu %zu %u\n", t, p, n);
  }
  return 0;
}

int Measures(const char* targetPath) {
  const auto targets = ReadTargets(targetPath);
  std::map<unsigned, int> histogram;
  for (size_t t = 0; t < targets.size(); ++t) {
    const KxMolBase& mol = *targets[t];
    KxScreenCountAtomsWithNeighbourhood(histogram, mol, 2, KxSystem::KxIsTrue<KxAtomBase>());
    std::string sizes;
    for (const auto& [size, atoms] : histogram)
      sizes += (sizes.empty() ? "" : ",") + std::to_string(size) + ":" + std::to_string(atoms);
    std::string rings;
    for (int n = 3; n <= 12; ++n) rings += (n == 3 ? "" : ",") + std::to_string(KxScreenCountRings(mol, n));
    std::printf("measures %zu %u %u %u %u %s %s\n", t, mol.NumAtoms(), KxScreenLargestRingSystemSize(mol),
                KxScreenCarbonFragmentSize(mol), KxScreenCarbonRingFragmentSize(mol), sizes.empty() ? "-" : sizes.c_str(),
                rings.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (argc != (mode == "measures" ? 3 : 4)) {
    std::fprintf(stderr,
                 "usage: kxscreen sound QUERIES TARGETS | kxscreen counts PATTERNS TARGETS | kxscreen measures TARGETS\n");
    return 2;
  }
  KxSystem::KxSetErrorLevel(5);
  if (mode == "measures") return Measures(argv[2]);
  if (mode == "sound") return Sound(argv[2], argv[3]);
  if (mode == "counts") return Counts(argv[2], argv[3]);
  std::fprintf(stderr, "kxscreen: unknown mode %s\n", argv[1]);
  return 2;
}
