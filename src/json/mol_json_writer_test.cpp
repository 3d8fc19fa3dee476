// The molecule JSON writer: exact documents for the members, defaults, bounds, positions,
// stereo references, conformers, groups and styles.
#include "json/mol_json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/default_mol.h"
#include "chem/model/mcmol_tmplt.h"
#include "chem/model/model_tags.h"
#include "chem/model/perception_flags.h"
#include "chem/perception/aromaticity.h"
#include "chem/perception/residue_atom.h"
#include "json/json_test_util.h"
#include "json/json_types.h"
#include "json/style_list.h"
#include "json/style_test_util.h"
#include "system/iter_handle.h"
#include "system/tag_data.h"

namespace KxChem {
namespace mol_json_writer_test {

using KxJSONTest::Warnings;
using KxSystem::KxIter;

// Documents written with these flags carry coordinates, R groups and the reaction members; partial
// charges, styles and SMILES need their own bits, which the tests below add where they want them.
constexpr unsigned kDefault = KxSystem::KxJSONDefaultFlags;

// Takes a snapshot of the atom pointers, so a test can pick atoms by number and delete some
// without disturbing a running iterator. The entry of a deleted atom stays in the vector and must
// not be used again.
std::vector<KxAtomBase*> Atoms(const KxMolBase& mol) {
  std::vector<KxAtomBase*> atoms;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) atoms.push_back(*a);
  return atoms;
}

// A snapshot like that of Atoms; taken after a deletion it holds just the bonds that are left,
// numbered as the document numbers them.
std::vector<KxBondBase*> Bonds(const KxMolBase& mol) {
  std::vector<KxBondBase*> bonds;
  for (KxIter<KxBondBase> b(mol.GetBonds()); b; ++b) bonds.push_back(*b);
  return bonds;
}

// Two carbons with 3 and 2 implicit hydrogens, then an oxygen with 1.
void Ethanol(KxMolBase& mol) {
  KxAtomBase* c1 = mol.NewAtom(6);
  KxAtomBase* c2 = mol.NewAtom(6);
  KxAtomBase* o = mol.NewAtom(8);
  // Each count occurs once, so the tie goes to the smallest: the default becomes 1, the oxygen
  // leaves "imphcount" out, and the carbons write 3 and 2.
  c1->SetImplicitHCount(3);
  c2->SetImplicitHCount(2);
  o->SetImplicitHCount(1);
  mol.NewBond(c1, c2, 1);
  mol.NewBond(c2, o, 1);
}

// The document of Ethanol up to the end of "bonds", with the outer object left open: a test
// appends either the closing brace or further members such as "conformers".
const std::string kEthanol =
    R"({"type":"mol","version":"0.91","atomdefaults":{"imphcount":1},"atoms":[{"imphcount":3},{"imphcount":2},)"
    R"({"atno":8}],"bonds":[{"atoms":[0,1]},{"atoms":[1,2]}])";

// One check of the graph writer: build fills an empty molecule, flags go to the writer unchanged,
// and text is the exact document expected, or empty when the molecule must be refused.
struct Case {
  const char* name;
  std::function<void(KxMolBase&)> build;
  unsigned flags;
  std::string text;
  std::string warning;  // expected within the warnings; empty: none at all
};

// Builds the molecule outside the capture, so that only what the writer itself reports is
// compared. A case without a warning fails on any output; a case with one needs it only as a part
// of the output, so further warnings do not fail it.
void CheckGraph(const Case& c) {
  KxDefaultMol mol;
  c.build(mol);
  std::string text;
  const std::string out = Warnings([&] { text = KxWriteGraphMolJSONText(mol, c.flags); });
  EXPECT_EQ(text, c.text) << c.name;
  if (c.warning.empty())
    EXPECT_EQ(out, "") << c.name;
  else
    EXPECT_NE(out.find(c.warning), std::string::npos) << c.name << ": " << out;
}

TEST(MolJSONWriter, GraphDocuments) {
  // The two coordinate sets differ only in the last z, 0.3 against 0. That one value decides
  // between dimension 3 with full triples and dimension 2 with the z of every atom left out.
  const float xyz3[] = {0, 0, 0, 1.5f, 0, 0, 2.0f, 1.2f, 0.3f};
  const float xyz2[] = {0, 0, 0, 1.5f, 0, 0, 2.0f, 1.2f, 0};
  const std::string bonds = R"(,"bonds":[{"atoms":[0,1]},{"atoms":[1,2]}])";
  const Case cases[] = {
      {"ethanol", Ethanol, kDefault, kEthanol + "}", ""},
      {"ethanol 3D",
       [&](KxMolBase& m) {
         Ethanol(m);
         m.SetCoords(xyz3);
       },
       kDefault,
       kEthanol + R"(,"conformers":[{"active":true,"dimension":3,"coords":[[0.0,0.0,0.0],[1.5,0.0,0.0],[2.0,1.2,0.3]]}]})",
       ""},
      {"ethanol flat",
       [&](KxMolBase& m) {
         Ethanol(m);
         m.SetCoords(xyz2);
       },
       kDefault, kEthanol + R"(,"conformers":[{"active":true,"dimension":2,"coords":[[0.0,0.0],[1.5,0.0],[2.0,1.2]]}]})",
       ""},
      // Without coordinates in the flags the conformer is still there, only bare.
      {"ethanol 3D, no coordinates",
       [&](KxMolBase& m) {
         Ethanol(m);
         m.SetCoords(xyz3);
       },
       KxMolJSONConnectionTable, kEthanol + R"(,"conformers":[{"active":true}]})", ""},
      {"empty", [](KxMolBase&) {}, kDefault, R"({"type":"mol","version":"0.91"})", ""},
      {"title escaped",
       [](KxMolBase& m) { m.SetTitle("a<b>"); },
       kDefault | KxSystem::KxJSONEscapeAngleBrackets, R"({"type":"mol","version":"0.91","title":"a&lt;b&gt;"})", ""},
      {"title plain", [](KxMolBase& m) { m.SetTitle("a<b>"); }, kDefault,
       R"({"type":"mol","version":"0.91","title":"a<b>"})", ""},
      {"r group", [](KxMolBase& m) { m.NewAtom(0)->SetMapIdx(2); }, kDefault,
       R"({"type":"mol","version":"0.91","atoms":[{"atno":0,"rgroup":[2]}]})", ""},
      {"r group without its bit", [](KxMolBase& m) { m.NewAtom(0)->SetMapIdx(2); }, KxMolJSONConnectionTable,
       R"({"type":"mol","version":"0.91","atoms":[{"atno":0,"mapidx":2}]})", ""},
      {"carbon map index", [](KxMolBase& m) { m.NewAtom(6)->SetMapIdx(2); }, kDefault,
       R"({"type":"mol","version":"0.91","atoms":[{"mapidx":2}]})", ""},
      {"charge above bound", [](KxMolBase& m) { m.NewAtom(6)->SetFormalCharge(40); }, kDefault,
       R"({"type":"mol","version":"0.91","atoms":[{"formalcharge":32}]})",
       "JSON: atoms[0].formalcharge has an invalid value, using 32 instead"},
      {"charge below bound", [](KxMolBase& m) { m.NewAtom(6)->SetFormalCharge(-40); }, kDefault,
       R"({"type":"mol","version":"0.91","atoms":[{"formalcharge":-32}]})",
       "JSON: atoms[0].formalcharge has an invalid value, using -32 instead"},
      {"atomic number above bound",
       [](KxMolBase& m) {
         // A valid atom comes first, so the warning has to name position 1 and not simply the
         // first atom. It equals the defaults in every member and is written as an empty object.
         m.NewAtom(6);
         m.NewAtom(150);
       },
       kDefault, R"({"type":"mol","version":"0.91","atoms":[{},{"atno":119}]})",
       "JSON: atoms[1].atno has an invalid value, using 119 instead"},
      {"hydrogen count above bound",
       [](KxMolBase& m) {
         // A count of 12 lies outside the 0 to 9 that are counted, so the second atom alone sets
         // the default of 1. The first is then written at its bound of 9, which differs from the
         // default and so appears.
         m.NewAtom(6)->SetImplicitHCount(12);
         m.NewAtom(6)->SetImplicitHCount(1);
       },
       kDefault, R"({"type":"mol","version":"0.91","atomdefaults":{"imphcount":1},"atoms":[{"imphcount":9},{}]})",
       "JSON: atoms[0].imphcount has an invalid value, using 9 instead"},
      {"isotope above bound", [](KxMolBase& m) { m.NewAtom(6)->SetIsotope(600); }, kDefault,
       R"({"type":"mol","version":"0.91","atoms":[{"isotope":512}]})",
       "JSON: atoms[0].isotope has an invalid value, using 512 instead"},
      {"bond order above bound",
       [](KxMolBase& m) {
         KxAtomBase* a = m.NewAtom(6);
         KxAtomBase* b = m.NewAtom(6);
         KxAtomBase* c = m.NewAtom(6);
         m.NewBond(a, b, 1);
         // Order 5 is not counted for the default, which stays at the built-in 1 and needs no
         // "bonddefaults"; only this bond writes an order, at the bound of 4.
         m.NewBond(b, c, 5);
         m.NewBond(c, a, 1);
       },
       kDefault,
       R"({"type":"mol","version":"0.91","atoms":[{},{},{}],"bonds":[{"atoms":[0,1]},{"atoms":[1,2],"order":4},{"atoms":[2,0]}]})",
       "JSON: bonds[1].order has an invalid value, using 4 instead"},
      // A tie gives true, so the one atom without the flag says so.
      {"chiral default",
       [](KxMolBase& m) {
         m.NewAtom(6)->SetChiral(true);
         m.NewAtom(6);
       },
       kDefault, R"({"type":"mol","version":"0.91","atomdefaults":{"chiral":true},"atoms":[{},{"chiral":false}]})", ""},
      // The reader takes no stereo of a hydrogen, so none is written: the text reads back to itself.
      {"hydrogen with stereo",
       [](KxMolBase& m) {
         KxAtomBase* h = m.NewAtom(1);
         // One atom of five holds the flag, less than half, so the chiral default stays false. The
         // missing "chiral" on the hydrogen therefore means that the flag is not written, not that
         // a default covers it.
         h->SetChiral(true);
         std::vector<KxAtomBase*> n;
         for (unsigned z : {6u, 7u, 8u, 9u}) {
           n.push_back(m.NewAtom(z));
           m.NewBond(h, n.back(), 1);
         }
         h->SetStereo(n, KxStereoTetra, KxStereoLeft);
       },
       KxMolJSONConnectionTable,
       R"({"type":"mol","version":"0.91","atoms":[{"atno":1},{},{"atno":7},{"atno":8},{"atno":9}],"bonds":[{"atoms":[0,1]},{"atoms":[0,2]},{"atoms":[0,3]},{"atoms":[0,4]}]})",
       ""},
      {"partial charges",
       [](KxMolBase& m) {
         // NaN stands for no charge here: the member is left out and no warning is expected,
         // unlike the infinite charges tested further down, which are written at their bound.
         m.NewAtom(6)->SetPartialCharge(std::numeric_limits<double>::quiet_NaN());
         m.NewAtom(6)->SetPartialCharge(0.25);
         m.NewAtom(6)->SetPartialCharge(-0.125);
       },
       kDefault | KxMolJSONPartialCharges,
       R"({"type":"mol","version":"0.91","atoms":[{},{"partialcharge":0.25},{"partialcharge":-0.125}]})", ""},
      {"partial charges off",
       [](KxMolBase& m) { m.NewAtom(6)->SetPartialCharge(0.25); },
       kDefault, R"({"type":"mol","version":"0.91","atoms":[{}]})", ""},
      {"index gaps",
       [](KxMolBase& m) {
         for (int i = 0; i < 8; ++i) m.NewAtom(i == 5 ? 8 : 6);
         std::vector<KxAtomBase*> a = Atoms(m);
         m.NewBond(a[7], a[5], 1);
         m.NewBond(a[0], a[7], 2);
         // Atoms 0, 5 and 7 remain and take positions 0, 1 and 2. The bond 7-5 is therefore
         // written as [2,1] and the bond 0-7 as [0,2], each keeping its begin atom first. No
         // deleted atom has a bond, so both bonds survive.
         for (int i : {1, 2, 3, 4, 6}) m.DeleteAtom(a[i]);
       },
       kDefault,
       R"({"type":"mol","version":"0.91","atoms":[{},{"atno":8},{}],"bonds":[{"atoms":[2,1]},{"atoms":[0,2],"order":2}]})",
       ""},
      {"reaction",
       [](KxMolBase& m) {
         // The reaction bit covers the flag of the molecule and the roles of its atoms together:
         // this case expects both, and the next one, with the bit cleared, expects neither.
         m.SetRxn(true);
         m.NewAtom(6)->SetRxnRole(1);
         m.NewAtom(6)->SetRxnRole(3);
       },
       kDefault, R"({"type":"mol","version":"0.91","rxn":true,"atoms":[{"rxnrole":"reac"},{"rxnrole":"prod"}]})", ""},
      {"reaction off",
       [](KxMolBase& m) {
         m.SetRxn(true);
         m.NewAtom(6)->SetRxnRole(1);
       },
       kDefault & ~KxMolJSONRxn, R"({"type":"mol","version":"0.91","atoms":[{}]})", ""},
      {"atom names",
       [](KxMolBase& m) {
         // Atom names pass through the same escaping as the title, and an atom without a name
         // leaves the member out instead of writing an empty string.
         m.NewAtom(6)->SetName("C<1>");
         m.NewAtom(6);
       },
       kDefault | KxSystem::KxJSONEscapeAngleBrackets,
       R"({"type":"mol","version":"0.91","atoms":[{"name":"C&lt;1&gt;"},{}]})", ""},
  };
  for (const Case& c : cases) CheckGraph(c);
}

// Sets perception flags by hand, without running any perception, and follows what reaches
// "perceived". The molecule is changed step by step, so each expectation builds on the flags and
// the model set before it.
TEST(MolJSONWriter, PerceivedFlagsAndModel) {
  KxDefaultMol mol;
  mol.NewAtom(6);
  mol.SetPerceived(KxPerceivedRings | KxPerceivedAromaticity | KxPerceivedHybridisation, true);
  // Tag 58 holds the aromaticity model. This model is not named in the document, while the
  // Daylight model set next appears as "aromodel".
  mol.SetData<unsigned>(58, KxAromaticityCorvane);
  EXPECT_EQ(KxWriteGraphMolJSONText(mol, kDefault),
            R"({"type":"mol","version":"0.91","perceived":{"flags":["atombondrings","aromaticity"]},"atoms":[{}]})");
  mol.SetData<unsigned>(58, KxAromaticityDaylight);
  EXPECT_EQ(KxWriteGraphMolJSONText(mol, kDefault),
            R"({"type":"mol","version":"0.91","perceived":{"flags":["atombondrings","aromaticity"],"aromodel":"Daylight"},"atoms":[{}]})");
  mol.SetPerceived(KxPerceivedChirality | KxPerceivedSecondaryStructure | KxPerceivedAtomStereo, true);
  // The Daylight value stays under its tag, but with the aromaticity flag cleared "aromodel" goes
  // too: the model is written only along with the flag.
  mol.SetPerceived(KxPerceivedAromaticity, false);
  EXPECT_EQ(KxWriteGraphMolJSONText(mol, kDefault),
            R"({"type":"mol","version":"0.91","perceived":{"flags":["atombondrings","atomstereo","chiral","secondarystructure"]},"atoms":[{}]})");
  // Hybridisation alone is not recorded.
  KxDefaultMol hyb;
  hyb.NewAtom(6);
  hyb.SetPerceived(KxPerceivedHybridisation, true);
  EXPECT_EQ(KxWriteGraphMolJSONText(hyb, kDefault), R"({"type":"mol","version":"0.91","atoms":[{}]})");
}

// Stereo is written against the neighbours in ascending index, and cis/trans against the
// first other neighbour at each end with non-hydrogens first, whatever atoms it was set with.
TEST(MolJSONWriter, StereoAgainstReferenceAtoms) {
  KxDefaultMol mol;
  KxAtomBase* c = mol.NewAtom(6);
  std::vector<KxAtomBase*> n;
  for (unsigned z : {9u, 17u, 35u, 8u}) {
    n.push_back(mol.NewAtom(z));
    mol.NewBond(c, n.back(), 1);
  }
  // The neighbours have the indices 1 to 4 in the order F, Cl, Br, O. The stereo is set against
  // Cl, F, Br, O, one swap away from that ascending order, and one swap reverses the handedness:
  // Right is written as Left.
  ASSERT_TRUE(c->SetStereo({n[1], n[0], n[2], n[3]}, KxStereoTetra, KxStereoRight));
  const std::string atoms =
      R"("atoms":[{"chiral":true,"stereo":"Left"},{"atno":9},{"atno":17},{"atno":35},{"atno":8}])";
  c->SetChiral(true);
  std::string text = KxWriteGraphMolJSONText(mol, KxMolJSONConnectionTable);
  EXPECT_NE(text.find(atoms), std::string::npos) << text;

  // F/C=C(/H)... : the bond is set against the hydrogen, written against the carbon.
  KxDefaultMol ene;
  KxAtomBase* a = ene.NewAtom(6);
  KxAtomBase* b = ene.NewAtom(6);
  KxAtomBase* f = ene.NewAtom(9);
  KxAtomBase* h = ene.NewAtom(1);
  KxAtomBase* cl = ene.NewAtom(17);
  ene.NewBond(b, h, 1);  // the hydrogen comes first among b's neighbours
  KxBondBase* dbl = ene.NewBond(a, b, 2);
  ene.NewBond(a, f, 1);
  ene.NewBond(b, cl, 1);
  // The fluorine is the only other neighbour of a, so it is the reference there. At b the
  // chlorine, index 4, is preferred to the hydrogen, index 3. Hydrogen and chlorine lie on
  // opposite sides, so Cis against the hydrogen becomes Trans.
  ASSERT_TRUE(dbl->SetStereo({f, h}, KxStereoCisTrans, KxStereoCis));
  text = KxWriteGraphMolJSONText(ene, KxMolJSONConnectionTable);
  EXPECT_NE(text.find(R"({"atoms":[0,1],"order":2,"stereo":"Trans"})"), std::string::npos) << text;

  // A display mark is written as stored; one without a name is left out with the warning,
  // since "error" there would make the document unreadable.
  dbl->SetData<unsigned>(KxTagBondMark, KxBondMarkDoubleEither);
  text = KxWriteGraphMolJSONText(ene, KxMolJSONConnectionTable);
  EXPECT_NE(text.find(R"({"atoms":[0,1],"order":2,"stereo":"DoubleEither"})"), std::string::npos) << text;
  // A cleared mark does not hide the cis/trans value.
  dbl->SetData<unsigned>(KxTagBondMark, 0);
  text = KxWriteGraphMolJSONText(ene, KxMolJSONConnectionTable);
  EXPECT_NE(text.find(R"({"atoms":[0,1],"order":2,"stereo":"Trans"})"), std::string::npos) << text;
  // Being non-zero, 9 is still taken ahead of the cis/trans value. The bond object must end after
  // its order: the writer does not fall back to Trans when the mark has no name.
  dbl->SetData<unsigned>(KxTagBondMark, 9);
  const std::string out = Warnings([&] { text = KxWriteGraphMolJSONText(ene, KxMolJSONConnectionTable); });
  EXPECT_NE(text.find(R"({"atoms":[0,1],"order":2},)"), std::string::npos) << text;
  EXPECT_EQ(text.find("error"), std::string::npos) << text;
  EXPECT_NE(out.find("JSON: GetBondStereoName: 9 is not a valid stereo value"), std::string::npos) << out;
}

TEST(MolJSONWriter, GroupsInTheConformer) {
  KxDefaultMol mol;
  for (int i = 0; i < 4; ++i) mol.NewAtom(6);
  std::vector<KxAtomBase*> a = Atoms(mol);
  mol.NewBond(a[0], a[1], 1);
  mol.NewBond(a[2], a[3], 1);
  mol.DeleteAtom(a[1]);  // bond 0 goes with it: atoms 0, 2, 3 at positions 0, 1, 2
  std::vector<KxBondBase*> b = Bonds(mol);
  // The flags used with this molecule leave the coordinates out, so the expected conformer shows
  // only its active mark and the groups.
  const float xyz[] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 1, 0};
  mol.SetCoords(xyz);
  // Group members keep the order they were given in and are not sorted: a[3] and a[0] are at
  // positions 2 and 0, hence [2,0]. The bond between the old atoms 2 and 3 is now the first one,
  // hence [0].
  ASSERT_NE(mol.NewGroup(1, {a[3], a[0]}, {b[0]}), nullptr);
  ASSERT_NE(mol.NewGroup(5, std::vector<KxAtomBase*>{a[2]}), nullptr);
  // A group of type 0 is dropped without a trace, while the types 1 and 5 beside it are written as
  // "abs" and "user".
  ASSERT_NE(mol.NewGroup(0, std::vector<KxAtomBase*>{a[2]}), nullptr);
  EXPECT_EQ(KxWriteGraphMolJSONText(mol, KxMolJSONConnectionTable),
            R"({"type":"mol","version":"0.91","atoms":[{},{},{}],"bonds":[{"atoms":[1,2]}],)"
            R"("conformers":[{"active":true,"groups":[{"gtype":"abs","atoms":[2,0],"bonds":[0]},{"gtype":"user","atoms":[1]}]}]})");

