/*
 * Builds small molecular graphs, runs residue perception on them, and compares residue names,
 * numbers, chains, hetero flags, atom names and serial numbers with the expected values. Most
 * tests describe a molecule as a GraphPlan, whose positions number the atoms, and hand it to
 * Perceived, which builds and perceives it in one step. Tests that need earlier records, several
 * molecules or real coordinates drive those steps themselves. The ligand notation is state shared
 * by the whole program, so tests that replace it put the earlier one back before they end.
 */
#include "chem/perception/residue_perception.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/perception/connectivity.h"
#include "chem/perception/ligand_dictionary.h"
#include "chem/perception/pdb_atom_names.h"
#include "chem/perception/perception_test_mols.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_iteration.h"
#include "chem/perception/residue_test_graphs.h"
#include "system/iter_handle.h"

#include <gtest/gtest.h>

namespace KxChemTest {
namespace residue_perception_test {

// An unknown name yields the first template instead of failing, so a caller must spell the name
// exactly as the table does.
const KxResidueTemplateDef& SideChain(const char* name) {
  for (unsigned i = 0; i < kKxSideChainTemplateCount; ++i)
    if (std::string(kKxSideChainTemplates[i].name) == name) return kKxSideChainTemplates[i];
  return kKxSideChainTemplates[0];
}

// Base names carry their padding, as in "  G", and an unmatched name yields the first base
// template.
const KxResidueTemplateDef& Base(const char* name) {
  for (unsigned i = 0; i < kKxBaseTemplateCount; ++i)
    if (std::string(kKxBaseTemplates[i].name) == name) return kKxBaseTemplates[i];
  return kKxBaseTemplates[0];
}

const KxResidue& Res(const KxAtomBase* a) { return KxAtomGetResidue(*a); }
std::string Name(const KxAtomBase* a) { return a->GetName(); }

// Holds the molecule together with pointers to its atoms. The pointers refer into mol, so they
// must not outlive this object.
struct Perceived {
  KxDefaultMol mol;
  std::vector<KxAtomBase*> atoms;
  Perceived(const GraphPlan& plan, unsigned keep = 0, unsigned seed = 0) {
    // Perception reorders the atoms inside the molecule but does not touch this vector. So
    // atoms[i] is still the atom of plan position i afterwards, and tests can look up results by
    // the numbers that plan.Add returned.
    atoms = BuildGraph(mol, plan, seed);
    KxPerceiveResidues(mol, keep);
  }
};

TEST(ResiduePerception, SingleAtomsAndWater) {
  struct Case {
    unsigned atomicNum;
    const char* residue;
    const char* name;
  };
  // Two-letter symbols start in the first name column and one-letter symbols in the second, so
  // sodium is "NA  " and potassium " K  ". The residue names are padded on the left to three
  // characters.
  const Case cases[] = {{11, " NA", "NA  "}, {19, "  K", " K  "}, {17, " CL", "CL  "}, {6, "CH4", " C  "},
                        {7, "NH4", " N  "},  {53, "IOD", " I  "}, {39, " Y1", " Y  "}, {33, "ARS", "AS  "},
                        {92, " U1", " U  "}, {1, "  H", " H  "},  {0, "UNK", " C1 "}};
  GraphPlan plan;
  for (const Case& c : cases) plan.Add(c.atomicNum);
  const unsigned o = plan.Add(8);
  plan.Hydrogens(o, 2);
  Perceived p(plan);
  for (unsigned i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    SCOPED_TRACE(cases[i].residue);
    EXPECT_EQ(Res(p.atoms[i]).GetName(), cases[i].residue);
    // With no chain or larger fragment present, single atoms are numbered from 1 in plan order:
    // the eleven cases take 1 to 11, which leaves 12 for the water.
    EXPECT_EQ(Res(p.atoms[i]).GetResidueNumber(), int(i + 1));
    EXPECT_EQ(Res(p.atoms[i]).GetChainID(), " ");
    EXPECT_TRUE(Res(p.atoms[i]).IsHetAtom());
    // The entry with atomic number 0 is left out here because the name it gets differs from the
    // one in the table; it is checked after the loop.
    if (cases[i].atomicNum) {
      EXPECT_EQ(Name(p.atoms[i]), cases[i].name);
    }
  }
  // An atom without an element symbol keeps "UNK" and so gets an element-number name.
  EXPECT_EQ(Name(p.atoms[10]), " UNK");
  EXPECT_EQ(Res(p.atoms[o]).GetName(), "HOH");
  EXPECT_EQ(Res(p.atoms[o]).GetResidueNumber(), 12);
  EXPECT_EQ(Name(p.atoms[o]), " O  ");
  EXPECT_EQ(Name(p.atoms[o + 1]), " H1 ");
  EXPECT_EQ(Name(p.atoms[o + 2]), " H2 ");
  EXPECT_EQ(Res(p.atoms[o + 2]).GetName(), "HOH");
}

TEST(ResiduePerception, PeptideChainNumbersNamesAndHetero) {
  // GLY-ALA-SER as one chain, then a chloride.
  GraphPlan plan;
  // Holds the carbonyl carbon of the residue before. The initial 0 is never used as a link, since
  // the first residue skips the peptide bond.
  unsigned previousC = 0;
  const char* residues[] = {"GLY", "ALA", "SER"};
  std::vector<unsigned> cas;
  for (unsigned r = 0; r < 3; ++r) {
    const unsigned n = plan.Add(7, " N  "), ca = plan.Add(6, " CA "), c = plan.Add(6, " C  "), o = plan.Add(8, " O  ");
    plan.Link(n, ca);
    plan.Link(ca, c);
    plan.Link(c, o, 2);
    if (r) plan.Link(previousC, n);
    // The backbone CA and N are passed in so that the side chain attaches to atoms already in the
    // plan. It may append atoms of its own, which is why later code refers to stored positions and
    // not to a fixed stride.
    AddTemplate(plan, SideChain(residues[r]), ca, n);
    previousC = c;
    cas.push_back(ca);
  }
  plan.Link(previousC, plan.Add(8, " OXT"));
  const unsigned cl = plan.Add(17);
  Perceived p(plan);
  for (unsigned r = 0; r < 3; ++r) {
    EXPECT_EQ(Res(p.atoms[cas[r]]).GetName(), residues[r]);
    EXPECT_EQ(Res(p.atoms[cas[r]]).GetResidueNumber(), int(r + 1));
    EXPECT_EQ(Res(p.atoms[cas[r]]).GetLabelSeqNumber(), int(r + 1));
  }
  // The chloride was added last, so the positions below cl are exactly the peptide atoms, OXT
  // included.
  for (unsigned i = 0; i < cl; ++i) {
    EXPECT_EQ(Name(p.atoms[i]), p.atoms.size() ? plan.atoms[i].name : "");
    EXPECT_EQ(Res(p.atoms[i]).GetChainID(), "A");
    EXPECT_FALSE(Res(p.atoms[i]).IsHetAtom());
  }
  EXPECT_EQ(Res(p.atoms[cl]).GetName(), " CL");
  // The chloride does not continue the peptide's count: the chain ends at residue 3, yet the ion
  // is number 1.
  EXPECT_EQ(Res(p.atoms[cl]).GetResidueNumber(), 1);
  EXPECT_TRUE(Res(p.atoms[cl]).IsHetAtom());
  // PDB atom order and serial numbers 1, 2, 3 ... in it.
  int serial = 0;
  // Walks the molecule's own order, not the plan's, because serial numbers follow the order that
  // perception leaves behind.
  for (KxAtomBase* a : Atoms(p.mol)) EXPECT_EQ(Res(a).GetSerialNumber(), ++serial);
  EXPECT_EQ(Atoms(p.mol)[0], p.atoms[0]);
}

TEST(ResiduePerception, SideChainFallbacksAndFailures) {
  struct Case {
    const char* what;
    const char* walk;
    const char* closures;
    const char* expected;
  };
  // An extra chlorine on the last atom of a template stays unnamed inside the residue.
  const Case cases[] = {
      {"bare CA", "CA", "", "GLY"},
      {"one carbon", "CA CB(CA)", "", "ALA"},
      {"group on CB", "CA CB(CA) CL(CB)", "", "ALA"},
      {"group on CG", "CA CB(CA) CG(CB) CL(CG)", "", "ABA"},
      {"closed pyroglutamate", "CA CB(CA) CG(CB) CD(CG) OE(CD)", "CD-N", "ABA"},
      {"open pyroglutamate", "CA CB(CA) CG(CB) CD(CG) OE(CD)", "", "PCA"},
      // Any one unrecognised side chain falls back to the bare CA.
      {"three fluorines", "CA CB(CA) F1(CB) F2(CB) F3(CB)", "", "GLY"},
  };
  // In a walk, "CB(CA)" is an atom CB bonded to the earlier CA, and a closure such as "CD-N" adds
  // a ring bond between two atoms already placed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GraphPlan plan = AminoAcid({"XXX", c.walk, c.closures});
    // The names in the walk only describe the atoms, so the halogens get their atomic numbers
    // here. "CL" would otherwise be open to reading as a carbon name; the test on the second
    // character catches F1, F2 and F3.
    for (GraphPlan::Atom& a : plan.atoms)
      if (a.name == " CL " || a.name[1] == 'F') a.atomicNum = a.name[1] == 'F' ? 9 : 17;
    Perceived p(plan);
    EXPECT_EQ(Res(p.atoms[1]).GetName(), c.expected);
    // What hangs on the CA is "UNK", what hangs further out "UNL", in the residue's number.
    const KxAtomBase* last = p.atoms.back();
    if (last->GetAtomicNum() == 17 || last->GetAtomicNum() == 9) {
      // With three fluorines the CB itself goes unrecognised, so everything beyond the CA is
      // "UNK". The chlorine cases keep a named CB or CG, and only the extra atom becomes "UNL".
      EXPECT_EQ(Res(last).GetName(), last->GetAtomicNum() == 9 ? "UNK" : "UNL");
      EXPECT_EQ(Res(last).GetResidueNumber(), 1);
      EXPECT_EQ(Res(last).GetChainID(), "A");
    }
  }
}

TEST(ResiduePerception, EquivalentAtomsByIndex) {
  // Of two equivalent atoms the lower index takes the first name, whatever the bond order.
  struct Case {
    const char* residue;
    const char* first;
    const char* second;
  };
  for (const Case& c : {Case{"ASP", " OD1", " OD2"}, Case{"VAL", " CG1", " CG2"}, Case{"LEU", " CD1", " CD2"}}) {
    // Each seed builds the same graph in another arrangement, so a result that depended on the
    // order of construction would differ between the six runs.
    for (unsigned seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(std::string(c.residue) + " seed " + std::to_string(seed));
      GraphPlan plan = AminoAcid(SideChain(c.residue));
      Perceived p(plan, 0, seed);
      std::vector<KxAtomBase*> pair;
      for (unsigned i = 0; i < plan.atoms.size(); ++i)
        if (plan.atoms[i].name == c.first || plan.atoms[i].name == c.second) pair.push_back(p.atoms[i]);
      // Stops the test before pair[0] and pair[1] are read if the template does not hold both
      // names.
      ASSERT_EQ(pair.size(), 2u);
      // The plan's own labels do not decide which atom is first. The pair is put in index order,
      // and the names are then expected in that order.
      if (pair[1]->GetIdx() < pair[0]->GetIdx()) std::swap(pair[0], pair[1]);
      EXPECT_EQ(Name(pair[0]), c.first);
      EXPECT_EQ(Name(pair[1]), c.second);
    }
  }
}

TEST(ResiduePerception, TerminalOxygensInNeighbourOrder) {
  GraphPlan plan;
  const unsigned n = plan.Add(7), ca = plan.Add(6), c = plan.Add(6), o1 = plan.Add(8), o2 = plan.Add(8);
  plan.Link(n, ca);
  plan.Link(ca, c);
  // The oxygen o2 is linked before o1, although it has the higher position and only a single bond.
  // It still takes " O  ", so neither the atom index nor the double bond decides between the two.
  plan.Link(c, o2);  // first in C's neighbour order
  plan.Link(c, o1, 2);
  Perceived p(plan);
  EXPECT_EQ(Res(p.atoms[ca]).GetName(), "GLY");
  EXPECT_EQ(Name(p.atoms[o2]), " O  ");
  EXPECT_EQ(Name(p.atoms[o1]), " OXT");
}

TEST(ResiduePerception, ChainLettersWrapAfterZ) {
  GraphPlan plan;
  for (unsigned i = 0; i < 27; ++i) {
    GraphPlan gly = AminoAcid(SideChain("GLY"));
    const unsigned base = unsigned(plan.atoms.size());
    for (const GraphPlan::Atom& a : gly.atoms) plan.Add(a.atomicNum, a.name);
    // Bond ends count from 0 within each glycine, so they are shifted by the number of atoms
    // already in the combined plan.
    for (const GraphPlan::Bond& b : gly.bonds) plan.Link(base + b.a, base + b.b, b.order);
  }
  Perceived p(plan);
  for (unsigned i = 0; i < 27; ++i) {
    // Each glycine has five atoms, N, CA, C, O and OXT, so its CA is at i * 5 + 1. The last one, i
    // = 26, is position 131 and gets 'A' + 26 % 26, which is "A" again.
    const KxResidue& r = Res(p.atoms[i * 5 + 1]);
    EXPECT_EQ(r.GetChainID(), std::string(1, char('A' + i % 26)));
    EXPECT_EQ(r.GetResidueNumber(), 1);
    EXPECT_EQ(r.GetName(), "GLY");
  }
}

TEST(ResiduePerception, Caps) {
  // ACE-GLY-NME and FOR-GLY-NHE, each with its hydrogens on the cap atoms.
  struct Case {
    bool acetyl, methylamide;
  };
  for (const Case& c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.acetyl ? "ACE/NME" : "FOR/NHE");
    GraphPlan plan;
    const unsigned x = plan.Add(6), xo = plan.Add(8);
    plan.Link(x, xo, 2);
    unsigned methyl = 0;
    if (c.acetyl) {
      methyl = plan.Add(6);
      plan.Link(x, methyl);
      plan.Hydrogens(methyl, 3);
    } else {
      plan.Hydrogens(x, 1);
    }
    // A capped nitrogen is proline-like, which a glycine CA does not accept: the residue is ALA.
    const unsigned n = plan.Add(7), ca = plan.Add(6), cc = plan.Add(6), o = plan.Add(8), n2 = plan.Add(7);
    plan.Link(x, n);
    plan.Link(n, ca);
    // This CB gives the CA three heavy neighbours, and so the role 0x10, whose first specification
    // 0x0F accepts the capped nitrogen's role 0x8. With only N and C the CA could be just 0x20,
    // which asks for a nitrogen in 0x03 and would be ruled out.
    plan.Link(ca, plan.Add(6));
    plan.Link(ca, cc);
    plan.Link(cc, o, 2);
    plan.Link(cc, n2);
    plan.Hydrogens(n2, c.methylamide ? 1 : 2);
    unsigned m2 = 0;
    if (c.methylamide) {
      m2 = plan.Add(6);
      plan.Link(n2, m2);
      plan.Hydrogens(m2, 3);
    }
    Perceived p(plan);
    const char* cap = c.acetyl ? "ACE" : "FOR";
    EXPECT_EQ(Res(p.atoms[x]).GetName(), cap);
    // The cap before the chain takes number 0 so that the first real residue stays 1; the cap
    // after it takes the next number, here 2.
    EXPECT_EQ(Res(p.atoms[x]).GetResidueNumber(), 0);
    EXPECT_EQ(Res(p.atoms[xo]).GetResidueNumber(), 0);
    EXPECT_EQ(Name(p.atoms[x]), " C  ");
    EXPECT_EQ(Name(p.atoms[xo]), " O  ");
    EXPECT_EQ(Res(p.atoms[x]).GetChainID(), "A");
    if (c.acetyl) {
      EXPECT_EQ(Name(p.atoms[methyl]), " CH3");
    }
    EXPECT_EQ(Res(p.atoms[ca]).GetName(), "ALA");
    EXPECT_EQ(Res(p.atoms[ca]).GetResidueNumber(), 1);
    const char* end = c.methylamide ? "NME" : "NHE";
    EXPECT_EQ(Res(p.atoms[n2]).GetName(), end);
    EXPECT_EQ(Res(p.atoms[n2]).GetResidueNumber(), 2);
    EXPECT_EQ(Name(p.atoms[n2]), " N  ");
    if (c.methylamide) {
      EXPECT_EQ(Name(p.atoms[m2]), " CH3");
    }
    for (KxAtomBase* a : p.atoms) EXPECT_TRUE(Res(a).IsHetAtom() || Res(a).GetName() == "ALA");
  }
}

