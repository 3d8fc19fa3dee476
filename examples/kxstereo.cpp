// kxstereo: builds molecules from a plain connection table with coordinates, perceives their
// stereo from the coordinates as a molecule reader does, and writes what it found, for
// comparison with other toolkits:
//
//   kxstereo [--layout] < in          in: per molecule
//     mol <title>
//     atom <Z> <charge> <isotope> <implicit H> <x> <y> <z>      atoms in index order
//     bond <begin> <end> <order>                                 Kekulé orders
//     end
//
//   out: per molecule
//     mol <title> <1 atom stereo perceived | 0 a flat centre>
//     centre <idx> <2 right | 3 left | 0 flat> <R | S | - unrankable> <neighbour>...
//     cistrans <begin> <end> <reference> <reference> <3 cis | 4 trans | 0 none>
//   The centre lines list every chiral atom and the atoms that kept stereo, the value against
//   the neighbours listed; R/S comes from the CIP order with its parity. The cistrans lines list
//   every chiral bond.
//   With --layout each molecule then gets a fresh 2D stereo layout, reported as
//     layout <1|0 made> <dimension> <1|0 all coordinates finite> <1|0 atom depiction passes>
//            <1|0 bond depiction passes> <cis/trans kept> <cis/trans stored>
//   the last two counting the acyclic bonds whose stereo was perceived from the 3D coordinates
//   and those whose value the drawing gives back.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/perception/stereo_depiction.h"
#include "chem/model/model_tags.h"
#include "chem/perception/cip_tree.h"
#include "chem/perception/small_ring_stereo.h"
#include "chem/perception/stereo_from_3d.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

#include "cis_trans_check.h"

using namespace KxChem;
using KxSystem::KxIter;

namespace {

const char* CipLabel(KxMolBase& mol, KxAtomBase& atom) {
  const unsigned descriptor = KxGetCIPStereo(mol, atom);
  return descriptor == 2 ? "R" : descriptor == 1 ? "S" : "-";
}

void Report(KxMolBase& mol, const std::string& title) {
  const bool bondsOk = Kx3DToBondStereo(mol);
  const bool atomsOk = Kx3DToAtomStereo(mol);
  std::printf("mol %s %d\n", title.c_str(), atomsOk && bondsOk ? 1 : 0);
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    KxAtomBase& atom = **it;
    if (!atom.IsChiral() && !atom.HasStereoSpecified(KxStereoTetra)) continue;
    std::vector<KxAtomBase*> nbrs;
    for (KxIter<KxAtomBase> n(atom.GetAtoms()); n; ++n) nbrs.push_back(*n);
    const unsigned value = atom.GetStereo(nbrs, KxStereoTetra);
    std::printf("centre %u %u %s", atom.GetIdx(), value, value ? CipLabel(mol, atom) : "-");
    for (KxAtomBase* n : nbrs) std::printf(" %u", n->GetIdx());
    std::printf("\n");
  }
  std::vector<KxAtomBase*> refs;
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    if (!it->IsChiral() || !KxGetBondEndNeighbours(refs, *it)) continue;
    std::printf("cistrans %u %u %u %u %u\n", it->GetBgnIdx(), it->GetEndIdx(), refs[0]->GetIdx(), refs[1]->GetIdx(),
                it->GetStereo(refs, KxStereoCisTrans));
  }
}

void ReportLayout(KxMolBase& mol) {
  const std::vector<KxExamples::StoredCisTrans> stored = KxExamples::CisTransOf(mol);
  const bool ok = KxGenerate2DStereoLayout(mol);
  bool finite = true;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    double xyz[3] = {0, 0, 0};
    mol.GetAtomCoords(*a, xyz);
    finite = finite && std::isfinite(xyz[0]) && std::isfinite(xyz[1]) && std::isfinite(xyz[2]);
  }
  std::printf("layout %d %u %d %d %d %u %zu\n", ok ? 1 : 0, mol.GetDimension(), finite ? 1 : 0,
              KxHasCorrectAtomStereoDepiction(mol) ? 1 : 0, KxHasCorrectBondStereoDepiction(mol) ? 1 : 0,
              ok ? KxExamples::KeptByDrawing(mol, stored) : 0, stored.size());
}

}  // namespace

int main(int argc, char** argv) {
  const bool layout = argc > 1 && std::string(argv[1]) == "--layout";
  KxSystem::KxSetErrorLevel(5);  // flat centres are reported in the output
  std::string line, title;
  std::unique_ptr<KxDefaultMol> mol;
  std::vector<KxAtomBase*> atoms;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "mol") {
      mol.reset(new KxDefaultMol);
      atoms.clear();
      std::getline(in >> std::ws, title);
    } else if (word == "atom" && mol) {
      unsigned z = 0, isotope = 0, hydrogens = 0;
      int charge = 0;
      double xyz[3] = {0, 0, 0};
      in >> z >> charge >> isotope >> hydrogens >> xyz[0] >> xyz[1] >> xyz[2];
      KxAtomBase* atom = mol->NewAtom(z);
      atom->SetFormalCharge(charge);
      atom->SetIsotope(isotope);
      atom->SetImplicitHCount(hydrogens);
      mol->SetAtomCoords(atom, xyz);
      atoms.push_back(atom);
    } else if (word == "bond" && mol) {
      unsigned a = 0, b = 0, order = 1;
      in >> a >> b >> order;
      if (a < atoms.size() && b < atoms.size()) mol->NewBond(atoms[a], atoms[b], order);
    } else if (word == "end" && mol) {
      mol->SetDimension(3);
      mol->SetTitle(title);
      Report(*mol, title);
      if (layout) ReportLayout(*mol);
      mol.reset();
    }
  }
  return 0;
}
