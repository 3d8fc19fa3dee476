// Test helper: whether two molecules are the same as far as the records of KXB carry them, with
// every difference listed by place. Shared by the tests of the molecule records.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "chem/model/conf_base.h"
#include "chem/model/group_base.h"
#include "chem/model/group_list.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_base.h"
#include "chem/model/model_tags.h"
#include "chem/perception/residue.h"
#include "chem/perception/residue_atom.h"
#include "kxb/binary_io_handler.h"
#include "kxb/generic_data_kxb.h"
#include "kxb/generic_data_codes.h"
#include "platform/memory_stream.h"
#include "system/base_impl.h"
#include "system/iter_handle.h"
#include "system/tag_data.h"
#include "system/tag_registry.h"

namespace KxSystem {
namespace kxb_test {

// The aspects a comparison leaves out. Never compared, because no record carries them:
// perception flags (a reader sets what its records imply, a molecule's word says what was
// perceived on it), generic data under tags without a name (fixed small tags such as 67, the
// anisotropic factors, that no other property here covers), false bools (the generic-data block
// writes only true ones) and values of types the block has no code for, which the test names.
struct KxMolCompareSkip {
  // Aspects whose records a handler may lack: each test says why it skips one.
  bool coordinates = false;
  bool title = false;
  bool dimension = false;
  bool energy = false;
  bool namesAndTypes = false;  // atom names and types, bond types
  bool intTypes = false;       // integer atom and bond types
  bool charges = false;        // partial charges
  bool radii = false;
  bool residues = false;
  bool tagData = false;        // SD, PDB and CIF tag-data pairs
  bool atomBondData = false;   // named generic data of atoms and bonds
  bool groups = false;
  bool conformers = false;
  // Named entries left out wherever they are, for values of types the block cannot carry.
  std::set<std::string> uncarried;
};

namespace mol_compare {

using KxChem::KxAtomBase;
using KxChem::KxBondBase;
using KxChem::KxMolBase;

class Diffs {
 public:
  template <class T>
  void Check(const std::string& where, const T& a, const T& b) {
    if (a == b) return;
    std::ostringstream s;
    s << where << ": " << a << " vs " << b;
    Add(s.str());
  }
  void Add(const std::string& text) {
    if (m_list.size() < kMax) m_list.push_back(text);
  }
  std::vector<std::string> Take() { return std::move(m_list); }

