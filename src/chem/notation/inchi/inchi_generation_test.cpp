/*
 * Checks generation from end to end by comparing whole InChI texts, keys and warnings for
 * molecules read from SMILES or built by hand. The InChI helpers run KxCreateInChI with one shared
 * set of options and can hand back the captured messages. The cases reach both the copying and the
 * direct path, three- and four-neighbour centres, cis-trans bonds, drawn marks, index gaps and the
 * refusals made before the library is called.
 */
#include "chem/notation/inchi/inchi_generation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chem/model/model_tags.h"
#include "chem/notation/inchi/inchi_test_util.h"
#include "system/iter_handle.h"

namespace inchi_generation_test {

using namespace KxChemTest;

// 0x4082 has the Stereo bit set and AddHydrogens clear: stereo layers appear, and the library is
// told to add no hydrogens.
const std::unique_ptr<KxInChIOptions> kDefault = KxMakeInChIOptions(0x4082);

// The messages are replaced and not appended, so one string can serve several calls without
// keeping an earlier warning.
std::string InChI(const KxMolBase& mol, std::string* messages = nullptr) {
  std::string captured;
  std::string text = Captured(captured, [&] { return KxCreateInChI(mol, kDefault); });
  if (messages) *messages = captured;
  return text;
}

std::string InChI(const std::string& smiles) { return InChI(*FromSmiles(smiles)); }

// The InChIs Open Babel writes for these SMILES through the same library.
TEST(InChIGeneration, StereoAndIsotopesAsTheLibraryReadsThem) {
  // The mirrored pairs differ only in /m0 or /m1, so an exchanged parity shows at once. Alcohol
  // centres with a hydrogen go through the copy and have four neighbours, while the sulfur centres
  // take the three-neighbour branch.
  const struct {
    const char* smiles;
    const char* inchi;
  } cases[] = {
      {"CCO", "InChI=1S/C2H6O/c1-2-3/h3H,2H2,1H3"},
      {"C[C@H](N)O", "InChI=1S/C2H7NO/c1-2(3)4/h2,4H,3H2,1H3/t2-/m1/s1"},
      {"C[C@@H](N)O", "InChI=1S/C2H7NO/c1-2(3)4/h2,4H,3H2,1H3/t2-/m0/s1"},
      {"F[C@H](Cl)Br", "InChI=1S/CHBrClF/c2-1(3)4/h1H/t1-/m0/s1"},
      // Three-neighbour centres: a sulfoxide and a sulfonium.
      {"C[S@](=O)CC", "InChI=1S/C3H8OS/c1-3-5(2)4/h3H2,1-2H3/t5-/m0/s1"},
      {"C[S@@](=O)CC", "InChI=1S/C3H8OS/c1-3-5(2)4/h3H2,1-2H3/t5-/m1/s1"},
      {"C[S@+](CC)CCC", "InChI=1S/C6H15S/c1-4-6-7(3)5-2/h4-6H2,1-3H3/q+1/t7-/m1/s1"},
      {"F/C=C/F", "InChI=1S/C2H2F2/c3-1-2-4/h1-2H/b2-1+"},
      {"F/C=C\\F", "InChI=1S/C2H2F2/c3-1-2-4/h1-2H/b2-1-"},
      {"C/C=N/O", "InChI=1S/C2H5NO/c1-2-3-4/h2,4H,1H3/b3-2+"},
      {"[3H]C", "InChI=1S/CH4/h1H4/i1T"},
      {"[2H]C(F)(Cl)Br", "InChI=1S/CHBrClF/c2-1(3)4/h1H/i1D"},
      {"[13CH4]", "InChI=1S/CH4/h1H4/i1+1"},
      {"CC(=O)O", "InChI=1S/C2H4O2/c1-2(3)4/h1H3,(H,3,4)"},
  };
  for (const auto& c : cases) EXPECT_EQ(InChI(c.smiles), c.inchi) << c.smiles;
}

TEST(InChIGeneration, StereoCentresGetTheirHydrogensOnACopyOnly) {
  auto mol = FromSmiles("C[C@H](N)O");
  // Taken before the call, so that hydrogens added to the caller's own molecule would show as a
  // higher count.
  const unsigned atoms = mol->NumAtoms();
  EXPECT_NE(InChI(*mol).find("/t2-/m1/s1"), std::string::npos);
  EXPECT_EQ(mol->NumAtoms(), atoms);
}

TEST(InChIGeneration, CisTransWithoutAValueIsUnknown) {
  auto mol = FromSmiles("FC=CF");
  // The value 7 reaches the default branch of AddBondStereo. The entry is written with unknown
  // parity, and the text then has no /b layer.
  for (KxSystem::KxIter<KxBondBase> it(mol->GetBonds()); it; ++it)
    if (it->GetOrder() == 2) it->SetData<int>(KxTagBondStereo, 7);  // specified, neither cis nor trans
  EXPECT_EQ(InChI(*mol), "InChI=1S/C2H2F2/c3-1-2-4/h1-2H");
}

TEST(InChIGeneration, StereoFlavoursChangeTheLayers) {
  auto mol = FromSmiles("C[C@H](N)O");
  // 0x4080 lacks the Stereo bit, which gives SNon and drops the /t layer. 0x40A2 adds 0x20 for
  // SRel, which gives the prefix "InChI=1/" without the S, and /s2.
  EXPECT_EQ(KxCreateInChI(*mol, KxMakeInChIOptions(0x4080)), "InChI=1S/C2H7NO/c1-2(3)4/h2,4H,3H2,1H3");
  EXPECT_EQ(KxCreateInChI(*mol, KxMakeInChIOptions(0x40A2)),
            "InChI=1/C2H7NO/c1-2(3)4/h2,4H,3H2,1H3/t2-/s2");
}

// A centre drawn in 2D: the library reads a wedge or hash whose narrow end is at the centre.
TEST(InChIGeneration, WedgesAreSignedByTheAtomTheyStartAt) {
  // Builds CHFClBr with the hydrogen implicit and puts the mark on the bond to fluorine. With
  // fromCentre false only that first bond starts at its neighbour, so the mark's narrow end moves
  // away from the centre.
  const auto drawn = [](unsigned mark, bool fromCentre) {
    KxDefaultMol mol;
    KxAtomBase* c = mol.NewAtom(6);
    c->SetImplicitHCount(1);
    const struct {
      // Three directions 120 degrees apart at unit distance around the centre, which is put at the
      // origin below.
      unsigned z;
      float x, y;
    } nbrs[] = {{9, 0.0f, 1.0f}, {17, -0.87f, -0.5f}, {35, 0.87f, -0.5f}};
    KxBondBase* marked = nullptr;
    for (const auto& n : nbrs) {
      KxAtomBase* a = mol.NewAtom(n.z);
      const float xyz[3] = {n.x, n.y, 0.0f};
      mol.SetAtomCoords(a, xyz);
      // marked is still null for the first neighbour only, so the later bonds start at the centre
      // in either case.
      KxBondBase* b = fromCentre || marked ? mol.NewBond(c, a, 1) : mol.NewBond(a, c, 1);
      if (!marked) marked = b;
    }
    const float origin[3] = {0, 0, 0};
    mol.SetAtomCoords(c, origin);
    mol.SetDimension(2);
    marked->SetData<unsigned>(KxTagBondMark, mark);
    return InChI(mol);
  };
  // Both share /t1- and must differ in what follows /m, since wedge and hash are mirror images.
  const std::string wedge = drawn(KxBondMarkWedge, true), hash = drawn(KxBondMarkHash, true);
  EXPECT_NE(wedge.find("/t1-/m"), std::string::npos) << wedge;
  EXPECT_NE(hash.find("/t1-/m"), std::string::npos) << hash;
  EXPECT_NE(wedge, hash);
  // The centre sees the negative code here, and the library makes no stereo layer from it. A wavy
  // bond gives none either.
  EXPECT_EQ(drawn(KxBondMarkWedge, false), "InChI=1S/CHBrClF/c2-1(3)4/h1H");
  EXPECT_EQ(drawn(KxBondMarkWavy, true), "InChI=1S/CHBrClF/c2-1(3)4/h1H");
}

TEST(InChIGeneration, MoleculesTheLibraryCannotTakeAreRefusedWithTheReason) {
  std::string messages;
  KxDefaultMol empty;
  EXPECT_EQ(InChI(empty, &messages), "");
  EXPECT_NE(messages.find("InChI only supports molecules with between 1 and 1023 atoms!"), std::string::npos);

  const auto atoms = [](unsigned n) {
    auto mol = std::make_unique<KxDefaultMol>();
    // Helium atoms without bonds keep the expected text short at the largest allowed size.
    for (unsigned i = 0; i < n; ++i) mol->NewAtom(2);
    return mol;
  };
  EXPECT_EQ(InChI(*atoms(1024), &messages), "");
  EXPECT_NE(messages.find("between 1 and 1023 atoms"), std::string::npos);
  EXPECT_EQ(InChI(*atoms(1023), &messages), "InChI=1S/1023He");

  EXPECT_EQ(InChI(*FromSmiles("[4H]C"), &messages), "");
  EXPECT_NE(messages.find("KxCreateInChI: InChI does not support hydrogen isotopes beyond [3H]!"),
            std::string::npos);

  auto wild = FromSmiles("*C");
  wild->SetTitle("wild");
  EXPECT_EQ(InChI(*wild, &messages), "");
  EXPECT_NE(messages.find("Unable to create InChI from molecule 'wild' with wild card atoms: "
                          "KxAtomBase::GetAtomicNum() == 0."),
            std::string::npos);

  KxDefaultMol crowded;
  crowded.SetTitle("crowded");
  KxAtomBase* hub = crowded.NewAtom(6);
  // 21 neighbours, one more than MAXVAL allows.
  for (int i = 0; i < 21; ++i) crowded.NewBond(hub, crowded.NewAtom(1), 1);
  EXPECT_EQ(InChI(crowded, &messages), "");
  EXPECT_NE(messages.find("Unable to create InChI from molecule 'crowded' with >20 atom neighbors (C)"),
            std::string::npos);

  auto charged = FromSmiles("[Na+]");
  KxSystem::KxIter<KxAtomBase>(charged->GetAtoms())->SetFormalCharge(200);
  EXPECT_EQ(InChI(*charged, &messages), "");
  EXPECT_NE(messages.find("Warning: Unable to create InChI because of invalid formal charge: "
                          "(int)200 is greater than the maximum (signed char)127"),
            std::string::npos);

  // The values on either side of the accepted range 1 to 3. Both fit the narrow field, so it is
  // the separate order check that refuses them.
  for (unsigned order : {0u, 4u}) {
    KxDefaultMol mol;
    mol.NewBond(mol.NewAtom(6), mol.NewAtom(6), order);
    EXPECT_EQ(InChI(mol, &messages), "");
    EXPECT_NE(messages.find("with a bond of order " + std::to_string(order)), std::string::npos);
  }
}

// Atom indices left with a gap (a deleted atom) are not places in the table: neighbours and
// stereo entries must still name the right atoms, with or without the hydrogens' copy.
TEST(InChIGeneration, AtomsAfterAGapInTheIndicesKeepTheirNeighbours) {
  // The centres with a hydrogen test the gap through the copy; the others test it on the molecule
  // itself.
  for (const char* smiles : {"C[C@H](N)O", "C[C@@](F)(Cl)Br", "F/C=C\\F", "C/C=N/O", "c1ccccc1C[C@H](F)C=O"}) {
    auto gapped = FromSmiles(std::string("[He].") + smiles);
    KxAtomBase* helium = *KxSystem::KxIter<KxAtomBase>(gapped->GetAtoms());
    ASSERT_EQ(helium->GetAtomicNum(), 2u);
    ASSERT_TRUE(gapped->DeleteAtom(helium));
    // Without a gap at the start the comparison below would prove nothing.
    ASSERT_NE(KxSystem::KxIter<KxAtomBase>(gapped->GetAtoms())->GetIdx(), 0u) << smiles;
    EXPECT_EQ(InChI(*gapped), InChI(smiles)) << smiles;
  }
}

TEST(InChIGeneration, KeysComeFromTheInChI) {
  std::string messages;
  EXPECT_EQ(KxCreateInChIKey(*FromSmiles("CCO"), kDefault), "LFQSCWFLJHTTHZ-UHFFFAOYSA-N");
  EXPECT_EQ(KxCreateInChIKey(*FromSmiles("F/C=C\\F"), kDefault), "WFLOTYSKFUPZQB-UPHRSURJSA-N");
  auto keyOptions = KxMakeInChIOptions(0x4082);
  keyOptions->ProduceKey = true;
  EXPECT_EQ(KxCreateInChI(*FromSmiles("C"), keyOptions), "VNWKTOKETHGBQD-UHFFFAOYSA-N");
  // The wild card is refused in Build, so the key is empty for the same reason as the InChI.
  EXPECT_EQ(Captured(messages, [] { return KxCreateInChIKey(*FromSmiles("*C"), kDefault); }), "");
  EXPECT_NE(messages.find("wild card atoms"), std::string::npos);
}

}  // namespace inchi_generation_test
