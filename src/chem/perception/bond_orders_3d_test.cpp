#include "chem/perception/bond_orders_3d.h"

#include <gtest/gtest.h>

#include <cmath>

#include "chem/perception/bond_order_rules.h"
#include "chem/perception/connectivity.h"
#include "chem/perception/formal_charges.h"
#include "chem/perception/implicit_hydrogens.h"
#include "chem/perception/perception_test_mols.h"
#include "chem/perception/pdb_atom_names.h"
#include "chem/perception/ring_aromaticity_3d.h"
#include "chem/perception/rings.h"

using namespace KxChemTest;

namespace {

struct Pos {
  unsigned element;
  double x, y, z;
};

// Atoms from positions, bonds from distances, rings, then bond orders.
std::vector<KxAtomBase*> Perceive(KxMolBase& mol, const std::vector<Pos>& atoms) {
  std::vector<KxAtomBase*> out;
  for (const Pos& p : atoms) out.push_back(AddAtom(mol, p.element, p.x, p.y, p.z));
  KxDetermineConnectivity(mol, true);
  KxPerceiveRings(mol);
  KxAssignBondOrdersFrom3D(mol);
  return out;
}

unsigned Order(const KxMolBase& mol, const KxAtomBase* a, const KxAtomBase* b) {
  const KxBondBase* bond = mol.GetBond(a, b);
  return bond ? bond->GetOrder() : 0;
}

unsigned CountOrder(const KxAtomBase& atom, unsigned order) {
  unsigned n = 0;
  for (KxSystem::KxIter<KxBondBase> it(atom.GetBonds()); it; ++it) n += (*it)->GetOrder() == order;
  return n;
}

// A regular ring of n atoms with the given bond length in the xy plane; with hydrogens, one
// H per atom pointing outward at 1.09 A.
std::vector<Pos> FlatRing(const std::vector<unsigned>& elements, double bond, bool hydrogens) {
  const double pi = 3.14159265358979323846;
  const size_t n = elements.size();
  const double r = bond / (2 * std::sin(pi / n));
  std::vector<Pos> out;
  for (size_t i = 0; i < n; ++i) {
    const double a = 2 * pi * i / n;
    out.push_back({elements[i], r * std::cos(a), r * std::sin(a), 0});
  }
  if (hydrogens)
    for (size_t i = 0; i < n; ++i) {
      const double a = 2 * pi * i / n;
      out.push_back({1, (r + 1.09) * std::cos(a), (r + 1.09) * std::sin(a), 0});
    }
  return out;
}

}  // namespace

TEST(BondOrders3D, BenzeneIsAromaticWithAlternatingOrders) {
  for (bool hydrogens : {true, false}) {
    KxDefaultMol mol;
    std::vector<KxAtomBase*> a = Perceive(mol, FlatRing({6, 6, 6, 6, 6, 6}, 1.39, hydrogens));
    for (int i = 0; i < 6; ++i) {
      EXPECT_TRUE(a[i]->IsAromatic()) << i;
      EXPECT_EQ(CountOrder(*a[i], 2), 1u) << i;
      EXPECT_EQ(Order(mol, a[i], a[(i + 1) % 6]) + Order(mol, a[(i + 1) % 6], a[(i + 2) % 6]), 3u);
      EXPECT_TRUE(mol.GetBond(a[i], a[(i + 1) % 6])->IsAromatic());
    }
  }
}

TEST(BondOrders3D, PyrroleNitrogenGetsItsHydrogen) {
  KxDefaultMol mol;
  std::vector<KxAtomBase*> a = Perceive(mol, FlatRing({7, 6, 6, 6, 6}, 1.38, false));
  EXPECT_EQ(a[0]->GetImplicitHCount(), 1u);
  EXPECT_EQ(a[0]->GetFormalCharge(), 0);
  EXPECT_EQ(CountOrder(*a[0], 2), 0u);
  EXPECT_EQ(Order(mol, a[1], a[2]), 2u);
  EXPECT_EQ(Order(mol, a[2], a[3]), 1u);
  EXPECT_EQ(Order(mol, a[3], a[4]), 2u);
  for (KxAtomBase* x : a) EXPECT_TRUE(x->IsAromatic());

  // A flat five-ring of carbons only stays saturated.
  KxDefaultMol cp;
  std::vector<KxAtomBase*> c = Perceive(cp, FlatRing({6, 6, 6, 6, 6}, 1.5, false));
  for (KxAtomBase* x : c) EXPECT_EQ(CountOrder(*x, 2), 0u);
}

