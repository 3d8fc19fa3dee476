// kxscreentype: the screens of one registered screen type on real molecules, for the soundness
// test and for timing.
//
//   kxscreentype sound TYPE QUERIES TARGETS
//     Prepares every target and sets its screen; checks, prepares and screens every query the
//     type accepts. Wherever an accepted query matches a target, the query screen must lie
//     inside the target's screen. QUERIES: "frag ..." lines (bench/fragment_lines.h), each built
//     twice, with BuildQueryExprs 0x208 and 0x1208 (bonds 0x01100000), or "smarts TEXT" lines.
//     out: "false negative <query> <target> <feature name>" for every bit of the query screen
//          that the target's lacks; "set <screens> <feature name>" for every registered feature
//          set in some screen; then "queries <n>", "accepted <n>", "pairs <matched pairs>",
//          "unregistered <screens with a bit no name owns>", "false negatives: <n>".
//   TARGETS: SMILES, the first comma-separated field of each line (quotes removed; a header
//   line starting with "SMILES" is skipped).
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../bench/fragment_lines.h"
#include "chem/model/default_mol.h"
#include "chem/model/query_mol.h"
#include "chem/notation/smarts/smarts_parser.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/search/screen.h"
#include "chem/search/screen_bit_registry.h"
#include "chem/search/screen_creator_base.h"
#include "chem/search/screens/screen_type_registry.h"
#include "chem/search/sub_search.h"
#include "system/error_handler.h"
#include "system/string_split.h"

using namespace KxChem;

namespace {

std::vector<std::unique_ptr<KxDefaultMol>> ReadTargets(const char* path) {
  std::vector<std::unique_ptr<KxDefaultMol>> out;
  std::ifstream in(path);
  std::string line;
  std::vector<std::string> fields;
  KxParseSmilesOptions options;
  options.Quiet = true;
  while (std::getline(in, line)) {
    if (line.rfind("SMILES", 0) == 0 || line.rfind("\"SMILES\"", 0) == 0) continue;
    if (!KxSystem::KxSplitQuoted(line, fields, ',', '"') || fields.empty()) continue;
    auto mol = std::make_unique<KxDefaultMol>();
    if (!KxParseSmiles(*mol, fields[0], options)) mol->Clear();
    out.push_back(std::move(mol));
  }
  return out;
}

std::vector<std::unique_ptr<KxQMolBase>> ReadQueries(const char* path) {
  std::vector<std::unique_ptr<KxQMolBase>> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (auto frag = KxFragments::ParseFragment(line)) {
      for (unsigned atoms : {0x208u, 0x1208u}) {
        auto query = std::make_unique<KxDefaultQMol>(*frag);
        query->BuildQueryExprs(atoms, 0x01100000);
        out.push_back(std::move(query));
      }
    } else if (line.rfind("smarts ", 0) == 0) {
      auto query = std::make_unique<KxDefaultQMol>();
      if (KxParseSmarts(*query, line.c_str() + 7, 3)) out.push_back(std::move(query));
    }
  }
  return out;
}

int Sound(uint32_t typeId, const char* queryPath, const char* targetPath) {
  const KxSubSearchScreenCreatorBase* creator = KxGetScreenTypeRegistry().FindCreator(typeId);
  if (!creator) {
    std::fprintf(stderr, "kxscreentype: no screen type %u\n", typeId);
    return 2;
  }
  const std::vector<std::string> names = creator->GetBitRegistry().GetNames();
  std::map<unsigned, std::string> nameOfBit;
  for (const std::string& name : names)
    nameOfBit[static_cast<unsigned>(creator->GetBitRegistry().FindBit(name))] = name;
  std::map<unsigned, unsigned long> setCounts;
  unsigned long unregistered = 0;
  auto tally = [&](const KxSubSearchScreen& screen) {
    bool stray = false;
    for (unsigned b = 0; b < screen.GetSize(); ++b)
      if (screen.IsBitOn(b)) {
        ++setCounts[b];
        stray |= nameOfBit.count(b) == 0;
      }
    unregistered += stray;
  };

  auto targets = ReadTargets(targetPath);
  std::vector<KxSubSearchScreen> targetScreens(targets.size());
  for (size_t t = 0; t < targets.size(); ++t) {
    if (!targets[t]->HasAtoms()) continue;
    creator->PrepareMolecule(*targets[t]);
    creator->SetMoleculeScreen(targetScreens[t], *targets[t]);
    tally(targetScreens[t]);
  }
  auto queries = ReadQueries(queryPath);
  unsigned long accepted = 0, pairs = 0, falseNegatives = 0;
  for (size_t q = 0; q < queries.size(); ++q) {
    if (!creator->CheckQuery(*queries[q], nullptr)) continue;
    ++accepted;
    creator->PrepareQuery(*queries[q]);
    KxSubSearchScreen screen;
    creator->SetQueryScreen(screen, *queries[q]);
    tally(screen);
    KxSubSearch search(*queries[q]);
    search.SetHydrogenHints(false);
    for (size_t t = 0; t < targets.size(); ++t) {
      if (!targets[t]->HasAtoms() || !search.SingleMatch(*targets[t])) continue;
      ++pairs;
      for (unsigned b = 0; b < screen.GetSize(); ++b)
        if (screen.IsBitOn(b) && !targetScreens[t].IsBitOn(b)) {
          ++falseNegatives;
          std::printf("false negative %zu %zu %s\n", q, t, nameOfBit.count(b) ? nameOfBit[b].c_str() : "?");
        }
    }
  }
  for (const auto& [bit, n] : setCounts)
    if (nameOfBit.count(bit)) std::printf("set %lu %s\n", n, nameOfBit[bit].c_str());
  std::printf("queries %zu\naccepted %lu\npairs %lu\nunregistered %lu\nfalse negatives: %lu\n", queries.size(),
              accepted, pairs, unregistered, falseNegatives);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 || std::string(argv[1]) != "sound") {
    std::fprintf(stderr, "usage: kxscreentype sound TYPE QUERIES TARGETS\n");
    return 2;
  }
  KxSystem::KxSetErrorLevel(5);
  return Sound(static_cast<uint32_t>(std::stoul(argv[2])), argv[3], argv[4]);
}
