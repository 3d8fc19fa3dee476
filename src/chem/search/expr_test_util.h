// Test helpers: trees written out as text and built in one expression, query molecules from
// SMILES, and a grid of atoms and bonds whose properties are known independently of the atoms.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/query_mol.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/perception/rings.h"
#include "chem/search/expr_cast.h"
#include "chem/search/expr_nodes.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChemTest {

using namespace KxChem;
using KxSystem::KxIter;

// ---- Trees as text: Name(fields) with operands inside, e.g. "And(Elem(6),Arom(1))".

inline std::string Fields(std::initializer_list<long long> values) {
  std::string out;
  for (long long v : values) out += (out.empty() ? "" : ",") + std::to_string(v);
  return "(" + out + ")";
}

inline std::string Dump(const KxExprBase* e) {
  if (!e) return "null";
  if (auto* n = KxExprAs<KxAndExpr>(e)) return "And(" + Dump(n->GetLeft()) + "," + Dump(n->GetRight()) + ")";
  if (auto* n = KxExprAs<KxOrExpr>(e)) return "Or(" + Dump(n->GetLeft()) + "," + Dump(n->GetRight()) + ")";
  if (auto* n = KxExprAs<KxNotExpr>(e)) return "Not(" + Dump(n->GetOperand()) + ")";
  if (KxExprAs<KxConstExpr>(e)) return "Const";
  if (auto* n = KxExprAs<KxElementExpr>(e)) return "Elem" + Fields({n->GetAtomicNum()});
  if (auto* n = KxExprAs<KxAromElemExpr>(e)) return "AromElem" + Fields({n->GetAromatic(), n->GetAtomicNum()});
  if (auto* n = KxExprAs<KxAromaticExpr>(e)) return "Arom" + Fields({n->GetAromatic()});
  if (auto* n = KxExprAs<KxMassExpr>(e)) return "Mass" + Fields({n->GetMass()});
  if (auto* n = KxExprAs<KxHCountExpr>(e)) return "H" + Fields({n->GetMinimum(), n->GetMaximum()});
  if (auto* n = KxExprAs<KxMinHCountExpr>(e)) return "MinH" + Fields({n->GetMinimum()});
  if (auto* n = KxExprAs<KxChargeExpr>(e)) return "Charge" + Fields({n->GetCharge()});
  if (auto* n = KxExprAs<KxConnectExpr>(e)) return "Connect" + Fields({n->GetConnections()});
  if (auto* n = KxExprAs<KxDegreeExpr>(e)) return "Degree" + Fields({n->GetDegree()});
  if (auto* n = KxExprAs<KxHvyDegreeExpr>(e)) return "HvyDegree" + Fields({n->GetHvyDegree()});
  if (auto* n = KxExprAs<KxMinDegreeExpr>(e)) return "MinDegree" + Fields({n->GetMinimum()});
  if (auto* n = KxExprAs<KxImplicitExpr>(e)) return "Implicit" + Fields({n->GetCount()});
  if (auto* n = KxExprAs<KxRingExpr>(e)) return "Ring" + Fields({n->GetInRing()});
  if (auto* n = KxExprAs<KxSizeExpr>(e)) return "Size" + Fields({n->GetSize(), n->GetSmallestRingOnly()});
  if (auto* n = KxExprAs<KxRingBondCountExpr>(e)) return "RingBonds" + Fields({n->GetRingBonds()});
  if (auto* n = KxExprAs<KxValenceExpr>(e)) return "Valence" + Fields({n->GetValence()});
  if (auto* n = KxExprAs<KxHybExpr>(e)) return "Hyb" + Fields({n->GetHyb()});
  if (auto* n = KxExprAs<KxStereoExpr>(e)) return "Stereo" + Fields({n->GetStereo()});
  if (KxExprAs<KxDefaultEdgeExpr>(e)) return "DefaultEdge";
  if (auto* n = KxExprAs<KxBondOrderExpr>(e)) return "Order" + Fields({n->GetOrder()});
  if (KxExprAs<KxMetalExpr>(e)) return "Metal";
  if (KxExprAs<KxHalogenExpr>(e)) return "Halogen";
  if (auto* n = KxExprAs<KxIntTypeExpr>(e)) return "IntType" + Fields({n->GetType()});
  if (auto* n = KxExprAs<KxStringTypeExpr>(e)) return "Type(" + n->GetType() + ")";
  if (auto* n = KxExprAs<KxSymClassExpr>(e)) return "SymClass" + Fields({n->GetSymClass()});
  if (auto* n = KxExprAs<KxRingElemExpr>(e)) return "RingElem" + Fields({n->GetAtomicNum(), n->GetInRing()});
  if (auto* n = KxExprAs<KxAromRingElemExpr>(e))
    return "AromRingElem" + Fields({n->GetAtomicNum(), n->GetAromatic(), n->GetInRing()});
  if (auto* n = KxExprAs<KxElemMinHCountExpr>(e)) return "ElemMinH" + Fields({n->GetAtomicNum(), n->GetMinimum()});
  if (auto* n = KxExprAs<KxElemChargeExpr>(e)) return "ElemCharge" + Fields({n->GetAtomicNum(), n->GetCharge()});
  if (auto* n = KxExprAs<KxElemMinDegreeExpr>(e))
    return "ElemMinDegree" + Fields({n->GetAtomicNum(), n->GetMinimum()});
  if (auto* n = KxExprAs<KxAromElemMinDegreeExpr>(e))
    return "AromElemMinDegree" + Fields({n->GetAtomicNum(), n->GetAromatic(), n->GetMinimum()});
  if (auto* n = KxExprAs<KxRingBondOrderExpr>(e)) return "RingOrder" + Fields({n->GetOrder(), n->GetInRing()});
  if (auto* n = KxExprAs<KxAromBondOrderExpr>(e)) return "AromOrder" + Fields({n->GetOrder(), n->GetAromatic()});
  if (auto* n = KxExprAs<KxRingDefaultEdgeExpr>(e)) return "RingDefaultEdge" + Fields({n->GetInRing()});
  if (auto* n = KxExprAs<KxAromRingBondOrderExpr>(e))
    return "AromRingOrder" + Fields({n->GetOrder(), n->GetAromatic(), n->GetInRing()});
  if (auto* n = KxExprAs<KxHCountChangeExpr>(e)) return "HChange" + Fields({n->GetBase(), n->GetChange()});
  if (auto* n = KxExprAs<KxFormalChargeChangeExpr>(e)) return "ChargeChange" + Fields({n->GetChange()});
  if (auto* n = KxExprAs<KxAtomParityChangeExpr>(e)) return "ParityChange" + Fields({n->GetParity()});
  return "Kind" + Fields({e->GetKind()});
}