TEST(BondOrders3D, FunctionalGroups) {
  {  // Azide: N=N+=N-.
    KxDefaultMol mol;
    std::vector<KxAtomBase*> a = Perceive(mol, {{7, 0, 0, 0}, {7, 1.15, 0, 0}, {7, 2.30, 0, 0}});
    EXPECT_EQ(a[1]->GetFormalCharge(), 1);
    EXPECT_EQ(a[0]->GetFormalCharge() + a[2]->GetFormalCharge(), -1);
    EXPECT_EQ(Order(mol, a[0], a[1]), 2u);
    EXPECT_EQ(Order(mol, a[1], a[2]), 2u);
  }
  {  // Perchlorate: one Cl-O single, three Cl=O.
    const double d = 1.44 / std::sqrt(3.0);
    KxDefaultMol mol;
    std::vector<KxAtomBase*> a =
        Perceive(mol, {{17, 0, 0, 0}, {8, d, d, d}, {8, -d, -d, d}, {8, -d, d, -d}, {8, d, -d, -d}});
    EXPECT_EQ(CountOrder(*a[0], 1), 1u);
    EXPECT_EQ(CountOrder(*a[0], 2), 3u);
  }
  {  // Acetonitrile with explicit hydrogens: C#N.
    KxDefaultMol mol;
    std::vector<KxAtomBase*> a = Perceive(mol, {{6, 0, 0, 0},
                                                {6, 1.46, 0, 0},
                                                {7, 2.62, 0, 0},
                                                {1, -0.36, 1.03, 0},
                                                {1, -0.36, -0.51, 0.89},
                                                {1, -0.36, -0.51, -0.89}});
    EXPECT_EQ(Order(mol, a[1], a[2]), 3u);
    EXPECT_EQ(Order(mol, a[0], a[1]), 1u);
  }
  {  // Acetic acid: the nearer oxygen takes the double bond.
    KxDefaultMol mol;
    std::vector<KxAtomBase*> a =
        Perceive(mol, {{6, 0, 0, 0}, {6, 1.50, 0, 0}, {8, 2.10, 1.05, 0}, {8, 2.17, -1.16, 0}});
    EXPECT_EQ(Order(mol, a[1], a[2]), 2u);
    EXPECT_EQ(Order(mol, a[1], a[3]), 1u);
  }
  {  // Nitromethane: two N=O.
    KxDefaultMol mol;
    std::vector<KxAtomBase*> a =
        Perceive(mol, {{6, 0, 0, 0}, {7, 1.49, 0, 0}, {8, 2.09, 1.07, 0}, {8, 2.09, -1.07, 0}});
    EXPECT_EQ(CountOrder(*a[1], 2), 2u);
  }
  {  // Two carbons alone 1.20 A apart: a triple bond.
    KxDefaultMol mol;
    std::vector<KxAtomBase*> a = Perceive(mol, {{6, 0, 0, 0}, {6, 1.20, 0, 0}});
    EXPECT_EQ(Order(mol, a[0], a[1]), 3u);
  }
}

TEST(BondOrders3D, AChargeTheFileGaveIsTheGroupsCharge) {
  // Each group as an entry writes it: the charged atom is the one nearer its carbon (or
  // chlorine), where geometry alone would make it the double-bonded one. With the charge read
  // first, perception gives the double bond to a neutral partner and adds no second charge.
  struct Case {
    const char* group;
    std::vector<Pos> atoms;
    unsigned charged;  // index of the atom given the charge
    int charge;
    int net;           // the group's charge after hydrogens and charges are perceived
    unsigned doubled;  // the atom the double bond goes to, from atom 1
  };
  const double d = 1.44 / std::sqrt(3.0);
  const Case cases[] = {
      {"carboxylate", {{6, 0, 0, 0}, {6, 1.52, 0, 0}, {8, 2.14, 1.06, 0}, {8, 2.17, -1.07, 0}}, 2, -1, -1, 3},
      {"guanidinium",
       {{7, 0, 0, 0}, {6, 1.33, 0, 0}, {7, 1.98, 1.15, 0}, {7, 2.0, -1.17, 0}, {6, -0.75, -1.25, 0}},
       3, 1, 1, 3},
      {"perchlorate", {{8, 0, 0, 0}, {17, d, d, d}, {8, 2 * d, 2 * d, 0}, {8, 2 * d, 0, 2 * d}, {8, 0, 2 * d, 2 * d}},
       2, -1, -1, 3},
  };
  for (const Case& c : cases) {
    KxDefaultMol mol;
    std::vector<KxAtomBase*> a;
    for (const Pos& p : c.atoms) a.push_back(AddAtom(mol, p.element, p.x, p.y, p.z));
    a[c.charged]->SetFormalCharge(c.charge);
    KxDetermineConnectivity(mol, true);
    KxPerceiveRings(mol);
    KxAssignBondOrdersFrom3D(mol);
    KxAssignImplicitHydrogens(mol);
    KxAssignFormalCharges(mol);
    int net = 0;
    for (KxAtomBase* x : a) net += x->GetFormalCharge();
    EXPECT_EQ(net, c.net) << c.group;
    EXPECT_EQ(a[c.charged]->GetFormalCharge(), c.charge) << c.group;
    EXPECT_EQ(Order(mol, a[1], a[c.doubled]), 2u) << c.group;
    EXPECT_EQ(Order(mol, a[1], a[c.charged]), c.charge < 0 ? 1u : 2u) << c.group;
  }
}

