// kxlayout2d: 2D depiction coordinates for SMILES, for comparison with other toolkits.
//
//   kxlayout2d [--stereo] [--macrocycles] < in   in: one SMILES per line, optionally followed by a title
//
//   out: per molecule
//     mol <title> <1 laid out | 0 failed> <dimension> <atoms>
//     <x> <y>                                   one line per atom, in atom order
//   With --stereo the stereo layout is made instead (a layout with local repairs) and the mol
//   line goes on with
//     <1|0 atom depiction passes> <1|0 bond depiction passes> <cis/trans kept> <cis/trans stored>
//   where the last two count the acyclic bonds with stored cis/trans and those whose value the
//   drawing gives back when perceived from the coordinates.
//   With --macrocycles rings of 9 to 64 atoms are drawn on hexagon outlines (plain layout only).
//   With --graph each molecule, taken as one ring system, gets the drawing of its graph that the
//   layout uses where regular polygons fold a ring system (0 in the mol line where there is none).
//   A line that is not SMILES prints "mol <title> unread".
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "chem/layout/generate_2d_coordinates.h"
#include "chem/layout/open_ring_system.h"
#include "chem/model/default_mol.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/perception/rings.h"
#include "chem/perception/stereo_depiction.h"
#include "system/iter_handle.h"

#include "cis_trans_check.h"

using namespace KxChem;
using KxSystem::KxIter;
using KxExamples::CisTransOf;
using KxExamples::KeptByDrawing;
using KxExamples::StoredCisTrans;

int main(int argc, char** argv) {
  bool stereo = false, macrocycles = false, graph = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    stereo = stereo || arg == "--stereo";
    macrocycles = macrocycles || arg == "--macrocycles";
    graph = graph || arg == "--graph";
  }
  KxParseSmilesOptions options;
  options.Quiet = true;
  std::string line;
  unsigned count = 0;
  while (std::getline(std::cin, line)) {
    ++count;
    const size_t blank = line.find_first_of(" \t");
    const std::string smiles = line.substr(0, blank);
    const size_t titleAt = blank == std::string::npos ? blank : line.find_first_not_of(" \t", blank);
    std::string title = titleAt == std::string::npos ? "" : line.substr(titleAt);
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
    } else if (graph) {
      KxPerceiveRings(mol);
      ok = KxDrawRingSystemGraph(mol);
      if (ok) mol.SetDimension(2);
    } else {
      ok = KxGenerate2DCoordinates(mol, macrocycles);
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
