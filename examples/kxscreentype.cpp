// kxscreentype: the screens of one registered screen type on real molecules, for the soundness
// test and for timing.
//
//   kxscreentype sound TYPE QUERIES TARGETS
//     Prepares every target and sets its screen; checks, prepares and screens every query the
//     type accepts. Wherever an accepted query matches a target, the query screen must lie
//     inside the target's screen. QUERIES: "frag ..." lines (bench/fragment_lines.h), each built
//     twice, with BuildQueryExprs 0x208 and 0x1208 (bonds 0x01100000; for type 1 0x01000208 with
//     bonds 0x01100000 and 0x208 with bonds 0x00100000), or "smarts TEXT" lines.
//     out: "false negative <query> <target> <feature name>" for every bit of the query screen
//          that the target's lacks; "set <screens> <feature name>" for every registered feature
//          set in some screen; then "queries <n>", "accepted <n>", "fragments <n> <accepted>",
//          "pairs <matched pairs>", "screened out <non-matching pairs whose query screen is not
//          inside the target's> <non-matching pairs>", "unregistered <screens with a bit no name
//          owns>", "false negatives: <n>".
//   kxscreentype dump TYPE TARGETS THREADS
//     The targets prepared, then their screens set by THREADS threads at once.
//     out: "<target> <screen as text>" per target, in order.
//   kxscreentype queries TYPE QUERIES
//     Checks, prepares and screens every query (read as for "sound").
//     out: "<query> <screen as text>" per query the type accepts, "<query> refused" per other.
//   TARGETS: SMILES, the first comma-separated field of each line up to any white space (quotes
//   removed; a header line starting with "SMILES" is skipped).
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../bench/fragment_lines.h"
#include "kxscreen_targets.h"
#include "chem/model/default_mol.h"
#include "chem/model/query_mol.h"
#include "chem/notation/smarts/smarts_parser.h"
#include "chem/search/screen.h"
#include "chem/search/screen_bit_registry.h"
#include "chem/search/screen_creator_base.h"
#include "chem/search/screens/screen_type_registry.h"
#include "chem/search/sub_search.h"
#include "system/error_handler.h"

using namespace KxChem;

