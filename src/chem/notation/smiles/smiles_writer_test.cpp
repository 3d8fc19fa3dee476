#include "chem/notation/smiles/smiles_writer.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <random>
#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/notation_writers.h"
#include "chem/io/write_dispatch.h"
#include "chem/model/group_base.h"
#include "chem/model/model_tags.h"
#include "chem/notation/canon/canon_test_util.h"
#include "chem/perception/ligand_dictionary.h"
#include "chem/perception/neighbourhood.h"
#include "chem/perception/rings.h"

namespace smiles_writer_test {

using namespace KxCanonTest;
using namespace KxChem::KxOFlavor::SMILES;

std::string Write(const KxMolBase& mol, unsigned flavor) {
  std::string text = "not replaced";
  KxCreateSmiString(text, mol, flavor);
  return text;
}

std::string Write(const std::string& smiles, unsigned flavor) { return Write(*Parse(smiles), flavor); }

// Writes with the messages captured.
std::string WriteQuietly(const KxMolBase& mol, unsigned flavor, std::string& messages) {
  testing::internal::CaptureStderr();
  std::string text = Write(mol, flavor);
  messages = testing::internal::GetCapturedStderr();
  return text;
}

TEST(SmilesWriter, AtomsAndBondsInInputOrder) {
  struct Case {
    const char* in;
    unsigned flavor;
    const char* out;
  } cases[] = {
      {"CCO", 0, "CCO"},
      {"CCO", ExplicitBonds, "C-C-O"},
      {"c1ccccc1", 0, "c1ccccc1"},
      {"c1ccccc1", Kekule, "C=1C=CC=CC1"},
      {"c1ccccc1", ExplicitBonds, "c:1:c:c:c:c:c1"},
      {"c1ccccc1-c1ccccc1", 0, "c1ccccc1c2ccccc2"},  // no "-" between the rings
      {"c1ccccc1-c1ccccc1", ExplicitBonds, "c:1:c:c:c:c:c1-c:2:c:c:c:c:c2"},
      {"c1cc[nH]c1", 0, "c1cc[nH]c1"},
      {"O", 0, "O"},
      {"[OH-]", 0, "[OH-]"},
      {"[NH4+]", 0, "[NH4+]"},
      {"[Fe+2]", 0, "[Fe+2]"},
      {"[Cl-]", 0, "[Cl-]"},
      {"C", BracketHydrogens, "[CH4]"},
      {"C", 0, "C"},
      {"[13CH4]", 0, "C"},
      {"[13CH4]", Isotopes, "[13CH4]"},
      {"[CH3:7]C", AtomMaps, "[CH3:7]C"},
      {"[CH3:7]C", 0, "CC"},
      {"[*:3]C", RGroups, "[R3]C"},
      {"[*:3]C", AtomMaps, "[*:3]C"},
      {"[*:3]C", 0, "*C"},
      {"[*:3]C", Attachments, "C&3"},
      {"[*:3]C=O", Attachments, "C&3=O"},
      {"[*:3][*:4]", Attachments | AtomMaps, "[*:3][*:4]"},  // two attachment atoms stay atoms
      {"C#N", 0, "C#N"},
      {"[CH2]=[CH2]", 0, "C=C"},
      {"[CH2]", 0, "[CH2]"},
      {"CS(=O)(=O)C", 0, "CS(=O)(=O)C"},
      {"C[SH](=O)=O", 0, "CS(=O)=O"},  // v 6 with one hydrogen reads back
      {"[PH3]", 0, "P"},
      {"c1cc[pH]c1", 0, "c1cc[pH]c1"},
      {"[BH3]", 0, "B"},
      {"[SiH4]", 0, "[SiH4]"},
      {"[NH3+][O-]", 0, "[NH3+][O-]"},
      {"[H][H]", 0, "[HH]"},
      {"CC(=O)O", 0, "CC(=O)O"},
      {"OCC.C", 0, "OCC.C"},
  };
  for (const Case& c : cases) EXPECT_EQ(Write(c.in, c.flavor), c.out) << c.in << " flavour " << c.flavor;
}

TEST(SmilesWriter, EmptyMoleculeAndReplacedText) {
  KxDefaultMol mol;
  EXPECT_EQ(Write(mol, Default), "");
  std::string text = "old";
  KxCreateSmiString(text, *Parse("CC"));
  EXPECT_EQ(text, "CC");
}

TEST(SmilesWriter, WildCardNamesAndElementsWithoutSymbol) {
  auto mol = Parse("*C");
  KxAtomBase* star = Atoms(*mol)[0];
  struct Case {
    const char* name;
    const char* out;
  } cases[] = {{"Xyz", "[Xyz]C"}, {"Cl", "*C"}, {"A]", "*C"}, {"Ab", "*C"}, {"XyZ", "*C"}, {"", "*C"}};
  for (const Case& c : cases) {
    star->SetName(c.name);
    EXPECT_EQ(Write(*mol, AtomNames), c.out) << c.name;
  }
  star->SetName("Xyz");
  EXPECT_EQ(Write(*mol, 0), "*C");
  star->SetAtomicNum(200);
  EXPECT_EQ(Write(*mol, 0), "[#200]C");
}

TEST(SmilesWriter, AttachmentLabelsKeepEveryAtom) {
  // Labels by map index; a second label of one index on one atom, and indices above 99, would
  // not read back as the same molecule, so those wild cards are written as atoms.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"[*:5]C([*:2])O", "C&2&5O"},
      {"[*:5]C([*:5])O", "C&5([*:5])O"},
      {"[*:100]CO", "[*:100]CO"},
      {"[*:12]CO", "C&%12O"},
  };
  for (const Case& c : cases) EXPECT_EQ(Write(c.in, Attachments | AtomMaps), c.out) << c.in;
}