// ---- Trees in one expression; each returns a new node that the caller (or the parent) owns.

inline KxExprBase* And(KxExprBase* a, KxExprBase* b) { return new KxAndExpr(a, b); }
inline KxExprBase* Or(KxExprBase* a, KxExprBase* b) { return new KxOrExpr(a, b); }
inline KxExprBase* Not(KxExprBase* a) { return new KxNotExpr(a); }
inline KxExprBase* Elem(int n) { return new KxElementExpr(n); }
using Tree = std::unique_ptr<KxExprBase>;

// ---- Query molecules from SMILES, with whatever trees a builder gives them.

inline std::unique_ptr<KxDefaultMol> Smiles(const std::string& text) {
  auto mol = std::make_unique<KxDefaultMol>();
  KxParseSmilesOptions options;
  EXPECT_TRUE(KxParseSmiles(*mol, text, options)) << text;
  return mol;
}

template <class T>
std::vector<T*> Items(KxIterBase<T>* iter) {
  std::vector<T*> out;
  for (KxIter<T> it(iter); it; ++it) out.push_back(*it);
  return out;
}

inline std::vector<std::string> AtomDumps(const KxQMolBase& query) {
  std::vector<std::string> out;
  for (KxQAtomBase* a : Items(query.GetQAtoms())) out.push_back(Dump(a->GetExpr()));
  return out;
}

inline std::vector<std::string> BondDumps(const KxQMolBase& query) {
  std::vector<std::string> out;
  for (KxQBondBase* b : Items(query.GetQBonds())) out.push_back(Dump(b->GetExpr()));
  return out;
}

// ---- The grid: small scaffolds whose centre atom (index 0) takes every combination of the
// varied properties; what the atom interface must report is known from the scaffold.

struct Scaffold {
  const char* name;
  // Bonds as (begin, end, order, in a ring) over atoms whose elements are given; atom 0 is the
  // centre.
  std::vector<unsigned> elements;
  std::vector<std::array<unsigned, 4>> bonds;
  // The centre's graph facts.
  unsigned degree, explicitH, bondOrderSum, ringBonds, smallestRing;
  std::set<unsigned> ringSizes;
};

inline const std::vector<Scaffold>& Scaffolds() {
  static const std::vector<Scaffold> scaffolds = {
      {"lone", {6}, {}, 0, 0, 0, 0, 0, {}},
      {"chain", {6, 6}, {{0, 1, 1, 0}}, 1, 0, 1, 0, 0, {}},
      {"chain with H", {6, 6, 1}, {{0, 1, 1, 0}, {0, 2, 1, 0}}, 2, 1, 2, 0, 0, {}},
      {"branch", {6, 6, 6, 6}, {{0, 1, 1, 0}, {0, 2, 1, 0}, {0, 3, 2, 0}}, 3, 0, 4, 0, 0, {}},
      {"three-ring", {6, 6, 6}, {{0, 1, 1, 1}, {1, 2, 1, 1}, {2, 0, 1, 1}}, 2, 0, 2, 2, 3, {3}},
      {"six-ring with branch",
       {6, 6, 6, 6, 6, 6, 6},
       {{0, 1, 1, 1}, {1, 2, 1, 1}, {2, 3, 1, 1}, {3, 4, 1, 1}, {4, 5, 1, 1}, {5, 0, 1, 1}, {0, 6, 1, 0}},
       3, 0, 3, 2, 6, {6}},
      // Indane: the centre is a fusion atom of the five- and the six-ring (and the nine-ring
      // around both).
      {"fused five and six",
       {6, 6, 6, 6, 6, 6, 6, 6, 6},
       {{0, 1, 1, 1}, {1, 2, 1, 1}, {2, 3, 1, 1}, {3, 4, 1, 1}, {4, 5, 1, 1}, {5, 0, 1, 1}, {5, 6, 1, 1},
        {6, 7, 1, 1}, {7, 8, 1, 1}, {8, 0, 1, 1}},
       3, 0, 3, 3, 5, {5, 6, 9}},
  };
  return scaffolds;
}

