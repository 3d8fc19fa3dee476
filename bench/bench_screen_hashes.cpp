// Every screen of the registered types, one hash a line, so that a speed-up of the screens can be
// shown not to change a bit: diff the file written before the change with the one written after.
//   mol <n> type <t> <hash>      the molecule screen of the n-th WEHI molecule
//   pains <n> type <t> <hash>    the query screen of the n-th PAINS query, "refused" when the
//                                creator does not take it
//   frag <n> opts <k> type <t> <hash>  the n-th of 400 seeded WEHI fragments (as
//                                bench/molecule_screen_rdkit.py draws them) under the k-th of
//                                the four atom and bond option sets the soundness checks use
//   mol <n> type <t> together <hash>  only where the screens of every type made together under
//                                one KxScreenMoleculeScope differ from the type made alone
// The hash is FNV-1a over the screen's text. The lines go to the file named by KX_SCREEN_HASHES
// (screen_hashes.txt by default); the benchmark's counters give the time of each part.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/query_mol.h"
#include "chem/notation/smarts/smarts_parser.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/search/screen.h"
#include "chem/search/screen_creator_base.h"
#include "chem/search/screen_molecule_scope.h"
#include "chem/search/screen_type.h"
#include "chem/search/screens/screen_type_registry.h"
#include "fragment_lines.h"
#include "system/string_split.h"
#include "wehi_set.h"

using namespace KxChem;

namespace {

constexpr int kFragments = 400;

double CpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

std::string Hash(const KxSubSearchScreen& screen) {
  std::string text;
  screen.ToText(text);
  uint64_t h = 14695981039346656037ull;
  for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char out[20];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

std::vector<std::string> Lines(const std::string& command) {
  std::vector<std::string> out;
  FILE* p = popen(command.c_str(), "r");
  char buffer[4096];
  while (p && std::fgets(buffer, sizeof buffer, p)) out.emplace_back(buffer);
  if (p) pclose(p);
  return out;
}

std::vector<std::string> Pains() {
  std::vector<std::string> out, fields;
  std::ifstream in("/usr/share/RDKit/Data/Pains/wehi_pains.csv");
  std::string line;
  while (std::getline(in, line))
    if (KxSystem::KxSplitQuoted(line, fields, ',', '"') && !fields.empty()) out.push_back(fields[0]);
  return out;
}

// The atom and bond options of the soundness checks: two of the type-1 set, two of the others.
const std::pair<unsigned, unsigned> kOptions[] = {
    {0x01000208u, 0x01100000u}, {0x208u, 0x00100000u}, {0x208u, 0x01100000u}, {0x1208u, 0x01100000u}};

std::string QueryHash(const KxSubSearchScreenCreatorBase& creator, KxQMolBase& query) {
  if (!creator.CheckQuery(query, nullptr)) return "refused";
  creator.PrepareQuery(query);
  KxSubSearchScreen screen;
  if (!creator.SetQueryScreen(screen, query)) return "failed";
  return Hash(screen);
}

void BM_ScreenHashes(benchmark::State& state) {
  const auto& creators = KxGetScreenTypeRegistry().GetCreators();
  const char* path = std::getenv("KX_SCREEN_HASHES");
  std::ofstream out(path ? path : "screen_hashes.txt");
  const std::vector<std::string> frags =
      Lines("cd " KX_BENCH_DIR " && /usr/bin/python3 molecule_screen_rdkit.py fragments " + std::to_string(kFragments));
  const std::vector<std::string> pains = Pains();
  if (WehiSmiles().empty() || pains.empty() || frags.size() != size_t(kFragments)) {
    state.SkipWithError("the WEHI set, the PAINS or the fragments are missing (rdkit-data, python3-rdkit)");
    return;
  }
  for (auto _ : state) {
    KxParseSmilesOptions options;
    options.Quiet = true;
    // The screens of every type made together, by molecule and creator; empty where unparsed.
    std::vector<std::vector<std::string>> together(WehiSmiles().size());
    double togetherSeconds = 0;
    for (size_t n = 0; n < WehiSmiles().size(); ++n) {
      KxDefaultMol mol;
      if (!KxParseSmiles(mol, WehiSmiles()[n], options)) continue;
      creators.front()->PrepareMolecule(mol);
      const double begin = CpuSeconds();
      const KxScreenMoleculeScope scope(mol);
      for (const auto& creator : creators) {
        KxSubSearchScreen screen;
        together[n].push_back(creator->SetMoleculeScreen(screen, mol) ? Hash(screen) : "failed");
      }
      togetherSeconds += CpuSeconds() - begin;
    }
    state.counters["molecules_together_s"] = togetherSeconds;
    for (size_t c = 0; c < creators.size(); ++c) {
      const KxSubSearchScreenCreatorBase& creator = *creators[c];
      const unsigned type = creator.GetScreenType()->GetTypeID();
      double seconds = 0;
      for (size_t n = 0; n < WehiSmiles().size(); ++n) {
        KxDefaultMol mol;
        if (!KxParseSmiles(mol, WehiSmiles()[n], options)) {
          out << "mol " << n << " type " << type << " unparsed\n";
          continue;
        }
        creator.PrepareMolecule(mol);
        KxSubSearchScreen screen;
        const double begin = CpuSeconds();
        const bool set = creator.SetMoleculeScreen(screen, mol);
        seconds += CpuSeconds() - begin;
        const std::string hash = set ? Hash(screen) : "failed";
        out << "mol " << n << " type " << type << ' ' << hash << '\n';
        if (together[n].size() != creators.size() || together[n][c] != hash)
          out << "mol " << n << " type " << type << " together "
              << (together[n].size() == creators.size() ? together[n][c] : "unparsed") << '\n';
      }
      state.counters["molecules_type" + std::to_string(type) + "_s"] = seconds;
    }
    const double queries = CpuSeconds();
    for (size_t n = 0; n < pains.size(); ++n)
      for (const auto& creator : creators) {
        KxDefaultQMol query;
        const bool parsed = KxParseSmarts(query, pains[n].c_str(), 3);
        out << "pains " << n << " type " << creator->GetScreenType()->GetTypeID() << ' '
            << (parsed ? QueryHash(*creator, query) : "unparsed") << '\n';
      }
    for (size_t n = 0; n < frags.size(); ++n) {
      const std::unique_ptr<KxDefaultMol> fragment = KxFragments::ParseFragment(frags[n]);
      for (size_t k = 0; k < std::size(kOptions); ++k)
        for (const auto& creator : creators) {
          out << "frag " << n << " opts " << k << " type " << creator->GetScreenType()->GetTypeID() << ' ';
          if (!fragment) {
            out << "unparsed\n";
            continue;
          }
          KxDefaultQMol query(*fragment);
          query.BuildQueryExprs(kOptions[k].first, kOptions[k].second);
          out << QueryHash(*creator, query) << '\n';
        }
    }
    state.counters["queries_s"] = CpuSeconds() - queries;
  }
}
BENCHMARK(BM_ScreenHashes)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