TEST(SmilesWriter, TraversalOrder) {
  // The double bond first; a second part starts at its first atom in input order.
  auto acetic = std::make_unique<KxDefaultMol>();
  KxAtomBase* c1 = acetic->NewAtom(6);
  KxAtomBase* c2 = acetic->NewAtom(6);
  KxAtomBase* o1 = acetic->NewAtom(8);
  KxAtomBase* o2 = acetic->NewAtom(8);
  acetic->NewBond(c1, c2, 1);
  acetic->NewBond(c2, o2, 1);
  acetic->NewBond(c2, o1, 2);
  for (KxAtomBase* a : {c1, o2}) a->SetImplicitHCount(a == c1 ? 3 : 1);
  KxPerceiveRings(*acetic);
  EXPECT_EQ(Write(*acetic, 0), "CC(=O)O");
  EXPECT_EQ(Write("C1CCCCC1", 0), "C1CCCCC1");
  EXPECT_EQ(Write("CC.OC", 0), "CC.OC");
}

TEST(SmilesWriter, RingClosureLabels) {
  // Ten rings open at once on one atom: the tenth is "%10".
  std::string spiro = "C";
  std::string closes;
  for (int i = 1; i <= 10; ++i) {
    spiro += i < 10 ? std::to_string(i) : "%10";
    closes += "CC" + (i < 10 ? std::to_string(i) : std::string("%10"));
  }
  EXPECT_EQ(Write(spiro + closes, 0), spiro + closes);
  // Label 1 opened and closed, then eight more opened: 2 to 9 before 1 again.
  EXPECT_EQ(Write("C1CC1C2CC2C3CC3C4CC4", 0), "C1CC1C2CC2C3CC3C4CC4");
  EXPECT_EQ(Write("C1CC1C1CC1C1CC1C1CC1C1CC1C1CC1C1CC1C1CC1C1CC1C1CC1", 0),
            "C1CC1C2CC2C3CC3C4CC4C5CC5C6CC6C7CC7C8CC8C9CC9C1CC1");
}

TEST(SmilesWriter, MoreThan99OpenRingClosuresFail) {
  // A centre bonded to 100 atoms of a chain: every bond to it after the first closes a ring.
  KxDefaultMol mol;
  mol.SetTitle("crown");
  KxAtomBase* centre = mol.NewAtom(6);
  KxAtomBase* prev = nullptr;
  for (int i = 0; i < 101; ++i) {
    KxAtomBase* a = mol.NewAtom(6);
    mol.NewBond(centre, a, 1);
    if (prev) mol.NewBond(prev, a, 1);
    prev = a;
  }
  KxPerceiveRings(mol);
  std::string messages;
  EXPECT_EQ(WriteQuietly(mol, 0, messages), "");
  EXPECT_NE(messages.find("Structure has more than 99 ring closures open at once."), std::string::npos);
  EXPECT_NE(messages.find("Problem has been detected during SMILES generation for molecule `crown`."),
            std::string::npos);
}