TEST(BondOrders3D, DoubleBondLengthTable) {
  KxDefaultMol mol;
  KxAtomBase* c = mol.NewAtom(6);
  KxAtomBase* o = mol.NewAtom(8);
  KxAtomBase* s = mol.NewAtom(16);
  KxAtomBase* p = mol.NewAtom(15);
  KxAtomBase* n = mol.NewAtom(7);
  KxAtomBase* cl = mol.NewAtom(17);
  EXPECT_TRUE(KxIsDoubleBondLength(*c, *c, 1.9043));
  EXPECT_FALSE(KxIsDoubleBondLength(*c, *c, 1.9044));
  EXPECT_TRUE(KxIsDoubleBondLength(*o, *c, 1.6383));
  EXPECT_TRUE(KxIsDoubleBondLength(*s, *p, 3.99));
  EXPECT_FALSE(KxIsDoubleBondLength(*cl, *o, 1.0));
  EXPECT_FALSE(KxIsNitrosoNitrogen(*n));  // no bonds yet
  mol.NewBond(n, o, 1);
  EXPECT_TRUE(KxIsNitrosoNitrogen(*n));
  EXPECT_TRUE(KxIsDoubleBondLength(*n, *o, 1.7));
  mol.NewBond(n, cl, 1);
  EXPECT_FALSE(KxIsNitrosoNitrogen(*n));
  EXPECT_FALSE(KxIsDoubleBondLength(*o, *n, 1.7));
}

TEST(BondOrders3D, ProteinEntryGetsCarbonylsAndAromaticRings) {
  KxDefaultMol mol;
  ASSERT_TRUE(ReadPdbAtoms(std::string(PdbDir()) + "1A8O.pdb.gz", mol));
  KxDetermineConnectivity(mol, true);
  KxPerceiveRings(mol);
  KxAssignBondOrdersFrom3D(mol);
  const unsigned nIdx = KxGetPDBAtomIndex(" N  "), caIdx = KxGetPDBAtomIndex(" CA "),
                 cIdx = KxGetPDBAtomIndex(" C  "), oIdx = KxGetPDBAtomIndex(" O  ");
  unsigned carbonyls = 0, residues = 0, aromaticTrpPhe = 0;
  for (KxAtomBase* a : Atoms(mol)) {
    const KxResidue& r = KxAtomGetResidue(*a);
    if (r.GetName() == "HOH") continue;
    const unsigned idx = KxGetPDBAtomIndex(a->GetName());
    if (idx == nIdx || idx == caIdx) { EXPECT_EQ(CountOrder(*a, 2), 0u) << r.GetResidueNumber(); }
    if (idx == cIdx) {
      ++residues;
      for (KxSystem::KxIter<KxAtomBase> nb(a->GetAtoms()); nb; ++nb)
        if (KxGetPDBAtomIndex((*nb)->GetName()) == oIdx && Order(mol, a, *nb) == 2) ++carbonyls;
    }
    if ((r.GetName() == "PHE" || r.GetName() == "TRP") && std::string(a->GetName()) == " CZ ")
      aromaticTrpPhe += a->IsAromatic();
    // No atom takes more than one multiple bond from geometry, except sulfur and selenium.
    if (a->GetAtomicNum() == 6 || a->GetAtomicNum() == 8) { EXPECT_LE(CountOrder(*a, 2) + CountOrder(*a, 3), 1u); }
  }
  EXPECT_GT(residues, 60u);
  EXPECT_GE(carbonyls * 10, residues * 9);  // all but a few C-terminal or odd groups
  EXPECT_GT(aromaticTrpPhe, 0u);
}