  // Only unwritable groups: no "groups" at all.
  KxDefaultMol plain;
  for (int i = 0; i < 2; ++i) plain.NewAtom(6);
  plain.SetCoords(xyz);
  plain.NewGroup(0, Atoms(plain));
  EXPECT_EQ(KxWriteGraphMolJSONText(plain, KxMolJSONConnectionTable),
            R"({"type":"mol","version":"0.91","atoms":[{},{}],"conformers":[{"active":true}]})");

  // Without coordinates the groups still get their conformer element, and are not lost.
  KxDefaultMol bare;
  for (int i = 0; i < 2; ++i) bare.NewAtom(6);
  bare.NewGroup(2, Atoms(bare));
  EXPECT_EQ(KxWriteGraphMolJSONText(bare, kDefault),
            R"({"type":"mol","version":"0.91","atoms":[{},{}],"conformers":[{"active":true,"groups":[{"gtype":"or","atoms":[0,1]}]}]})");
  // The coordinate bit alone brings neither atoms nor groups, and no coordinates either, since
  // those need the connection table bit as well. The bare conformer element remains.
  EXPECT_EQ(KxWriteGraphMolJSONText(plain, KxMolJSONCoords), R"({"type":"mol","version":"0.91","conformers":[{"active":true}]})");
}

