// kxringkey: the template keys of each ring system of SMILES lines, stage by stage as the
// template lookup simplifies a ring system, with the canonical atom order the template's
// coordinates follow; the ring-template generator takes its keys from here.
//
//   kxringkey < in        in: one SMILES per line, optionally followed by a title
//
//   out: per line
//     mol <line> <1 read | 0 unread> <ring systems>
//     per ring system:
//       system <atoms> <atom>...                the input atoms of the system, in input order
//       stage <name> <key> <atom>...            the key after the stage and the input atoms in
//                                               the canonical order of the simplified skeleton
//     Without a cis/trans bond kept in a large ring the stages are "classes" (single bonds,
//     element classes), "nitrogen" (nitrogen as carbon) and "carbon" (all carbon); with one,
//     "stereo" (all carbon, the kept bonds written with their marks) and "carbon" (single bonds).
//   end
#include <iostream>
#include <string>
#include <vector>

#include "chem/layout/ring_skeleton.h"
#include "chem/model/default_mol.h"
#include "chem/model/mol_handles.h"
#include "chem/model/subset_mol.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/notation/smiles/smiles_writer.h"
#include "chem/perception/canonical_order.h"
#include "chem/perception/components.h"
#include "chem/perception/rings.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/part_predicate.h"

using namespace KxChem;
using KxSystem::KxIter;

namespace {

// The flavours the template lookup writes its keys with.
constexpr unsigned kStereoKeyFlavor = 0x50;
constexpr unsigned kKeyFlavor = 0x40;
// The writer reports the marks it cannot place; the lookup keeps it quiet the same way.
constexpr unsigned kQuietLevel = 5;

void Stage(std::string& out, const char* name, KxMolBase& skeleton, unsigned flavor) {
  std::string key;
  if (flavor == kStereoKeyFlavor) {
    const unsigned level = KxSystem::KxGetErrorLevel();
    KxSystem::KxSetErrorLevel(kQuietLevel);
    KxCreateSmiString(key, skeleton, flavor);
    KxSystem::KxSetErrorLevel(level);
  } else {
    KxCreateSmiString(key, skeleton, flavor);
  }
  KxCanonicalOrderAtoms(skeleton);
  out += std::string("stage ") + name + " " + key;
  for (KxIter<KxAtomBase> a(skeleton.GetAtoms()); a; ++a) out += " " + std::to_string(a->GetMapIdx());
  out += "\n";
}

// The stages of the template lookup, every one written whatever the table holds.
void Stages(std::string& out, KxMolBase& skeleton) {
  const bool stereo = KxRingSkeletonBonds(skeleton, true);
  const bool hetero = KxRingSkeletonAtomClasses(skeleton, true);
  if (stereo) {
    if (hetero && KxRingSkeletonNitrogenToCarbon(skeleton)) KxRingSkeletonAllCarbon(skeleton);
    Stage(out, "stereo", skeleton, kStereoKeyFlavor);
    KxRingSkeletonSingleBonds(skeleton);
    Stage(out, "carbon", skeleton, kKeyFlavor);
    return;
  }
  Stage(out, "classes", skeleton, kKeyFlavor);
  KxRingSkeletonNitrogenToCarbon(skeleton);
  Stage(out, "nitrogen", skeleton, kKeyFlavor);
  KxRingSkeletonAllCarbon(skeleton);
  Stage(out, "carbon", skeleton, kKeyFlavor);
}

std::string Report(unsigned line, const std::string& text) {
  KxDefaultMol mol;
  KxParseSmilesOptions options;
  options.Quiet = true;
  if (!KxParseSmiles(mol, text, options)) return "mol " + std::to_string(line) + " 0 0\nend\n";
  KxPerceiveRings(mol);
  std::vector<unsigned> labels(mol.GetMaxAtomIdx(), 0);
  const unsigned systems = KxLabelRingSystems(mol, labels.data());
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) a->SetMapIdx(a->GetIdx());
  std::string out = "mol " + std::to_string(line) + " 1 " + std::to_string(systems) + "\n";
  KxSystem::KxPartPredT<KxAtomBase> inSystem(labels.data(), static_cast<unsigned>(labels.size()), 1);
  for (unsigned s = 1; s <= systems; ++s) {
    inSystem.SetPart(static_cast<std::int32_t>(s));
    KxGraphMol copy;
    KxSubsetMol(*copy, mol, inSystem);
    KxPerceiveRings(*copy);
    out += "system " + std::to_string(copy->NumAtoms());
    for (KxIter<KxAtomBase> a(copy->GetAtoms()); a; ++a) out += " " + std::to_string(a->GetMapIdx());
    out += "\n";
    Stages(out, *copy);
  }
  return out + "end\n";
}

}  // namespace

int main() {
  std::string text;
  unsigned line = 0;
  while (std::getline(std::cin, text)) std::cout << Report(++line, text);
  return 0;
}