TEST(BondOrders3D, EmptyMoleculeAndAromaticFlagsCleared) {
  KxDefaultMol empty;
  empty.SetData<unsigned>(58u, 2u);
  KxAssignBondOrdersFrom3D(empty);
  EXPECT_EQ(empty.GetData<unsigned>(58u), 2u);  // nothing to do, nothing changed
  KxDefaultMol mol;
  KxAtomBase* a = AddAtom(mol, 6, 0, 0, 0);
  KxAtomBase* b = AddAtom(mol, 6, 1.54, 0, 0);
  mol.NewBond(a, b, 1)->SetAromatic(true);
  a->SetAromatic(true);
  mol.SetData<unsigned>(58u, 2u);
  KxPerceiveRings(mol);
  KxAssignBondOrdersFrom3D(mol);
  EXPECT_FALSE(a->IsAromatic());
  EXPECT_FALSE(mol.GetBond(a, b)->IsAromatic());
  EXPECT_EQ(mol.GetData<unsigned>(58u), 0u);
  EXPECT_EQ(Order(mol, a, b), 1u);
}

TEST(BondOrders3D, RingHeuristicsForImidazoleAndQuinone) {
  {  // Imidazole without hydrogens: the first pyridine-like nitrogen of the ring takes an H.
    KxDefaultMol mol;
    std::vector<KxAtomBase*> a = Perceive(mol, FlatRing({7, 6, 7, 6, 6}, 1.37, false));
    EXPECT_EQ(a[0]->GetImplicitHCount(), 1u);
    EXPECT_EQ(a[2]->GetImplicitHCount(), 0u);
    EXPECT_EQ(Order(mol, a[1], a[2]), 2u);
    EXPECT_EQ(Order(mol, a[3], a[4]), 2u);
    for (KxAtomBase* x : a) EXPECT_TRUE(x->IsAromatic());
  }
  {  // p-Benzoquinone: two C=O and two ring C=C, not aromatic.
    std::vector<Pos> atoms = FlatRing({6, 6, 6, 6, 6, 6}, 1.40, false);
    atoms.push_back({8, atoms[0].x + 1.22, 0, 0});
    atoms.push_back({8, atoms[3].x - 1.22, 0, 0});
    KxDefaultMol mol;
    std::vector<KxAtomBase*> a = Perceive(mol, atoms);
    EXPECT_EQ(Order(mol, a[0], a[6]), 2u);
    EXPECT_EQ(Order(mol, a[3], a[7]), 2u);
    EXPECT_EQ(Order(mol, a[1], a[2]), 2u);
    EXPECT_EQ(Order(mol, a[4], a[5]), 2u);
    EXPECT_EQ(Order(mol, a[0], a[1]), 1u);
    for (KxAtomBase* x : a) EXPECT_FALSE(x->IsAromatic());
  }
  {  // Acetamidine skeleton: the nearer of two terminal nitrogens takes the double bond.
    KxDefaultMol mol;
    std::vector<KxAtomBase*> a =
        Perceive(mol, {{6, 0, 0, 0}, {6, 1.50, 0, 0}, {7, 2.15, 1.12, 0}, {7, 2.19, -1.20, 0}});
    EXPECT_EQ(Order(mol, a[1], a[2]), 2u);
    EXPECT_EQ(Order(mol, a[1], a[3]), 1u);
  }
}