struct BuiltScaffold {
  std::vector<KxAtomBase*> atoms;  // the centre first
  std::vector<KxBondBase*> bonds;  // in the scaffold's order
};

// Builds the scaffold into mol (which may hold others already) and perceives rings.
inline BuiltScaffold BuildScaffold(KxMolBase& mol, const Scaffold& s) {
  BuiltScaffold built;
  for (unsigned e : s.elements) built.atoms.push_back(mol.NewAtom(e));
  for (const auto& b : s.bonds) built.bonds.push_back(mol.NewBond(built.atoms[b[0]], built.atoms[b[1]], b[2]));
  mol.SetPerceived(1, false);
  KxPerceiveRings(mol);
  return built;
}

// The varied properties of a centre atom and everything the atom must then report.
struct AtomFacts {
  int element, charge, implicitH, isotope;
  bool aromatic;
  int hyb, intType, symClass;
  std::string type;
  const Scaffold* scaffold;

  bool inRing() const { return scaffold->ringBonds > 0; }
  int totalH() const { return implicitH + int(scaffold->explicitH); }
  int degree() const { return int(scaffold->degree); }
  int hvyDegree() const { return int(scaffold->degree - scaffold->explicitH); }
  int totalDegree() const { return degree() + implicitH; }
  int valence() const { return int(scaffold->bondOrderSum) + implicitH; }
};

inline const std::vector<int>& GridElements() {
  static const std::vector<int> elements = {0, 1, 6, 7, 8, 16, 17, 33, 85, 87};
  return elements;
}

// Gives the atom the facts' varied properties.
inline void Apply(KxAtomBase& atom, const AtomFacts& f) {
  atom.SetAtomicNum(unsigned(f.element));
  atom.SetFormalCharge(f.charge);
  atom.SetImplicitHCount(unsigned(f.implicitH));
  atom.SetIsotope(unsigned(f.isotope));
  atom.SetAromatic(f.aromatic);
  atom.SetHyb(unsigned(f.hyb));
  atom.SetIntType(f.intType);
  atom.SetSymmetryClass(unsigned(f.symClass));
  atom.SetType(f.type);
}

// Every combination for one scaffold: elements, charges -1, 0, 2, hydrogens 0 to 3, isotopes
// 0, 12, 13, aromatic only on ring atoms; the rarer properties cycle with the combination.
inline std::vector<AtomFacts> GridFacts(const Scaffold& s) {
  static const char* types[] = {"", "C.3", "N.ar"};
  std::vector<AtomFacts> out;
  for (int e : GridElements())
    for (int charge : {-1, 0, 2})
      for (int h = 0; h <= 3; ++h)
        for (int iso : {0, 12, 13})
          for (bool arom : {false, true}) {
            if (arom && s.ringBonds == 0) continue;
            const int i = int(out.size());
            out.push_back({e, charge, h, iso, arom, i % 4, i % 3, i % 5, types[i % 3], &s});
          }
  return out;
}

// The varied properties of a bond and what the bond must then report.
struct BondFacts {
  int order;
  bool aromatic, inRing;
  int intType;
  std::string type;
};

inline void Apply(KxBondBase& bond, const BondFacts& f) {
  bond.SetOrder(unsigned(f.order));
  bond.SetAromatic(f.aromatic);
  bond.SetIntType(f.intType);
  bond.SetType(f.type);
}

// Orders 1 to 3 and 5, aromatic only on ring bonds.
inline std::vector<BondFacts> GridBondFacts(bool inRing) {
  static const char* types[] = {"", "ar", "2"};
  std::vector<BondFacts> out;
  for (int order : {1, 2, 3, 5})
    for (bool arom : {false, true}) {
      if (arom && !inRing) continue;
      const int i = int(out.size());
      out.push_back({order, arom, inRing, i % 3, types[i % 3]});
    }
  return out;
}

// Silences warnings on this thread while alive (the symmetry-class bond test warns per call).
class QuietWarnings {
 public:
  QuietWarnings() : m_level(KxSystem::KxGetErrorLevel()) { KxSystem::KxSetErrorLevel(5); }
  ~QuietWarnings() { KxSystem::KxSetErrorLevel(m_level); }
  QuietWarnings(const QuietWarnings&) = delete;
  QuietWarnings& operator=(const QuietWarnings&) = delete;

 private:
  unsigned m_level;
};

}  // namespace KxChemTest