TEST(ResiduePerception, BaseNamesBySugar) {
  struct Case {
    const char* base;
    bool o2, methyl;
    const char* expected;
  };
  const Case cases[] = {{"  G", false, false, " DG"}, {"  G", true, true, "OMG"}, {"  G", true, false, "  G"},
                        {"  C", true, true, "OMC"},   {"  C", false, false, " DC"}, {"  A", false, false, " DA"},
                        {"  U", false, false, " DU"}, {"  T", false, false, "  T"}, {"  T", true, false, "5MU"},
                        {"PSU", true, false, "PSU"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // The flags choose the sugar: o2 adds the O2' and methyl adds a carbon on it. The same base
    // thus gives " DG" without O2', "  G" with it and "OMG" when it is methylated.
    GraphPlan plan = Nucleoside(Base(c.base), c.o2, c.methyl);
    Perceived p(plan);
    for (unsigned i = 0; i < plan.atoms.size(); ++i) {
      EXPECT_EQ(Res(p.atoms[i]).GetName(), c.expected);
      EXPECT_EQ(Name(p.atoms[i]), plan.atoms[i].name);
    }
    const bool standard = std::string(c.expected) != "OMG" && std::string(c.expected) != "OMC" &&
                          std::string(c.expected) != "5MU" && std::string(c.expected) != "PSU";
    // One atom is enough here, because the loop above has shown that all atoms carry the same
    // residue name. Deoxy and plain ribose forms are not hetero, while the modified ones are.
    EXPECT_EQ(Res(p.atoms[7]).IsHetAtom(), !standard);
  }
}

TEST(ResiduePerception, SerialNumbers) {
  // Three ions with records of fragments 1, 1, 2.
  auto ions = [](KxDefaultMol& mol, const int* fragments, const int* serials) {
    for (unsigned i = 0; i < 3; ++i) {
      KxAtomBase* a = mol.NewAtom(11);
      KxResidue r;
      r.SetFragmentNumber(fragments[i]);
      // A serial number of 0 counts as none, so the second ion is the one that needs a number when
      // the others keep theirs.
      r.SetSerialNumber(serials[i]);
      KxAtomSetResidue(*a, r);
    }
  };
  const int fragments[] = {1, 1, 2}, serials[] = {10, 0, 5};
  struct Case {
    unsigned keep;
    int expected[3];
  };
  // With fragments kept, the step from fragment 1 to 2 leaves one number unused, giving 1, 2, 4.
  // With serial numbers kept, 10 and 5 stay and the ion without one gets 11; the fragment step
  // then leaves no gap.
  for (const Case& c : {Case{0, {1, 2, 3}}, Case{KxKeepFragment, {1, 2, 4}}, Case{KxKeepSerialNumber, {10, 11, 5}},
                        Case{KxKeepAll, {10, 11, 5}}}) {
    SCOPED_TRACE(c.keep);
    // Perception overwrites the records, so each case starts from a new molecule with the original
    // ones.
    KxDefaultMol mol;
    ions(mol, fragments, serials);
    KxPerceiveResidues(mol, c.keep);
    const std::vector<KxAtomBase*> atoms = Atoms(mol);
    for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(Res(atoms[i]).GetSerialNumber(), c.expected[i]);
  }
  // Bit 0x8 with no serial numbers at all renumbers.
  KxDefaultMol mol;
  const int none[] = {0, 0, 0};
  ions(mol, none, none);
  KxPerceiveResidues(mol, KxKeepSerialNumber);
  EXPECT_EQ(Res(Atoms(mol)[2]).GetSerialNumber(), 3);
}

TEST(ResiduePerception, KeepFields) {
  GraphPlan plan;
  const unsigned o = plan.Add(8);
  plan.Hydrogens(o, 2);
  KxResidue wat;
  wat.SetName("WAT");
  wat.SetResidueNumber(7);
  // Two characters are given on purpose: a chain id is kept only by its first character, so "WX"
  // comes back as "W".
  wat.SetChainID("WX");
  wat.SetBFactor(33.0f);
  wat.SetInsertCode('B');
  for (unsigned keep : {0u, unsigned(KxKeepAll)}) {
    SCOPED_TRACE(keep);
    KxDefaultMol mol;
    std::vector<KxAtomBase*> atoms = BuildGraph(mol, plan);
    // Only the oxygen gets a record. The hydrogens have none to keep, which shows that they take
    // theirs from the oxygen even when its fields are kept.
    KxAtomSetResidue(*atoms[o], wat);
    atoms[o]->SetName(" OW ");
    KxPerceiveResidues(mol, keep);
    const KxResidue& r = Res(atoms[o]);
    EXPECT_EQ(r.GetName(), keep ? "WAT" : "HOH");
    EXPECT_EQ(r.GetResidueNumber(), keep ? 7 : 1);
    EXPECT_EQ(r.GetChainID(), keep ? "W" : " ");
    // Fields that are not kept return to defaults: a B factor of 20 and a blank insertion code.
    EXPECT_EQ(r.GetBFactor(), keep ? 33.0f : 20.0f);
    EXPECT_EQ(r.GetInsertCode(), keep ? 'B' : ' ');
    EXPECT_EQ(Name(atoms[o]), keep ? " OW " : " O  ");
    // The hydrogens follow their oxygen's record.
    EXPECT_EQ(Res(atoms[o + 1]).GetName(), r.GetName());
  }
}

TEST(ResiduePerception, NoBackbone) {
  // Fragments without chains: "UNL" numbered in atom order, with element-number names from
  // one counter; then single atoms and waters.
  GraphPlan plan;
  const unsigned a = plan.Add(6), b = plan.Add(16), na = plan.Add(11), c = plan.Add(6), d = plan.Add(6),
                 w = plan.Add(8);
  plan.Link(a, b);
  plan.Link(c, d);
  Perceived p(plan);
  // The sodium is third in the plan but is numbered 3 only after both fragments have taken 1 and
  // 2, and the water follows with 4. The name counter runs across fragments and elements, so the
  // second fragment starts at C3, not C1.
  const struct {
    unsigned atom;
    const char* residue;
    int number;
    const char* name;
  } expected[] = {{a, "UNL", 1, " C1 "}, {b, "UNL", 1, " S2 "}, {c, "UNL", 2, " C3 "},
                  {d, "UNL", 2, " C4 "}, {na, " NA", 3, "NA  "}, {w, "HOH", 4, " O  "}};
  for (const auto& e : expected) {
    EXPECT_EQ(Res(p.atoms[e.atom]).GetName(), e.residue);
    EXPECT_EQ(Res(p.atoms[e.atom]).GetResidueNumber(), e.number);
    EXPECT_EQ(Name(p.atoms[e.atom]), e.name);
  }
}

// A stand-in notation: every skeleton reads as the sulfate text, and the canonical order puts
// the oxygens first.
struct FakeNotation {
  // The notation is registered as plain function pointers, which carry no object, so the counter
  // has to be static.
  static unsigned& Calls() {
    static unsigned calls = 0;
    return calls;
  }
  static void Text(std::string& out, const KxMolBase& mol, unsigned flavour) {
    ++Calls();
    // Five atoms means the sulfate without its hydrogen: the plan gives it six, so the match works
    // only because the text is asked for a skeleton of heavy atoms.
    out = mol.NumAtoms() == 5 && flavour == 64 ? "[O]S([O])([O])[O]" : "C";
  }
  static void Order(KxMolBase& mol) {
    std::vector<KxAtomBase*> atoms = Atoms(mol);
    // Oxygen (8) sorts before sulfur (16), and the stable sort leaves the four oxygens in their
    // existing order, so their names O1 to O4 can be predicted.
    std::stable_sort(atoms.begin(), atoms.end(),
                     [](KxAtomBase* x, KxAtomBase* y) { return x->GetAtomicNum() < y->GetAtomicNum(); });
    mol.OrderAtoms(atoms);
  }
  // Registration returns the notation it replaces, which the destructor registers again. The
  // counter is reset here so that each instance starts from 0.
  FakeNotation() : previous(KxRegisterLigandNotation({&Text, &Order})) { Calls() = 0; }
  ~FakeNotation() { KxRegisterLigandNotation(previous); }
  KxLigandNotation previous;
};

TEST(ResiduePerception, DictionaryLigandsThroughTheNotation) {
  FakeNotation fake;
  GraphPlan plan;
  const unsigned s = plan.Add(16);
  std::vector<unsigned> o;
  for (unsigned i = 0; i < 4; ++i) {
    o.push_back(plan.Add(8));
    plan.Link(s, o.back());
  }
  plan.Hydrogens(o[3], 1);
  // A chain of 60 carbons is never looked up; one of 59 is.
  auto chain = [&](unsigned n) {
    unsigned previous = plan.Add(6);
    for (unsigned i = 1; i < n; ++i) {
      const unsigned next = plan.Add(6);
      plan.Link(previous, next);
      previous = next;
    }
  };
  chain(60);
  chain(59);
  Perceived p(plan);
  // The two calls are for the sulfate and the chain of 59; the chain of 60 is over the size limit
  // and adds none.
  EXPECT_EQ(FakeNotation::Calls(), 2u);
  const char* names[] = {" O1 ", " O2 ", " O3 ", " O4 "};
  for (unsigned i = 0; i < 4; ++i) {
    EXPECT_EQ(Res(p.atoms[o[i]]).GetName(), "SO4");
    EXPECT_EQ(Name(p.atoms[o[i]]), names[i]);
  }
  EXPECT_EQ(Name(p.atoms[s]), " S  ");
  EXPECT_EQ(Res(p.atoms[s]).GetResidueNumber(), 1);
  EXPECT_EQ(Res(p.atoms[s]).GetChainID(), " ");
  EXPECT_EQ(Res(p.atoms[o[3] + 1]).GetName(), "SO4");  // the hydrogen follows its oxygen
  EXPECT_EQ(Res(p.atoms.back()).GetName(), "UNL");
  // The sulfate is 1 and the chain of 60 is 2, so the last atom, in the chain of 59, is in residue
  // 3. Its text "C" names no ligand here, hence "UNL".
  EXPECT_EQ(Res(p.atoms.back()).GetResidueNumber(), 3);
}

TEST(ResiduePerception, WithoutNotationNoFragmentIsLookedUp) {
  const KxLigandNotation previous = KxRegisterLigandNotation({});
  GraphPlan plan;
  const unsigned s = plan.Add(16);
  for (unsigned i = 0; i < 4; ++i) plan.Link(s, plan.Add(8));
  Perceived p(plan);
  // Restored before the checks, so that later tests find the notation they depend on whatever the
  // outcome here.
  KxRegisterLigandNotation(previous);
  EXPECT_EQ(Res(p.atoms[s]).GetName(), "UNL");
  EXPECT_EQ(Name(p.atoms[s]), " S1 ");
}

TEST(ResiduePerception, OverfullTemplateWalkLeavesUNK) {
  // A CB with 70 fluorines would push past the walk's 64 pending atoms: the walk fails, and
  // every atom of the "UNK" residue, backbone included, gets an element-number name.
  GraphPlan plan = AminoAcid(SideChain("ALA"));
  // Position 5 is the CB, the first atom after N, CA, C, O and OXT. The fluorines take positions 6
  // to 75, so the last one is the 76th atom and is named " F76".
  for (unsigned i = 0; i < 70; ++i) plan.Link(5, plan.Add(9));
  Perceived p(plan);
  const char* names[] = {" N1 ", " C2 ", " C3 ", " O4 ", " O5 ", " C6 ", " F7 ", " F8 "};
  for (unsigned i = 0; i < 8; ++i) EXPECT_EQ(Name(p.atoms[i]), names[i]);
  EXPECT_EQ(Name(p.atoms.back()), " F76");
  for (KxAtomBase* a : p.atoms) EXPECT_EQ(Res(a).GetName(), "UNK");
  EXPECT_TRUE(Res(p.atoms[0]).IsHetAtom());
}

TEST(ResiduePerception, LongChainsNeedNoDeepStack) {
  // 100,000 atoms in one chain and in one nucleic-like run of oxygens and carbons: the role
  // propagation and the floods iterate.
  KxDefaultMol mol;
  KxAtomBase* previous = mol.NewAtom(6);
  for (unsigned i = 1; i < 100000; ++i) {
    // A nitrogen at every third place repeats the N, C, C pattern of a peptide, so atoms start
    // with backbone roles that must be removed. Without any oxygen no carbon can be a carbonyl,
    // the roles fall away along the chain, and the whole run ends as one "UNL".
    KxAtomBase* next = mol.NewAtom(i % 3 ? 6 : 7);
    mol.NewBond(previous, next, 1);
    previous = next;
  }
  KxPerceiveResidues(mol, 0);
  EXPECT_EQ(Res(previous).GetName(), "UNL");
  EXPECT_EQ(Res(previous).GetResidueNumber(), 1);
}

TEST(ResiduePerception, ResidueAtomsPerceiveUnlessDeclared) {
  GraphPlan plan = AminoAcid(SideChain("ALA"));
  {
    KxDefaultMol mol;
    std::vector<KxAtomBase*> atoms = BuildGraph(mol, plan);
    // The flag says that residues are already perceived, so nothing is computed and the molecule
    // still has none afterwards. This call has to come before the one without the flag, which
    // perceives and leaves records behind.
    EXPECT_EQ(KxCountIter(KxGetResidueAtomsImpl(*atoms[1], KxResidueAtomsPerceived)), 6u);
    EXPECT_FALSE(KxHasResidues(mol));
    EXPECT_EQ(KxCountIter(KxGetResidueAtomsImpl(*atoms[1], 0)), 6u);
    EXPECT_EQ(Res(atoms[1]).GetName(), "ALA");
  }
  KxDefaultMol mol;
  std::vector<KxAtomBase*> atoms = BuildGraph(mol, plan);
  KxResidue ala;
  // The blank record matches no atom, so the count is 0, but the call has still perceived the
  // molecule, as the name on the CB shows.
  EXPECT_EQ(KxCountIter(KxGetResidueAtomsImpl(mol, ala, 0)), 0u);
  EXPECT_EQ(Res(atoms[5]).GetName(), "ALA");
}

// The dictionary names of two real ligands: NAG of 7DDO and ADP of 4JSV. Bonded to its
// asparagine a NAG is claimed by that residue, so its link bond is cut first.
TEST(ResiduePerception, RealDictionaryLigands) {
  // Without a registered notation no ligand is looked up, and every name check below would fail
  // for a reason unrelated to the dictionary.
  ASSERT_TRUE(KxHasLigandNotation());
  struct Case {
    std::string path;
    const char* residue;
  };
  for (const Case& c : {Case{std::string(PdbDir()) + "7DDO.pdb.gz", "NAG"},
                        Case{"/usr/lib/python3/dist-packages/pdbfixer/tests/data/4JSV.pdb", "ADP"}}) {
    SCOPED_TRACE(c.residue);
    KxDefaultMol mol;
    ASSERT_TRUE(ReadPdbAtoms(c.path, mol));
    std::vector<std::pair<KxAtomBase*, std::string>> ligand;
    for (KxAtomBase* a : Atoms(mol)) {
      const char alt = Res(a).GetAlternateLocation();
      // Keeps one alternate position and the first model, so that no atom is present twice when
      // bonds are determined. The names of the ligand's heavy atoms are noted now, because they
      // are erased further down.
      if ((alt != ' ' && alt != 'A') || Res(a).GetModelNumber() > 1)
        mol.DeleteAtom(a);
      else if (Res(a).GetName() == c.residue && a->GetAtomicNum() != 1)
        ligand.push_back({a, Name(a)});
    }
    // With an empty list the final loop would check nothing and the test would pass.
    ASSERT_FALSE(ligand.empty());
    KxDetermineConnectivity(mol, true);
    // A bond is cut when exactly one of its ends is in the ligand. This reads the residue names
    // from the file, so it must run before the records are cleared.
    for (KxBondBase* b : Bonds(mol))
      if ((Res(b->GetBgn()).GetName() == c.residue) != (Res(b->GetEnd()).GetName() == c.residue)) mol.DeleteBond(b);
    KxClearResidueInfo(mol);
    // Erases the atom names as well as the records, so that the names compared below can only come
    // from perception.
    for (KxAtomBase* a : Atoms(mol)) a->SetName("");
    KxPerceiveResidues(mol, 0);
    for (auto& [atom, name] : ligand) {
      std::string given = Name(atom);
      // Perceived names may mark sugar atoms with an asterisk where the file uses a prime, so
      // "O3*" is compared as "O3'".
      std::replace(given.begin(), given.end(), '*', '\'');
      EXPECT_EQ(Res(atom).GetName(), c.residue);
      EXPECT_EQ(given, name);
    }
  }
}

}  // namespace residue_perception_test
}  // namespace KxChemTest