TEST(BondOrders3D, RingAtomClasses) {
  // Rings built by hand with bond orders as the earlier steps leave them.
  struct Case {
    unsigned element;
    int charge;
    unsigned hydrogens;
    unsigned ringOrder1, ringOrder2;  // the atom's two ring bonds
    unsigned exoElement, exoOrder, exoDegree;  // 0: no exocyclic atom
    int cls;
  };
  const Case cases[] = {
      {8, 0, 0, 1, 1, 0, 0, 0, 0},   // furan oxygen
      {7, 0, 0, 1, 2, 0, 0, 0, 4},   // pyridine nitrogen
      {7, 1, 0, 1, 2, 6, 1, 1, 4},   // N-methylpyridinium
      {7, 0, 0, 1, 1, 0, 0, 0, 5},   // pyrrole-type nitrogen without H
      {7, 0, 1, 1, 1, 0, 0, 0, 6},   // pyrrole NH
      {7, 0, 0, 1, 1, 8, 1, 1, 7},   // N-oxide
      {7, 0, 0, 1, 1, 8, 2, 1, 10},  // nitroso-like exocyclic N=O
      {6, 0, 0, 1, 1, 8, 2, 1, 3},   // ring carbonyl carbon
      {6, 0, 0, 1, 1, 8, 1, 1, 2},   // phenol-type carbon
      {6, 0, 0, 1, 1, 6, 1, 1, 8},   // toluene ipso carbon
      {6, 0, 1, 1, 2, 0, 0, 0, 1},   // benzene CH
      {6, 0, 0, 1, 1, 7, 1, 1, 1},   // s = 3 with a nitrogen outside
      {6, -1, 1, 1, 1, 0, 0, 0, -1}, // charged carbon
      {7, -1, 0, 1, 1, 0, 0, 0, -1},
      {16, 0, 0, 1, 1, 0, 0, 0, 0},  // thiophene sulfur
      {15, 0, 0, 1, 1, 0, 0, 0, -1}, // phosphorus has no class here
      {6, 0, 0, 2, 2, 0, 0, 0, -1},  // s = 0
  };
  for (const Case& c : cases) {
    KxDefaultMol mol;
    KxAtomBase* x = mol.NewAtom(c.element);
    x->SetFormalCharge(c.charge);
    x->SetImplicitHCount(c.hydrogens);
    KxAtomBase* r1 = mol.NewAtom(6);
    KxAtomBase* r2 = mol.NewAtom(6);
    KxAtomBase* r3 = mol.NewAtom(6);
    mol.NewBond(x, r1, c.ringOrder1);
    mol.NewBond(r1, r2, 1);
    mol.NewBond(r2, r3, 1);
    mol.NewBond(r3, x, c.ringOrder2);
    if (c.exoElement) {
      KxAtomBase* e = mol.NewAtom(c.exoElement);
      mol.NewBond(x, e, c.exoOrder);
      for (unsigned i = 1; i < c.exoDegree; ++i) mol.NewBond(e, mol.NewAtom(6), 1);
    }
    KxPerceiveRings(mol);
    EXPECT_EQ(KxRingAtomClass(*x), c.cls) << c.element << " q" << c.charge << " exo " << c.exoElement;
  }
  EXPECT_EQ(KxRingAtomClassElectrons(0), 2u);
  EXPECT_EQ(KxRingAtomClassElectrons(3), 0u);
  EXPECT_EQ(KxRingAtomClassElectrons(6), 2u);
  EXPECT_EQ(KxRingAtomClassElectrons(9), 1u);
}

TEST(BondOrders3D, FiveRingPlanarityLimitsSubstituentTorsions) {
  // An N-substituted imidazole whose two-bond ring atoms start tetrahedral (108 degree angles):
  // the ring becomes trigonal, and aromatic, only while the substituent's ring torsions stay
  // below 30 degrees from the plane; hydrogens are not asked. (An NMR model's adenine whose
  // sugar bond twists 33 degrees keeps its imidazole single for the same reason.)
  struct Case {
    unsigned element;
    double tilt;  // out of the ring plane, degrees
    double torsion;  // the substituent's deviation from 0 or 180 degrees it gives
    bool aromatic;
  };
  const Case cases[] = {
      {6, 0, 0, true},
      {6, 20, 24.2, true},
      {6, 30, 35.5, false},
      {1, 30, 35.5, true},
  };
  const double pi = 3.14159265358979323846;
  for (const Case& c : cases) {
    std::vector<Pos> atoms = FlatRing({7, 6, 7, 6, 6}, 1.37, false);
    const double r = std::hypot(atoms[0].x, atoms[0].y), len = c.element == 6 ? 1.47 : 1.01;
    const double t = c.tilt / 180 * pi;
    atoms.push_back({c.element, r + len * std::cos(t), 0, len * std::sin(t)});
    KxDefaultMol mol;
    std::vector<KxAtomBase*> a = Perceive(mol, atoms);
    const double dev = KxGetAbsTorsion(mol, a[2], a[1], a[0], a[5]) * 180 / pi;
    EXPECT_NEAR(std::min(dev, 180 - dev), c.torsion, 0.1) << c.tilt;
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(a[i]->IsAromatic(), c.aromatic) << c.element << " " << c.tilt;
    EXPECT_EQ(Order(mol, a[1], a[2]), c.aromatic ? 2u : 1u) << c.element << " " << c.tilt;
  }
}