// Float conformers are read in place, the others copied out: the texts are the same.
template <class T>
void CheckMultiConformerDocument() {
  SCOPED_TRACE(sizeof(T));
  KxMCMolOf<T> mol;
  Ethanol(mol);
  mol.SetTitle("eth");
  // Each conformer takes another path: the first is flat and gets dimension 2, the second has one
  // z of 1 and gets 3, the third is all zeros and gets neither "dimension" nor "coords". The
  // values are small whole numbers, so the coordinate type cannot change the text.
  const float xyz[3][9] = {{0, 0, 0, 1, 0, 0, 2, 1, 0}, {0, 0, 0, 1, 0, 0, 2, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0}};
  KxConfBase* first = mol.GetActive();
  // The molecule already has an active conformer, which is filled here; NewConf then adds the
  // others behind it, so the three stand in the document in the order of the array.
  first->SetCoords(xyz[0]);
  KxConfBase* second = mol.NewConf(xyz[1]);
  KxConfBase* third = mol.NewConf(xyz[2]);
  ASSERT_TRUE(second && third);
  mol.SetActive(second);
  third->SetTitle("third<");
  // SD data set on a conformer is written inside that conformer's element, data set on the
  // molecule at the end of the document. The angle brackets show that both the tag and the value
  // are escaped.
  KxSetSDData(*third, "E", "1.5");
  KxSetSDData(mol, "id<", "x>");
  // The title comes between "version" and "atomdefaults", so the head of kEthanol is written out
  // anew and only the part from "atomdefaults" on is reused.
  const std::string expected =
      R"({"type":"mol","version":"0.91","title":"eth",)" + kEthanol.substr(kEthanol.find("\"atomdefaults\"")) +
      R"(,"conformers":[{"dimension":2,"coords":[[0.0,0.0],[1.0,0.0],[2.0,1.0]]},)"
      R"({"active":true,"dimension":3,"coords":[[0.0,0.0,0.0],[1.0,0.0,0.0],[2.0,1.0,1.0]]},)"
      R"({"title":"third&lt;","sddata":[["E","1.5"]]}],"sddata":[["id&lt;","x&gt;"]]})";
  EXPECT_EQ(KxWriteMCMolJSONText(mol, kDefault | KxSystem::KxJSONEscapeAngleBrackets), expected);

  // The connection table without coordinates still lists the conformers and the active one.
  EXPECT_EQ(KxWriteMCMolJSONText(mol, KxMolJSONConnectionTable),
            R"({"type":"mol","version":"0.91","title":"eth",)" + kEthanol.substr(kEthanol.find("\"atomdefaults\"")) +
                R"(,"conformers":[{},{"active":true},{"title":"third<"}]})");
  // The graph writer takes the active conformer's coordinates.
  EXPECT_NE(KxWriteGraphMolJSONText(mol, kDefault).find(R"("coords":[[0.0,0.0,0.0],[1.0,0.0,0.0],[2.0,1.0,1.0]])"),
            std::string::npos);
}

