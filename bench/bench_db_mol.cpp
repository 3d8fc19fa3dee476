// Speed and size of the compact database molecules. Compress (the molecule encoded into its
// image, its expanded form freed) and UnCompress (the image decoded into a new expanded form)
// of python-biopython-doc's 2XHE, 1A8O and 7DDO as graph molecules (type 2), of every model of
// 2BEG (mmCIF) and 1LCD as the conformers of one multi-conformer molecule (type 5, its record
// gzip-compressed), and of the 100,000-atom tiling of 2XHE (tiled_pdb.h) as a graph molecule.
// Each pass works on a molecule not used before (a fresh expanded copy to compress, a fresh
// compact copy to expand), made outside the timing; the molecules hold what RDKit's hold (no
// header records or CIF block text). Counters: first_ms (the first pass in the
// process), median_ms and best_ms in CPU time; mols_per_s and MB_per_s (image bytes) of the
// median pass; image_bytes, image_bytes_per_atom, atoms, confs. bench/db_mol_rdkit.py runs it
// beside RDKit's Mol.ToBinary() and Chem.Mol(bytes) on the same entries.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_factory.h"
#include "kxb/db_mcmol.h"
#include "kxb/db_mol.h"
#include "kxb/db_mol_entry_util.h"
#include "system/tag_data.h"
#include "best_pass.h"
#include "tiled_pdb.h"

using namespace KxChem;

namespace {

const std::string kPDBDir = "/usr/share/doc/python-biopython-doc/Tests/PDB/";

struct Entry {
  const char* label;
  std::string path;
  bool ensemble;  // every model a conformer of one type-5 molecule
};

const Entry* FindEntry(const std::string& label) {
  static const Entry entries[] = {
      {"2XHE", kPDBDir + "2XHE.pdb.gz", false}, {"1A8O", kPDBDir + "1A8O.pdb.gz", false},
      {"7DDO", kPDBDir + "7DDO.pdb.gz", false}, {"2BEG", kPDBDir + "2BEG.cif.gz", true},
      {"1LCD", kPDBDir + "1LCD.pdb.gz", true},  {"Tiled", kTiled, false},
  };
  for (const Entry& e : entries)
    if (label == e.label) return &e;
  return nullptr;
}

// The header records and the CIF block text our readers keep: RDKit's molecules have no
// counterpart of them (2BEG's block is the whole 1.8 MB file, held by the molecule and its
// first conformer), so both sides hold the same atoms, bonds, residues and coordinates.
void DropFileText(KxBase& object) {
  KxDeleteTagDataPairs(object, KxGetPDBDataTag());
  KxDeleteTagDataPairs(object, KxGetCIFBlockDataTag());
}

// The expanded molecule of the entry, as the factory makes it from the file's molecules: a
// graph molecule of the first, or a multi-conformer molecule whose conformers are every
// model's coordinates by atom index.
std::unique_ptr<KxMolBase> Expanded(const Entry& e) {
  if (e.path == kTiled && !Prepare()) return nullptr;
  std::vector<std::unique_ptr<KxDefaultMol>> models = db_mol_entry::Models(e.path);
  if (models.empty()) return nullptr;
  DropFileText(*models.front());
  if (!e.ensemble) return std::unique_ptr<KxMolBase>(KxCreateMol(*models.front(), 2));
  return db_mol_entry::Ensemble(models, 5);
}

unsigned Confs(const KxMolBase& mol) {
  return mol.IsA(KxMCMolBase::KxClassId) ? static_cast<const KxMCMolBase&>(mol).NumConfs() : 1;
}

const std::string& Image(const KxMolBase& mol) {
  if (mol.IsA(KxDBMCMol::KxClassId)) return static_cast<const KxDBMCMol&>(mol).GetImage();
  return static_cast<const KxDBMol&>(mol).GetPart().GetImage();
}

void Time(benchmark::State& state, const std::string& label, bool compress) {
  const Entry* entry = FindEntry(label);
  std::unique_ptr<KxMolBase> master = entry ? Expanded(*entry) : nullptr;
  if (!master) {
    state.SkipWithError("cannot read the entry");
    return;
  }
  const unsigned atoms = master->NumAtoms(), confs = Confs(*master);
  // Modified since made, so that Compress encodes; compact for the copies UnCompress expands.
  if (!compress && !master->Compress()) {
    state.SkipWithError("Compress failed");
    return;
  }
  static std::map<std::string, double> first;
  std::vector<double> times;
  size_t imageBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<KxMolBase> mol(master->CreateCopy());
    state.ResumeTiming();
    const double start = ProcessSeconds();
    const bool ok = compress ? mol->Compress() : mol->UnCompress();
    times.push_back((ProcessSeconds() - start) * 1e3);
    if (!ok) state.SkipWithError(compress ? "Compress failed" : "UnCompress failed");
    imageBytes = Image(*mol).size();
    state.PauseTiming();
    mol.reset();
    state.ResumeTiming();
  }
  if (times.empty()) return;
  state.counters["first_ms"] = first.emplace(label + (compress ? " compress" : " expand"), times.front()).first->second;
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  state.counters["median_ms"] = median;
  state.counters["best_ms"] = times.front();
  state.counters["mols_per_s"] = 1e3 / median;
  state.counters["MB_per_s"] = double(imageBytes) / 1e3 / median;
  state.counters["image_bytes"] = double(imageBytes);
  state.counters["image_bytes_per_atom"] = double(imageBytes) / atoms;
  state.counters["atoms"] = atoms;
  state.counters["confs"] = confs;
}

void BM_Compress(benchmark::State& state, const char* label) { Time(state, label, true); }
void BM_Expand(benchmark::State& state, const char* label) { Time(state, label, false); }

}  // namespace

#define KX_DB_MOL_BENCH(label)                                                             \
  BENCHMARK_CAPTURE(BM_Compress, label, #label)->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(BM_Expand, label, #label)->Unit(benchmark::kMillisecond)

KX_DB_MOL_BENCH(2XHE);
KX_DB_MOL_BENCH(1A8O);
KX_DB_MOL_BENCH(7DDO);
KX_DB_MOL_BENCH(2BEG);
KX_DB_MOL_BENCH(1LCD);
KX_DB_MOL_BENCH(Tiled);