TEST(SmilesWriter, Reactions) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"CC.O>>", "CC.O>>"},
      {"CC>O>CO", "CC>O>CO"},
      {"CC>>CO", "CC>>CO"},
      {">O>CO", ">O>CO"},
      {">>CO", ">>CO"},
  };
  for (const Case& c : cases) EXPECT_EQ(Write(c.in, 0), c.out) << c.in;
  // Given products first: reactants still come first.
  auto mol = Parse("CO>>CC");
  std::vector<KxAtomBase*> atoms = Atoms(*mol);
  for (KxAtomBase* a : atoms) a->SetRxnRole(a->GetRxnRole() == 1 ? 3 : 1);
  EXPECT_EQ(Write(*mol, 0), "CC>>CO");
  EXPECT_EQ(Write("CC>O>CO", Canonical), "CC>O>CO");
}

TEST(SmilesWriter, BondStereoMarks) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"F/C=C/F", "F/C=C/F"},
      {"F/C=C\\F", "F/C=C\\F"},
      {"C/C(F)=C/F", "C/C(=C/F)/F"},  // a second substituent on the first end reads "/" away
      {"F/C=C/C=C/F", "F/C=C/C=C/F"},  // the shared single bond marked once
      {"F/C=C/C=C\\F", "F/C=C/C=C\\F"},
      {"C1CCC/C=C/CC1", "C1CCC/C=C/CC1"},  // a ring of 8 atoms keeps its marks
      {"C1CC/C=C\\CC1", "C1CCC=CCC1"},     // one of 7 loses them
  };
  for (const Case& c : cases) EXPECT_EQ(Write(c.in, BondStereo), c.out) << c.in;
}

TEST(SmilesWriter, DoubleBondThatCannotBeMarkedKeepsTheOthers) {
  // Around cyclooctatetraene (and larger rings) the pass meets its last double bond, the one
  // that closes the ring, with both ends marked by the others: that one warns, and the mark of
  // the bond it was entered through, which the double bond before it relies on, stays. With the
  // stereo as read every double bond reads back as it was; with one double bond turned over the
  // set cannot be written at all, and only the last one may read back otherwise: had the mark
  // been cleared, the walk coming round the other way would mark it again for the last one and
  // turn over a double bond written before it.
  for (const char* in : {"C1=C\\C=C/C=C\\C=C/1", "C/1=C/C=C/C=C/C=C/C=C/C=C/1", "C1=C\\C=C/C=C\\C=C/C=C\\C=C/1"}) {
    const size_t doubles = Bonds(*Parse(in)).size() / 2;
    for (size_t turned = 0; turned <= doubles; ++turned) {
      auto mol = Parse(in);
      std::vector<KxBondBase*> stereo;
      for (KxBondBase* b : Bonds(*mol))
        if (b->HasStereoSpecified(KxStereoCisTrans)) stereo.push_back(b);
      ASSERT_EQ(stereo.size(), doubles) << in;
      auto refs = [](const KxMolBase& m, const KxBondBase& b) {
        std::vector<KxAtomBase*> atoms = Atoms(m);
        return std::vector<KxAtomBase*>{atoms[KxGetOtherNbr(*b.GetBgn(), b.GetEnd())->GetIdx()],
                                        atoms[KxGetOtherNbr(*b.GetEnd(), b.GetBgn())->GetIdx()]};
      };
      if (turned < doubles) {
        KxBondBase* b = stereo[turned];
        const bool cis = b->GetStereo(refs(*mol, *b), KxStereoCisTrans) == KxStereoCis;
        b->SetStereo(refs(*mol, *b), KxStereoCisTrans, cis ? KxStereoTrans : KxStereoCis);
      }
      std::string messages;
      const std::string text = WriteQuietly(*mol, BondStereo, messages);
      EXPECT_NE(messages.find("bond stereochemistry may be assigned incorrectly for molecule"), std::string::npos);
      // The walk keeps the ring's atom order, so the atoms read back have the same indices.
      auto again = Parse(text);
      ASSERT_EQ(again->NumAtoms(), mol->NumAtoms());
      for (size_t k = 0; k + (turned < doubles ? 1 : 0) < doubles; ++k) {
        const KxBondBase* b = stereo[k];
        const KxBondBase* c = again->GetBond(Atoms(*again)[b->GetBgnIdx()], Atoms(*again)[b->GetEndIdx()]);
        ASSERT_TRUE(c) << text;
        EXPECT_EQ(c->GetStereo(refs(*again, *b), KxStereoCisTrans), b->GetStereo(refs(*mol, *b), KxStereoCisTrans))
            << in << " with double bond " << turned << " turned over, written " << text << ", double bond " << k;
      }
    }
  }
}

