// Stereo from 3D coordinates and the CIP tree of every centre over egfr.sdf (365 molecules with
// hydrogens), beside RDKit's AssignStereochemistryFrom3D and AssignCIPLabels timed by
// bench/stereo_rdkit.py in the same run (reading excluded on both sides), with the ratios; and
// the CIP tree of one centre with long arms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/model_tags.h"
#include "chem/model/perception_flags.h"
#include "chem/perception/cip_tree.h"
#include "chem/perception/stereo_from_3d.h"
#include "system/iter_handle.h"

#include "best_pass.h"

using namespace KxChem;

namespace {

// The molecules as RDKit read them, through the connection-table text the script prints.
const std::vector<std::unique_ptr<KxDefaultMol>>& Egfr() {
  static const auto* mols = [] {
    auto* out = new std::vector<std::unique_ptr<KxDefaultMol>>;
    // The script runs once per process, on the first call. If the pipe can't be opened the list
    // stays empty and the benchmarks run over no molecules.
    FILE* p = popen("/usr/bin/python3 " KX_BENCH_DIR "/stereo_rdkit.py table", "r");
    if (!p) return out;
    std::vector<KxAtomBase*> atoms;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) {
      std::istringstream in(buffer);
      std::string word;
      in >> word;
      if (word == "mol") {
        out->push_back(std::make_unique<KxDefaultMol>());
        // Bond lines number atoms from 0 within their own molecule, so the index table starts
        // afresh here.
        atoms.clear();
      } else if (word == "atom" && !out->empty()) {
        unsigned z = 0, isotope = 0, hydrogens = 0;
        int charge = 0;
        double xyz[3];
        in >> z >> charge >> isotope >> hydrogens >> xyz[0] >> xyz[1] >> xyz[2];
        KxAtomBase* atom = out->back()->NewAtom(z);
        atom->SetFormalCharge(charge);
        atom->SetIsotope(isotope);
        atom->SetImplicitHCount(hydrogens);
        out->back()->SetAtomCoords(atom, xyz);
        // The position in this table is the number that bond lines use, so atoms must be stored in
        // the order they are printed.
        atoms.push_back(atom);
      } else if (word == "bond" && !out->empty()) {
        unsigned a = 0, b = 0, order = 1;
        in >> a >> b >> order;
        // A bond is added only if both its atoms have been listed already, so atom lines have to
        // come before the bond lines that name them.
        if (a < atoms.size() && b < atoms.size()) out->back()->NewBond(atoms[a], atoms[b], order);
      } else if (word == "end" && !out->empty()) {
        out->back()->SetDimension(3);
      }
    }
    pclose(p);
    return out;
  }();
  return *mols;
}

// Best times in seconds for the two RDKit steps, and the number of molecules they cover; a time of
// 0 means that none was obtained.
struct Peer {
  double stereo = 0, cip = 0, molecules = 0;
};

// Runs the script's timing mode once and shares the result between the two RDKit benchmarks.
// Output without all three numbers resets the whole struct, so both benchmarks then report an
// error instead of a partial result.
const Peer& RDKit() {
  static const Peer peer = [] {
    Peer r;
    FILE* p = popen("/usr/bin/python3 " KX_BENCH_DIR "/stereo_rdkit.py time", "r");
    if (p) {
      if (std::fscanf(p, "seconds %lf %lf %lf", &r.stereo, &r.cip, &r.molecules) != 3) r = Peer();
      pclose(p);
    }
    return r;
  }();
  return peer;
}

// Results of the two benchmarks below, kept for the ratios of their RDKit counterparts. They stay
// 0 if a filter leaves the benchmark out, and the ratio is then not reported.
double ourStereo = 0, ourCip = 0;

void BM_StereoFrom3D(benchmark::State& state) {
  const auto& mols = Egfr();
  ourStereo = Best(state, [&] {
    for (const auto& m : mols) {
      // The same molecules go through every pass, so the marks that an earlier pass may have left
      // are taken off first. This small cost is part of the measured time.
      m->SetPerceived(KxPerceivedChirality | KxPerceivedAtomStereo | KxPerceivedBondStereo, false);
      Kx3DToBondStereo(*m);
      Kx3DToAtomStereo(*m);
    }
  });
  state.counters["molecules"] = static_cast<double>(mols.size());
}
BENCHMARK(BM_StereoFrom3D)->Unit(benchmark::kMillisecond);