TEST(MolJSONWriter, MultiConformerDocument) {
  CheckMultiConformerDocument<float>();
  CheckMultiConformerDocument<double>();
  CheckMultiConformerDocument<KxHalfFloat>();
}

// No number that is not finite is written: a coordinate among those written refuses the
// molecule (empty text, the atom named); one the flag word leaves out does not; an infinite
// partial charge goes out at its bound, an infinite B factor or occupancy is left out.
TEST(MolJSONWriter, NonFiniteNumbersAreNotWritten) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  // Makes a builder that puts x1 in the x of atom 1 and z2 in the z of atom 2. The values are
  // captured by copy because the builder runs after this call has returned. An infinite z counts
  // towards the dimension and so is among the values written, which refuses the molecule; a NaN z
  // does not count.
  const auto withCoords = [](float x1, float z2) {
    return [=](KxMolBase& m) {
      Ethanol(m);
      const float xyz[] = {0, 0, 0, x1, 0, 0, 2.0f, 1.2f, z2};
      m.SetCoords(xyz);
    };
  };
  const auto residue = [](float occupancy, float bfactor) {
    return [=](KxMolBase& m) {
      KxResidue r;
      r.SetOccupancy(occupancy);
      r.SetBFactor(bfactor);
      KxAtomSetResidue(*m.NewAtom(6), r);
    };
  };
  // Left open inside the atom object, so that each case appends the one member that must survive:
  // the finite occupancy or the finite B factor.
  const std::string oneResidue = R"({"type":"mol","version":"0.91","residues":[{"resnumber":1}],"atoms":[{"resindex":0)";
  const Case cases[] = {
      {"NaN x", withCoords(nan, 0.3f), kDefault, "",
       "JSON: Unable to write the molecule \"\": the atom of index 1 has a coordinate that is not finite (NaN) in "
       "conformers[0]"},
      {"infinite z", withCoords(1.5f, -inf), kDefault, "", "the atom of index 2 has a coordinate that is not finite (-Infinity)"},
      {"coordinates not written", withCoords(nan, inf), kDefault & ~KxMolJSONCoords,
       kEthanol + R"(,"conformers":[{"active":true}]})", ""},
      // NaN counts as no coordinate in the dimension: a flat molecule writes no z at all.
      {"NaN z of a flat molecule", withCoords(1.5f, nan), kDefault,
       kEthanol + R"(,"conformers":[{"active":true,"dimension":2,"coords":[[0.0,0.0],[1.5,0.0],[2.0,1.2]]}]})", ""},
      {"infinite partial charges",
       [&](KxMolBase& m) {
         m.NewAtom(6)->SetPartialCharge(inf);
         m.NewAtom(6)->SetPartialCharge(-inf);
       },
       kDefault | KxMolJSONPartialCharges,
       R"({"type":"mol","version":"0.91","atoms":[{"partialcharge":32.0},{"partialcharge":-32.0}]})",
       "JSON: atoms[1].partialcharge has an invalid value, using -32 instead"},
      {"infinite B factor", residue(0.5f, inf), kDefault, oneResidue + R"(,"occupancy":0.5}]})",
       "JSON: atoms[0].bfactor is not finite (Infinity) and is not written"},
      {"infinite occupancy", residue(-inf, 30.0f), kDefault, oneResidue + R"(,"bfactor":30.0}]})",
       "JSON: atoms[0].occupancy is not finite (-Infinity) and is not written"},
  };
  for (const Case& c : cases) CheckGraph(c);

  // Any conformer of a multi-conformer molecule refuses it, named by its place.
  KxMCMolOf<float> mol;
  Ethanol(mol);
  mol.SetTitle("eth");
  // The infinity is the y of atom 1, in the second conformer. The first one stays active and is
  // finite, so the refusal shows that inactive conformers are checked too.
  const float good[] = {0, 0, 0, 1, 0, 0, 2, 1, 1}, bad[] = {0, 0, 0, 1, inf, 0, 2, 1, 1};
  mol.GetActive()->SetCoords(good);
  mol.NewConf(bad);
  // Starts out non-empty, so that the check for an empty text proves the writer returned one.
  std::string text = "not written";
  EXPECT_EQ(Warnings([&] { text = KxWriteMCMolJSONText(mol, kDefault); }),
            "Warning: JSON: Unable to write the molecule \"eth\": the atom of index 1 has a coordinate that is not finite "
            "(Infinity) in conformers[1]\n");
  EXPECT_EQ(text, "");
  // The same molecule is written once the flags leave the coordinates out.
  EXPECT_NE(KxWriteMCMolJSONText(mol, KxMolJSONConnectionTable), "");
}