 private:
  static constexpr size_t kMax = 20;
  std::vector<std::string> m_list;
};

template <class T>
std::vector<T*> All(KxIterBase<T>* iter) {
  std::vector<T*> out;
  for (KxIter<T> it(iter); it; ++it) out.push_back(*it);
  return out;
}

inline uint64_t Bits(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Atom positions by atom index.
inline std::vector<unsigned> Positions(const KxMolBase& mol) {
  std::vector<unsigned> pos(mol.GetMaxAtomIdx(), ~0u);
  unsigned n = 0;
  for (KxAtomBase* a : All(mol.GetAtoms())) pos[a->GetIdx()] = n++;
  return pos;
}

// The tetrahedral value for the neighbours in position order.
inline unsigned Tetra(const KxAtomBase& atom, const std::vector<unsigned>& pos) {
  std::vector<KxAtomBase*> nbrs = All(atom.GetAtoms());
  if (nbrs.size() < 3) return 0;
  std::sort(nbrs.begin(), nbrs.end(), [&pos](auto* x, auto* y) { return pos[x->GetIdx()] < pos[y->GetIdx()]; });
  return atom.GetStereo(nbrs, KxChem::KxStereoTetra);
}

inline KxAtomBase* FirstPlaced(const KxAtomBase& atom, const KxAtomBase* other, const std::vector<unsigned>& pos) {
  KxAtomBase* best = nullptr;
  for (KxAtomBase* n : All(atom.GetAtoms()))
    if (n != other && (!best || pos[n->GetIdx()] < pos[best->GetIdx()])) best = n;
  return best;
}

inline unsigned CisTrans(const KxBondBase& bond, const std::vector<unsigned>& pos) {
  KxAtomBase* r1 = FirstPlaced(*bond.GetBgn(), bond.GetEnd(), pos);
  KxAtomBase* r2 = FirstPlaced(*bond.GetEnd(), bond.GetBgn(), pos);
  return r1 && r2 ? bond.GetStereo({r1, r2}, KxChem::KxStereoCisTrans) : 0;
}

// Entries compared as what they hold: the tag-data pairs and the group list.
inline bool ComparedApart(unsigned tag) {
  static const unsigned groups = KxGetTag(KxChem::KxGetGroupTagName());
  return tag == KxChem::KxGetSDDataTag() || tag == KxChem::KxGetPDBDataTag() || tag == KxChem::KxGetCIFBlockDataTag() ||
         tag == groups;
}

// The named entries a generic-data block carries, as "name:type id", and the block's bytes.
inline std::string NamedData(const KxBase& object, const KxMolCompareSkip& skip, const KxBinaryIOHandler& handler) {
  std::string listed;
  const KxBaseImpl* impl = object.GetImpl();
  if (!impl) return listed;
  for (const KxBaseData* e : impl->GetEntries()) {
    const char* name = KxGetTagName(e->GetTag());
    if (!name || !*name || ComparedApart(e->GetTag()) || skip.uncarried.count(name)) continue;
    if (e->GetType() == KxTypeId<bool>() && !*KxDataValue<bool>(const_cast<KxBaseData*>(e), false)) continue;
    listed += std::string(name) + ":" + std::to_string(e->GetType()) + " ";
  }
  KxPlatform::kxosstream out;
  KxWriteGenericDataKXB(out, object, "", handler);
  return listed + out.str();
}

inline std::vector<KxChem::KxSDDataPair> Pairs(const KxBase& object, unsigned container) {
  std::vector<KxChem::KxSDDataPair> pairs;
  for (KxIter<KxChem::KxSDDataPair> it(KxChem::KxGetTagDataPairs(object, container)); it; ++it) pairs.push_back(**it);
  return pairs;
}

// A value as a difference shows it: a whole CIF block would bury the place it differs.
inline std::string Shown(const std::string& value) {
  return value.size() <= 80 ? value : value.substr(0, 80) + "... (" + std::to_string(value.size()) + " bytes)";
}

// The pairs of one container, in order: their count, then each pair's name and value.
inline void ComparePairs(Diffs& d, const std::string& where, const KxBase& a, const KxBase& b, unsigned container) {
  const std::vector<KxChem::KxSDDataPair> pa = Pairs(a, container), pb = Pairs(b, container);
  const std::string at = where + "tag data " + KxGetTagName(container);
  d.Check(at + " pairs", pa.size(), pb.size());
  for (size_t i = 0; i < pa.size() && i < pb.size(); ++i) {
    d.Check(at + " pair " + std::to_string(i) + " name", pa[i].name, pb[i].name);
    if (pa[i].value != pb[i].value)
      d.Add(at + " pair " + std::to_string(i) + " value: " + Shown(pa[i].value) + " vs " + Shown(pb[i].value));
  }
}

inline std::string ResidueText(const KxAtomBase& atom) {
  if (!KxChem::KxHasResidue(atom)) return "none";
  const KxChem::KxResidue& r = KxChem::KxAtomGetResidue(atom);
  std::ostringstream s;
  s << r.GetName() << '|' << Bits(r.GetOccupancy()) << '|' << Bits(r.GetBFactor()) << '|' << r.GetResidueNumber() << '|'
    << r.GetSerialNumber() << '|' << r.GetModelNumber() << '|' << r.GetFragmentNumber() << '|' << r.GetSecondaryStructure()
    << '|' << int(r.GetAlternateLocation()) << '|' << int(r.GetInsertCode()) << '|' << r.IsHetAtom() << '|'
    << r.GetLabelSeqNumber() << '|' << r.GetSubchainID() << '|' << r.GetChainID() << '|' << r.GetEntityID();
  return s.str();
}

inline void CompareCoords(Diffs& d, const std::string& where, const KxMolBase& a, const KxMolBase& b,
                          const std::vector<KxAtomBase*>& atomsA, const std::vector<KxAtomBase*>& atomsB) {
  for (size_t i = 0; i < atomsA.size(); ++i) {
    double xa[3], xb[3];
    a.GetAtomCoords(atomsA[i], xa);
    b.GetAtomCoords(atomsB[i], xb);
    for (int k = 0; k < 3; ++k) d.Check(where + "atom " + std::to_string(i) + " coordinate " + std::to_string(k), Bits(xa[k]), Bits(xb[k]));
  }
}

inline void CompareGroups(Diffs& d, const std::string& where, const KxMolBase& a, const KxMolBase& b,
                          const std::vector<unsigned>& posA, const std::vector<unsigned>& posB,
                          const KxMolCompareSkip& skip, const KxBinaryIOHandler& handler) {
  const std::vector<KxChem::KxGroupBase*> ga = All(a.GetGroups()), gb = All(b.GetGroups());
  d.Check(where + "groups", ga.size(), gb.size());
  const std::vector<KxBondBase*> bondsA = All(a.GetBonds()), bondsB = All(b.GetBonds());
  auto members = [](const KxChem::KxGroupBase& g, const std::vector<unsigned>& pos, const std::vector<KxBondBase*>& bonds) {
    std::string text;
    for (KxAtomBase* x : All(g.GetAtoms())) text += std::to_string(pos[x->GetIdx()]) + " ";
    text += "|";
    for (KxBondBase* x : All(g.GetBonds()))
      text += std::to_string(std::find(bonds.begin(), bonds.end(), x) - bonds.begin()) + " ";
    return text;
  };
  for (size_t i = 0; i < ga.size() && i < gb.size(); ++i) {
    const std::string at = where + "group " + std::to_string(i);
    d.Check(at + " type", ga[i]->GetGroupType(), gb[i]->GetGroupType());
    d.Check(at + " members", members(*ga[i], posA, bondsA), members(*gb[i], posB, bondsB));
    d.Check(at + " data", NamedData(*ga[i], skip, handler), NamedData(*gb[i], skip, handler));
  }
}

// One molecule or conformer against another; where prefixes every difference.
inline void CompareGraphs(Diffs& d, const std::string& where, const KxMolBase& a, const KxMolBase& b,
                          const KxMolCompareSkip& skip, const KxBinaryIOHandler& handler) {
  const std::vector<KxAtomBase*> atomsA = All(a.GetAtoms()), atomsB = All(b.GetAtoms());
  const std::vector<KxBondBase*> bondsA = All(a.GetBonds()), bondsB = All(b.GetBonds());
  d.Check(where + "atoms", atomsA.size(), atomsB.size());
  d.Check(where + "bonds", bondsA.size(), bondsB.size());
  if (atomsA.size() != atomsB.size() || bondsA.size() != bondsB.size()) return;
  if (!skip.title) d.Check(where + "title", std::string(a.GetTitle()), std::string(b.GetTitle()));
  if (!skip.dimension) d.Check(where + "dimension", a.GetDimension(), b.GetDimension());
  if (!skip.energy) d.Check(where + "energy", Bits(a.GetEnergy()), Bits(b.GetEnergy()));
  d.Check(where + "molecule data", NamedData(a, skip, handler), NamedData(b, skip, handler));
  if (!skip.tagData)
    for (unsigned tag : {KxChem::KxGetSDDataTag(), KxChem::KxGetPDBDataTag(), KxChem::KxGetCIFBlockDataTag()})
      ComparePairs(d, where, a, b, tag);
  const std::vector<unsigned> posA = Positions(a), posB = Positions(b);
  for (size_t i = 0; i < atomsA.size(); ++i) {
    const KxAtomBase& x = *atomsA[i];
    const KxAtomBase& y = *atomsB[i];
    const std::string at = where + "atom " + std::to_string(i) + " ";
    d.Check(at + "element", x.GetAtomicNum(), y.GetAtomicNum());
    d.Check(at + "isotope", x.GetIsotope(), y.GetIsotope());
    d.Check(at + "charge", x.GetFormalCharge(), y.GetFormalCharge());
    d.Check(at + "implicit H", x.GetImplicitHCount(), y.GetImplicitHCount());
    d.Check(at + "map", x.GetMapIdx(), y.GetMapIdx());
    d.Check(at + "aromatic", x.IsAromatic(), y.IsAromatic());
    d.Check(at + "in ring", x.IsInRing(), y.IsInRing());
    d.Check(at + "tetrahedral", Tetra(x, posA), Tetra(y, posB));
    if (!skip.namesAndTypes) {
      d.Check(at + "name", std::string(x.GetName()), std::string(y.GetName()));
      d.Check(at + "type", std::string(x.GetType()), std::string(y.GetType()));
    }
    if (!skip.intTypes) d.Check(at + "int type", x.GetIntType(), y.GetIntType());
    if (!skip.charges) d.Check(at + "partial charge", Bits(x.GetPartialCharge()), Bits(y.GetPartialCharge()));
    if (!skip.radii) d.Check(at + "radius", Bits(x.GetRadius()), Bits(y.GetRadius()));
    if (!skip.residues) d.Check(at + "residue", ResidueText(x), ResidueText(y));
    if (!skip.atomBondData) d.Check(at + "data", NamedData(x, skip, handler), NamedData(y, skip, handler));
  }
  for (size_t i = 0; i < bondsA.size(); ++i) {
    const KxBondBase& x = *bondsA[i];
    const KxBondBase& y = *bondsB[i];
    const std::string at = where + "bond " + std::to_string(i) + " ";
    d.Check(at + "begin", posA[x.GetBgnIdx()], posB[y.GetBgnIdx()]);
    d.Check(at + "end", posA[x.GetEndIdx()], posB[y.GetEndIdx()]);
    d.Check(at + "order", x.GetOrder(), y.GetOrder());
    d.Check(at + "aromatic", x.IsAromatic(), y.IsAromatic());
    d.Check(at + "in ring", x.IsInRing(), y.IsInRing());
    d.Check(at + "cis/trans", CisTrans(x, posA), CisTrans(y, posB));
    if (!skip.namesAndTypes) {
      d.Check(at + "type", std::string(x.GetType()), std::string(y.GetType()));
    }
    if (!skip.intTypes) d.Check(at + "int type", x.GetIntType(), y.GetIntType());
    if (!skip.atomBondData) d.Check(at + "data", NamedData(x, skip, handler), NamedData(y, skip, handler));
  }
  if (!skip.coordinates) CompareCoords(d, where, a, b, atomsA, atomsB);
  if (!skip.groups) CompareGroups(d, where, a, b, posA, posB, skip, handler);
}

}  // namespace mol_compare

// The differences between two molecules, each naming its place ("atom 3 charge: 1 vs 0"), at
// most 20; empty when they are the same. Atoms, bonds, groups and conformers are matched by
// position; multi-conformer molecules are compared conformer by conformer as well. Named
// generic data is compared as the bytes its block writes through the handler.
inline std::vector<std::string> KxCompareMols(const KxChem::KxMolBase& a, const KxChem::KxMolBase& b,
                                              const KxMolCompareSkip& skip, const KxBinaryIOHandler& handler) {
  mol_compare::Diffs d;
  mol_compare::CompareGraphs(d, "", a, b, skip, handler);
  const auto* mcA = dynamic_cast<const KxChem::KxMCMolBase*>(&a);
  const auto* mcB = dynamic_cast<const KxChem::KxMCMolBase*>(&b);
  d.Check("multi-conformer", mcA != nullptr, mcB != nullptr);
  if (mcA && mcB && !skip.conformers) {
    const std::vector<KxChem::KxConfBase*> ca = mol_compare::All(mcA->GetConfs());
    const std::vector<KxChem::KxConfBase*> cb = mol_compare::All(mcB->GetConfs());
    d.Check("conformers", ca.size(), cb.size());
    for (size_t i = 0; i < ca.size() && i < cb.size(); ++i) {
      const std::string at = "conformer " + std::to_string(i) + " ";
      d.Check(at + "own title", ca[i]->HasTitle(), cb[i]->HasTitle());
      mol_compare::CompareGraphs(d, at, *ca[i], *cb[i], skip, handler);
    }
  }
  return d.Take();
}

}  // namespace kxb_test
}  // namespace KxSystem