namespace {

using KxScreenTargets::ReadTargets;

// The queries, the fragments first marked in fragments.
std::vector<std::unique_ptr<KxQMolBase>> ReadQueries(uint32_t typeId, const char* path, std::vector<bool>& fragments) {
  std::vector<std::unique_ptr<KxQMolBase>> out;
  // The Molecule screen is checked on elements with and without aromaticity, and bonds by order.
  const std::vector<std::pair<unsigned, unsigned>> options =
      typeId == 1 ? std::vector<std::pair<unsigned, unsigned>>{{0x01000208u, 0x01100000u}, {0x208u, 0x00100000u}}
                  : std::vector<std::pair<unsigned, unsigned>>{{0x208u, 0x01100000u}, {0x1208u, 0x01100000u}};
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (auto frag = KxFragments::ParseFragment(line)) {
      for (const auto& [atoms, bonds] : options) {
        auto query = std::make_unique<KxDefaultQMol>(*frag);
        query->BuildQueryExprs(atoms, bonds);
        out.push_back(std::move(query));
        fragments.push_back(true);
      }
    } else if (line.rfind("smarts ", 0) == 0) {
      auto query = std::make_unique<KxDefaultQMol>();
      if (KxParseSmarts(*query, line.c_str() + 7, 3)) {
        out.push_back(std::move(query));
        fragments.push_back(false);
      }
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
  std::vector<bool> fragments;
  auto queries = ReadQueries(typeId, queryPath, fragments);
  unsigned long accepted = 0, pairs = 0, falseNegatives = 0, fragmentsAccepted = 0, unmatched = 0, screenedOut = 0;
  for (size_t q = 0; q < queries.size(); ++q) {
    if (!creator->CheckQuery(*queries[q], nullptr)) continue;
    ++accepted;
    fragmentsAccepted += fragments[q];
    creator->PrepareQuery(*queries[q]);
    KxSubSearchScreen screen;
    creator->SetQueryScreen(screen, *queries[q]);
    tally(screen);
    KxSubSearch search(*queries[q]);
    search.SetHydrogenHints(false);
    for (size_t t = 0; t < targets.size(); ++t) {
      if (!targets[t]->HasAtoms()) continue;
      if (!search.SingleMatch(*targets[t])) {
        ++unmatched;
        for (unsigned b = 0; b < screen.GetSize(); ++b)
          if (screen.IsBitOn(b) && !targetScreens[t].IsBitOn(b)) {
            ++screenedOut;
            break;
          }
        continue;
      }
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
  std::printf("queries %zu\naccepted %lu\nfragments %zu %lu\npairs %lu\nscreened out %lu %lu\nunregistered %lu\n"
              "false negatives: %lu\n",
              queries.size(), accepted, size_t(std::count(fragments.begin(), fragments.end(), true)),
              fragmentsAccepted, pairs, screenedOut, unmatched, unregistered, falseNegatives);
  return 0;
}

int Dump(uint32_t typeId, const char* targetPath, unsigned threads) {
  const KxSubSearchScreenCreatorBase* creator = KxGetScreenTypeRegistry().FindCreator(typeId);
  if (!creator) {
    std::fprintf(stderr, "kxscreentype: no screen type %u\n", typeId);
    return 2;
  }
  auto targets = ReadTargets(targetPath);
  for (auto& t : targets)
    if (t->HasAtoms()) creator->PrepareMolecule(*t);
  std::vector<std::string> texts(targets.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t t; (t = next++) < targets.size();) {
      KxSubSearchScreen screen;
      if (targets[t]->HasAtoms()) creator->SetMoleculeScreen(screen, *targets[t]);
      screen.ToText(texts[t]);
    }
  };
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < std::max(threads, 1u); ++i) pool.emplace_back(work);
  for (std::thread& th : pool) th.join();
  for (size_t t = 0; t < texts.size(); ++t) std::printf("%zu %s\n", t, texts[t].c_str());
  return 0;
}

int DumpQueries(uint32_t typeId, const char* queryPath) {
  const KxSubSearchScreenCreatorBase* creator = KxGetScreenTypeRegistry().FindCreator(typeId);
  if (!creator) {
    std::fprintf(stderr, "kxscreentype: no screen type %u\n", typeId);
    return 2;
  }
  std::vector<bool> fragments;
  auto queries = ReadQueries(typeId, queryPath, fragments);
  std::string text;
  for (size_t q = 0; q < queries.size(); ++q) {
    if (!creator->CheckQuery(*queries[q], nullptr)) {
      std::printf("%zu refused\n", q);
      continue;
    }
    creator->PrepareQuery(*queries[q]);
    KxSubSearchScreen screen;
    creator->SetQueryScreen(screen, *queries[q]);
    screen.ToText(text);
    std::printf("%zu %s\n", q, text.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc >= 2 ? argv[1] : "";
  if (!((mode == "sound" || mode == "dump") && argc == 5) && !(mode == "queries" && argc == 4)) {
    std::fprintf(stderr,
                 "usage: kxscreentype sound TYPE QUERIES TARGETS | kxscreentype dump TYPE TARGETS THREADS | "
                 "kxscreentype queries TYPE QUERIES\n");
    return 2;
  }
  KxSystem::KxSetErrorLevel(5);
  const auto typeId = static_cast<uint32_t>(std::stoul(argv[2]));
  if (mode == "queries") return DumpQueries(typeId, argv[3]);
  if (mode == "dump") return Dump(typeId, argv[3], static_cast<unsigned>(std::stoul(argv[4])));
  return Sound(typeId, argv[3], argv[4]);
}