TEST(MolJSONWriter, CoordinatesRoundedToFiveDecimals) {
  KxDefaultMol mol;
  mol.NewAtom(6);
  mol.NewAtom(6);
  // With five decimals 1.234567 goes up to 1.23457, -2.000004 loses its tail, and -0.000006
  // becomes -0.00001 instead of vanishing. Whole results keep one decimal, as in -2.0 and 7.0.
  const float xyz[] = {1.234567f, -2.000004f, 0.333333f, 100.5f, -0.000006f, 7};
  mol.SetCoords(xyz);
  const std::string text = KxWriteGraphMolJSONText(mol, kDefault);
  EXPECT_NE(text.find(R"("coords":[[1.23457,-2.0,0.33333],[100.5,-0.00001,7.0]])"), std::string::npos) << text;
}

// Styles name atoms by their place in "atoms", so they stay on their atoms across index gaps.
TEST(MolJSONWriter, StylesNameAtomsByPosition) {
  KxDefaultMol mol;
  for (int i = 0; i < 4; ++i) mol.NewAtom(6);
  std::vector<KxAtomBase*> a = Atoms(mol);
  KxSetStyleList(mol, {Kx3DMolStyle(), KxStyleTest::Style({{KxStyleSetting::AtomStyle, 4}})});
  // The ID is a place in the style list, so 1 means the second style. It is set before the
  // deletion: a[3] then moves from position 3 to 2, and the map must name it as 2. Atoms without
  // an ID do not appear in the map.
  KxSetStyleID(*a[3], 1);
  mol.DeleteAtom(a[1]);
  const std::string text = KxWriteGraphMolJSONText(mol, kDefault | KxMolJSONStyles);
  EXPECT_NE(text.find(R"("styles":{"atomstylemap":[{"styleid":1,"atoms":[2]}],)"), std::string::npos) << text;
  EXPECT_EQ(KxWriteGraphMolJSONText(mol, kDefault).find("styles"), std::string::npos);
}