void BM_BuildCIPTreePerCentre(benchmark::State& state) {
  const auto& mols = Egfr();
  // Plain pointers are enough here, since the molecules belong to the static list in Egfr and
  // outlive the benchmark.
  std::vector<std::pair<KxDefaultMol*, KxAtomBase*>> centres;
  for (const auto& m : mols) {
    // Atom stereo is derived here too, untimed, so that the list of centres doesn't depend on
    // BM_StereoFrom3D having run before.
    Kx3DToAtomStereo(*m);
    for (KxSystem::KxIter<KxAtomBase> it(m->GetAtoms()); it; ++it)
      if (it->HasStereoSpecified(KxStereoTetra)) centres.emplace_back(m.get(), *it);
  }
  std::vector<KxAtomBase*> order;
  ourCip = Best(state, [&] {
    for (auto& [mol, atom] : centres) {
      // Parity and order are overwritten from centre to centre and not looked at, since only the
      // time to build and rank the trees matters here.
      bool parity = false;
      KxBuildCIPTree(*mol, *atom, order, parity);
    }
  });
  state.counters["centres"] = static_cast<double>(centres.size());
}
BENCHMARK(BM_BuildCIPTreePerCentre)->Unit(benchmark::kMillisecond);

// One centre whose two carbon-chain arms of n atoms are told apart only at their far ends (F
// against Cl): the tree grows n spheres before the ranking ends, up to about 120,000 nodes.
void BM_CIPTreeLongArms(benchmark::State& state) {
  const unsigned n = static_cast<unsigned>(state.range(0));
  KxDefaultMol mol;
  KxAtomBase* centre = mol.NewAtom(6u);
  // The implicit hydrogen completes the centre's four different substituents: H, OH and the two
  // arms.
  centre->SetImplicitHCount(1);
  KxAtomBase* oxygen = mol.NewAtom(8u);
  oxygen->SetImplicitHCount(1);
  mol.NewBond(centre, oxygen, 1);
  // Atomic numbers of the end atoms, fluorine and chlorine. They must differ, or the two arms
  // would be identical and the centre could not be ranked.
  for (unsigned end : {9u, 17u}) {
    KxAtomBase* last = centre;
    for (unsigned i = 0; i < n; ++i) {
      KxAtomBase* carbon = mol.NewAtom(6u);
      carbon->SetImplicitHCount(2);
      mol.NewBond(last, carbon, 1);
      last = carbon;
    }
    mol.NewBond(last, mol.NewAtom(end), 1);
  }
  std::vector<KxAtomBase*> order;
  bool parity = false;
  for (auto _ : state) {
    // The result is checked because a tree given up early would show a time that says nothing
    // about the full depth.
    if (!KxBuildCIPTree(mol, *centre, order, parity)) state.SkipWithError("the centre was not ranked");
  }
  // Worked out from the structure, not counted in the tree: each arm has n carbons with two
  // hydrogens each, 3n nodes, so 6n for both. The other 6 are the centre, its hydrogen, the
  // oxygen, its hydrogen, F and Cl. With n = 20000 this gives 120,006.
  state.counters["tree_nodes"] = 6.0 * n + 6;
}
BENCHMARK(BM_CIPTreeLongArms)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The peer's best times over the same molecules, reported as these benchmarks' times.
void BM_RDKitAssignStereochemistryFrom3D(benchmark::State& state) {
  // The first of the two RDKit benchmarks to get here starts the script and waits for it; this
  // happens before the loop, and the manual time leaves it out of the result.
  const Peer& peer = RDKit();
  if (peer.stereo <= 0) {
    state.SkipWithError("bench/stereo_rdkit.py gave no time (python3-rdkit missing?)");
    return;
  }
  for (auto _ : state) state.SetIterationTime(peer.stereo);
  state.counters["molecules"] = peer.molecules;
  if (ourStereo > 0) state.counters["rdkit_over_kx"] = peer.stereo / ourStereo;
}
BENCHMARK(BM_RDKitAssignStereochemistryFrom3D)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RDKitAssignCIPLabels(benchmark::State& state) {
  const Peer& peer = RDKit();
  if (peer.cip <= 0) {
    state.SkipWithError("bench/stereo_rdkit.py gave no time (python3-rdkit missing?)");
    return;
  }
  for (auto _ : state) state.SetIterationTime(peer.cip);
  state.counters["molecules"] = peer.molecules;
  // Above 1 RDKit is slower. The two sides are comparable only as long as the script times the
  // same molecules that Egfr loads.
  if (ourCip > 0) state.counters["rdkit_over_kx"] = peer.cip / ourCip;
}
BENCHMARK(BM_RDKitAssignCIPLabels)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