TEST(SmilesWriter, AtomStereoMarks) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"N[C@@H](C)C(=O)O", "N[C@@H](C)C(=O)O"},
      {"N[C@H](C)C(=O)O", "N[C@H](C)C(=O)O"},
      {"[C@@H](N)(C)C(=O)O", "[C@@H](N)(C)C(=O)O"},  // implicit hydrogen first at a start
      {"[C@H](N)(C)C(=O)O", "[C@H](N)(C)C(=O)O"},
      {"F[C@](Cl)(Br)I", "F[C@](Cl)(Br)I"},
      {"C1C[C@H]2CC[C@@H]1C2", "C1C[C@H]2CC[C@@H]1C2"},
      {"[C@@](F)(Cl)(Br)I", "[C@@](F)(Cl)(Br)I"},
      {"F[C@H]1CCCC1", "F[C@H]1CCCC1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Write(c.in, AtomStereo), c.out) << c.in;
  // A centre with two hydrogens has no mark to write.
  auto mol = Parse("F[C@H](Cl)Br");
  Atoms(*mol)[1]->SetImplicitHCount(1);  // beside the stereo hydrogen the parser made an atom
  EXPECT_EQ(Write(*mol, AtomStereo), "F[CH2](Cl)Br");
}

std::string WriteCX(const std::string& smiles, unsigned flavor) {
  KxDefaultMol mol;
  KxParseSmilesOptions options;
  options.CXSmiles = true;
  EXPECT_TRUE(KxParseSmiles(mol, smiles, options)) << smiles;
  return Write(mol, flavor);
}

TEST(SmilesWriter, StereoGroupBlock) {
  EXPECT_EQ(WriteCX("C[C@H](F)[C@@H](Cl)C[C@H](O)C |o1:1,&1:3,6|", AtomStereo | EnhancedStereo),
            "C[C@H](F)[C@@H](Cl)C[C@H](O)C |o1:1,&1:3,6|");
  EXPECT_EQ(WriteCX("C[C@H](F)[C@@H](Cl)C |&1:1,&2:3|", AtomStereo | EnhancedStereo),
            "C[C@H](F)[C@@H](Cl)C |&1:1,&2:3|");
  EXPECT_EQ(WriteCX("C[C@H](F)Cl |a:1|", AtomStereo | EnhancedStereo), "C[C@H](F)Cl |a:1|");
  // No block without atom stereo, or when no group member is written with stereo.
  EXPECT_EQ(WriteCX("C[C@H](F)Cl |o1:1|", EnhancedStereo), "CC(F)Cl");
  KxDefaultMol mol;
  KxParseSmilesOptions options;
  options.CXSmiles = true;
  ASSERT_TRUE(KxParseSmiles(mol, "C[C@H](F)Cl |o1:1|", options));
  Atoms(mol)[1]->SetStereo({}, KxStereoTetra, 0);
  EXPECT_EQ(Write(mol, AtomStereo | EnhancedStereo), "CC(F)Cl");
}

TEST(SmilesWriter, CanonicalTextIgnoresAtomOrder) {
  const char* texts[] = {
      "N[C@@H](C)C(=O)O",      "F/C=C/C=C\\Cl",       "C[C@H]1CC[C@@H](O)CC1", "c1ccc2ccccc2c1",
      "OC[C@H]1OC(O)[C@H](O)[C@@H](O)[C@@H]1O", "[13CH3]C([2H])Cl", "C1CC1.c1ccncc1.[Na+].[Cl-]",
      "CC>O>CO", "C/C=C/c1ccccc1", "O=C(O)[C@@H]1CCCN1", "C[C@@H](F)[C@H](C)F",
  };
  std::mt19937 rng(26);
  for (const char* t : texts) {
    auto mol = Parse(t);
    const std::string canon = Write(*mol, Default);
    ASSERT_FALSE(canon.empty()) << t;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Write(*Shuffled(*mol, rng), Default), canon) << t;
    EXPECT_EQ(Write(canon, Default), canon) << t;
  }
}