TEST(MolJSONWriter, SmilesFromACopy) {
  KxDefaultMol mol;
  Ethanol(mol);
  const std::string text = KxWriteGraphMolJSONText(mol, kDefault | KxMolJSONSmiles);
  // A find result of 0 pins the start of the document: "smiles" follows "version" directly. The
  // string itself may begin at either end of the chain, so both spellings are accepted.
  EXPECT_EQ(text.find(R"({"type":"mol","version":"0.91","smiles":")"), 0u) << text;
  EXPECT_TRUE(text.find(R"("smiles":"CCO")") != std::string::npos ||
              text.find(R"("smiles":"OCC")") != std::string::npos)
      << text;
  // The molecule itself is left as it was.
  EXPECT_FALSE(mol.IsPerceived(KxPerceivedAromaticity));
  // Aromaticity or other recorded flags left behind by the SMILES step would show up here as a
  // "perceived" member, so the exact text checks more than the single flag above.
  EXPECT_EQ(KxWriteGraphMolJSONText(mol, kDefault), kEthanol + "}");
}

// The copy gets its stereo from the coordinates: a 3D centre without stereo data still writes
// a chiral SMILES, and the molecule itself gains no stereo.
TEST(MolJSONWriter, SmilesStereoFromCoordinates) {
  KxDefaultMol mol;
  KxAtomBase* c = mol.NewAtom(6);
  // The carbon sits at the origin with its four neighbours in a tetrahedron around it, listed in
  // the order in which the loop creates them: H, F, Cl, Br. Four different neighbours make it a
  // stereo centre.
  const float xyz[] = {0, 0, 0, 0, 0, 1.09f, 1.03f, 0, -0.36f, -0.51f, 0.89f, -0.36f, -0.51f, -0.89f, -0.36f};
  for (unsigned z : {1u, 9u, 17u, 35u}) mol.NewBond(c, mol.NewAtom(z), 1);
  mol.SetCoords(xyz);
  mol.SetDimension(3);
  const std::string text = KxWriteGraphMolJSONText(mol, KxMolJSONSmiles);
  // Only the presence of a chiral mark is checked, since one or two "@" depends on the order in
  // which the SMILES lists the atoms.
  EXPECT_NE(text.find('@'), std::string::npos) << text;
  EXPECT_FALSE(c->HasStereoSpecified(KxStereoAny));
  EXPECT_FALSE(c->IsChiral());
}

TEST(MolJSONWriter, ComputedDefaults) {
  KxDefaultMol mol;
  for (unsigned h : {0u, 2u, 2u, 1u, 1u, 12u, 12u, 12u}) mol.NewAtom(6)->SetImplicitHCount(h);
  // Counts above 9 are not counted; the tie of 1 and 2 goes to 1.
  EXPECT_EQ(KxGetJSONAtomDefaults(mol).imphcount, 1u);
  EXPECT_FALSE(KxGetJSONAtomDefaults(mol).chiral);

  KxDefaultMol ring;
  std::vector<KxAtomBase*> a;
  for (int i = 0; i < 4; ++i) a.push_back(ring.NewAtom(6));
  // The orders are 2, 1, 6 and 2. The 6 is not counted, and 2 wins with two bonds against one. The
  // bonds that match the defaults then write only their atoms, while the second must say both
  // "order":1 and "ring":false.
  ring.NewBond(a[0], a[1], 2)->SetInRing(true);
  ring.NewBond(a[1], a[2], 1);
  ring.NewBond(a[2], a[3], 6);
  ring.NewBond(a[3], a[0], 2)->SetInRing(true);
  KxJSONBondDefaults d = KxGetJSONBondDefaults(ring);
  EXPECT_EQ(d.order, 2u);
  EXPECT_TRUE(d.ring);  // 2 of 4: a tie
  EXPECT_FALSE(d.aromatic);
  std::string ringText;
  // The bond of order 6 is written at its bound with a warning; the capture keeps that out of the
  // test output, and its text is not checked here.
  Warnings([&] { ringText = KxWriteGraphMolJSONText(ring, KxMolJSONConnectionTable); });
  EXPECT_NE(ringText.find(R"("bonddefaults":{"order":2,"ring":true},"bonds":[{"atoms":[0,1]},{"atoms":[1,2],"order":1,"ring":false},)"),
            std::string::npos)
      << ringText;

  KxDefaultMol odd;
  KxAtomBase* x = odd.NewAtom(6);
  KxAtomBase* y = odd.NewAtom(6);
  odd.NewBond(x, y, 7);
  // No bond has an order of 0 to 4: the default order is 0, and the bond writes its bound.
  EXPECT_EQ(KxGetJSONBondDefaults(odd).order, 0u);
  std::string text;
  Warnings([&] { text = KxWriteGraphMolJSONText(odd, KxMolJSONConnectionTable); });
  EXPECT_NE(text.find(R"("bonddefaults":{"order":0},"bonds":[{"atoms":[0,1],"order":4}])"), std::string::npos) << text;
}

}  // namespace mol_json_writer_test
}  // namespace KxChem
