// kxlayout2d: 2D depiction coordinates for SMILES, for comparison with other toolkits.
//
//   kxlayout2d [--stereo] < in       in: one SMILES per line, optionally followed by a title
//
//   out: per molecule
//     mol <title> <1 laid out | 0 failed> <dimension> <atoms>
//     <x> <y>                                   one line per atom, in atom order
//   With --stereo the stereo layout is made instead (a layout with local repairs) and the mol
//   line goes on with
//     <1|0 atom depiction passes> <1|0 bond depiction passes> <cis/trans kept> <cis/trans stored>
//   where the last two count the acyclic bonds with stored cis/trans and those whose value the
//   drawing gives back when perceived from the coordinates.
//   A line that is not SMILES prints "mol <title> unread".
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "chem/layout/generate_2d_coordinates.h"
#include "chem/model/default_mol.h"
#include "chem/model/model_tags.h"
#include "chem/model/perception_flags.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/perception/stereo_depiction.h"
#include "chem/perception/stereo_from_3d.h"
#include "system/iter_handle.h"

using namespace KxChem;
using KxSystem::KxIter;

namespace {

struct StoredCisTrans {
  unsigned bond;
  std::vector<KxAtomBase*> refs;
  unsigned value;
};

// The acyclic bonds with cis/trans stereo and their values against a neighbour at each end.
std::vector<StoredCisTrans> CisTransOf(KxMolBase& mol) {
  std::vector<StoredCisTrans> out;
  for (KxIter<KxBondBase> b(mol.GetBonds()); b; ++b) {
    if (b->IsInRing() || !b->HasStereoSpecified(KxStereoCisTrans)) continue;
    KxAtomBase* p = nullptr;
    KxAtomBase* q = nullptr;
    for (KxIter<KxAtomBase> n(b->GetBgn()->GetAtoms()); n && !p; ++n)
      if (*n != b->GetEnd()) p = *n;
    for (KxIter<KxAtomBase> n(b->GetEnd()->GetAtoms()); n && !q; ++n)
      if (*n != b->GetBgn()) q = *n;
    if (!p || !q) continue;
    const unsigned value = b->GetStereo({p, q}, KxStereoCisTrans);
    if (value != 0) out.push_back({b->GetIdx(), {p, q}, value});
  }
  return out;
}

unsigned KeptByDrawing(KxMolBase& mol, const std::vector<StoredCisTrans>& stored) {
  KxDefaultMol drawn;
  drawn.Copy(mol);
  std::vector<KxBondBase*> bonds(drawn.GetMaxBondIdx(), nullptr);
  std::vector<KxAtomBase*> atoms(drawn.GetMaxAtomIdx(), nullptr);
  for (KxIter<KxBondBase> b(drawn.GetBonds()); b; ++b) bonds[b->GetIdx()] = *b;
  for (KxIter<KxAtomBase> a(drawn.GetAtoms()); a; ++a) atoms[a->GetIdx()] = *a;
  // Only what the drawing says counts: the stored values go before the perception.
  for (const StoredCisTrans& s : stored)
    if (s.bond < bonds.size() && bonds[s.bond]) bonds[s.bond]->SetStereo({}, KxStereoCisTrans, 0);
  drawn.SetPerceived(KxPerceivedBondStereo, false);
  Kx3DToBondStereo(drawn);
  unsigned kept = 0;
  for (const StoredCisTrans& s : stored) {
    KxBondBase* b = s.bond < bonds.size() ? bonds[s.bond] : nullptr;
    if (!b) continue;
    const std::vector<KxAtomBase*> refs{atoms[s.refs[0]->GetIdx()], atoms[s.refs[1]->GetIdx()]};
    if (b->GetStereo(refs, KxStereoCisTrans) == s.value) ++kept;
  }
  return kept;
}

}  // namespace

int main(int argc, char** argv) {
  const bool stereo = argc > 1 && std::string(argv[1]) == "--stereo";
  KxParseSmilesOptions options;
  options.Quiet = true;
  std::string line;
  unsigned count = 0;
  while (std::getline(std::cin, line)) {
    ++count;
    const size_t blank = line.find_first_of(" \t");
    const std::string smiles = line.substr(0, blank);
    std::string title = blank == std::string::npos ? "" : line.substr(line.find_first_not_of(" \t", blank));
    if (title.empty()) title = std::to_string(count);
    KxDefaultMol mol;
    if (!KxParseSmiles(mol, smiles, options)) {
      std::printf("mol %s unread\n", title.c_str());
      continue;
    }
    std::vector<StoredCisTrans> stored;
    bool ok;
    if (stereo) {
      stored = CisTransOf(mol);
      ok = KxGenerate2DStereoLayout(mol);
    } else {
      ok = KxGenerate2DCoordinates(mol, false);
    }
    std::printf("mol %s %d %u %u", title.c_str(), ok ? 1 : 0, mol.GetDimension(), mol.NumAtoms());
    if (stereo)
      std::printf(" %d %d %u %zu", KxHasCorrectAtomStereoDepiction(mol) ? 1 : 0,
                  KxHasCorrectBondStereoDepiction(mol) ? 1 : 0, ok ? KeptByDrawing(mol, stored) : 0, stored.size());
    std::printf("\n");
    for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
      double xyz[3] = {0, 0, 0};
      mol.GetAtomCoords(*a, xyz);
      std::printf("%.6f %.6f\n", xyz[0], xyz[1]);
    }
  }
  return 0;
}