TEST(SmilesWriter, LigandDictionaryTextsAreCanonicalSkeletons) {
  // Each text, parsed and rebuilt in random atom orders, is written back byte for byte.
  std::mt19937 rng(3104);
  for (unsigned i = 0; i < kKxLigandDictionaryCount; ++i) {
    const std::string text = kKxLigandDictionary[i].text;
    auto mol = Parse(text);
    for (int k = 0; k < 20; ++k) EXPECT_EQ(Write(*Shuffled(*mol, rng), Canonical), text) << kKxLigandDictionary[i].name;
  }
}

struct DeepWrite {
  const KxMolBase* mol;
  unsigned flavor;
  std::string text;
};

void* WriteDeep(void* arg) {
  auto* run = static_cast<DeepWrite*>(arg);
  KxCreateSmiString(run->text, *run->mol, run->flavor);
  return nullptr;
}

std::string WriteOnSmallStack(const KxMolBase& mol, unsigned flavor) {
  DeepWrite run{&mol, flavor, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  EXPECT_EQ(pthread_create(&thread, &attr, WriteDeep, &run), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  return run.text;
}

TEST(SmilesWriter, LongChainsAndCombsWriteOnASmallThreadStack) {
  // The canonical texts, in any atom order: a chain has one; a comb's starts at a methyl end
  // and nests every unit.
  std::string comb, nested = "C";
  for (int i = 0; i < 30000; ++i) comb += "C(O)";
  comb += "C";
  for (int i = 1; i < 30000; ++i) nested += "C(";
  nested += "CO";
  for (int i = 1; i < 30000; ++i) nested += ")O";
  const std::string chain(100000, 'C');
  std::mt19937 rng(100000);
  for (const auto& [text, canon] : {std::pair(chain, chain), std::pair(comb, nested)}) {
    auto mol = Parse(text);
    EXPECT_EQ(WriteOnSmallStack(*mol, Default & ~Canonical), text);
    EXPECT_EQ(WriteOnSmallStack(*Shuffled(*mol, rng), Default), canon);
  }
}

}  // namespace smiles_writer_test

namespace smiles_writer_test {

// One molecule written by the write dispatch in a format's default flavour.
std::string Dispatch(unsigned format, KxMolBase& mol) {
  kxmolostream out;
  EXPECT_TRUE(out.SetFormat(format));
  EXPECT_TRUE(out.openstring(false));
  EXPECT_EQ(KxWriteMoleculeByFormat(out, mol), 0u);
  return out.GetString();
}

TEST(SmilesWriter, ThroughTheWriteDispatch) {
  auto mol = Parse("OC[C@H](N)C(=O)O");
  mol->SetTitle("serine");
  EXPECT_EQ(Dispatch(KxFormat::SMI, *mol), "C([C@@H](C(=O)O)N)O serine\n");
  EXPECT_EQ(Dispatch(KxFormat::USM, *mol), "OCC(N)C(=O)O serine\n");
  EXPECT_EQ(Dispatch(KxFormat::CAN, *mol), "C(C(C(=O)O)N)O serine\n");

  KxDefaultMol cx;
  KxParseSmilesOptions options;
  options.CXSmiles = true;
  ASSERT_TRUE(KxParseSmiles(cx, "C[C@H](F)[C@@H](Cl)C |&1:1,3|", options));
  EXPECT_EQ(Dispatch(KxFormat::CXSMILES, cx), "C[C@@H]([C@H](C)Cl)F |&1:1,2|\n");

  // In 3D the stereo comes from the coordinates: CHFClBr with F, Cl and Br below the carbon.
  auto halo = Parse("C(F)(Cl)Br");
  const double xyz[] = {0, 0, 0, 0, 0.94, -0.33, 0.82, -0.47, -0.33, -0.82, -0.47, -0.33, 0, 0, 1.09};
  KxAtomBase* h = halo->NewAtom(1);
  halo->NewBond(Atoms(*halo)[0], h, 1);
  Atoms(*halo)[0]->SetImplicitHCount(0);
  ASSERT_TRUE(halo->SetCoords(xyz));
  halo->SetDimension(3);
  const std::string text = Dispatch(KxFormat::SMI, *halo);
  EXPECT_NE(text.find('@'), std::string::npos) << text;
  const std::string copy = KxCreateIsoSmiStringOfCopy(*halo, "test");
  EXPECT_EQ(copy + "\n", text);
}

}  // namespace smiles_writer_test
