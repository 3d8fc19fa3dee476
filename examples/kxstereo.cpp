// kxstereo: builds molecules from a plain connection table with coordinates, perceives their
// stereo from the coordinates as a molecule reader does, and writes what it found, for
// comparison with other toolkits:
//
//   kxstereo < in          in: per molecule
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
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/model_tags.h"
#include "chem/perception/cip_tree.h"
#include "chem/perception/small_ring_stereo.h"
#include "chem/perception/stereo_from_3d.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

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

}  // namespace

int main() {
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
      mol.reset();
    }
  }
  return 0;
}
