// Molecule documents read by both readers: what each member sets, the clamps and stereo rules,
// the structural faults that stop a read, and the conformer elements of both molecule kinds.
#include "json/mol_json_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "chem/model/conf_base.h"
#include "chem/model/group_base.h"
#include "chem/model/mol_handles.h"
#include "chem/model/model_tags.h"
#include "chem/model/perception_flags.h"
#include "chem/perception/aromaticity.h"
#include "chem/perception/residue_atom.h"
#include "json/json_test_util.h"
#include "json/style_list.h"
#include "system/iter_handle.h"
#include "system/tag_data.h"

namespace mol_json_reader_test {

using namespace KxChem;
using KxJSONTest::Warnings;
using KxSystem::KxIter;

// Puts members behind the two header entries and closes the object. members is one or more JSON
// members joined by commas, with no comma at either end: an empty string gives
// {"type":"mol","version":"0.91"}, and "atoms":[{}] gets its joining comma here. The version is
// one the readers accept, where the cases below show "1.0" refused, so a failure in a document
// built here comes from its members.
std::string Doc(const std::string& members) {
  return R"({"type":"mol","version":"0.91")" + (members.empty() ? std::string() : "," + members) + "}";
}

// Two atoms left to the defaults, then an oxygen. Valid atom indexes are thus 0 to 2, which makes
// 3 the first one out of range, and a full "coords" array needs three rows. There is no trailing
// comma, so callers add one before their next member.
const char* kThreeAtoms = R"("atoms":[{},{},{"atno":8}])";

// The tests use positions in the result as the document's atom indexes, relying on the iterator
// giving atoms in the order they were read. The pointers belong to the molecule, so mol must
// outlive the vector.
std::vector<KxAtomBase*> AtomsOf(const KxMolBase& mol) {
  std::vector<KxAtomBase*> atoms;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) atoms.push_back(*a);
  return atoms;
}

// The same arrangement for bonds: position i is expected to be element i of the document's
// "bonds", and the pointers last no longer than the molecule.
std::vector<KxBondBase*> BondsOf(const KxMolBase& mol) {
  std::vector<KxBondBase*> bonds;
  for (KxIter<KxBondBase> b(mol.GetBonds()); b; ++b) bonds.push_back(*b);
  return bonds;
}

// Both molecules get an atom before the read, so a count of 0 afterwards shows that the reader
// emptied them, not merely that it added nothing. The multi-conformer one is also given a
// conformer beforehand and must still end with exactly one.
TEST(MolJSONReader, MinimalDocumentGivesEmptyMolecules) {
  KxGraphMol graph;
  graph->NewAtom(6u);
  EXPECT_TRUE(KxReadGraphMolJSONText(*graph, Doc("").c_str()));
  EXPECT_EQ(graph->NumAtoms(), 0u);
  KxMol mc;
  mc->NewAtom(6u);
  mc->NewConf();
  EXPECT_TRUE(KxReadMCMolJSONText(*mc, Doc("").c_str()));
  EXPECT_EQ(mc->NumAtoms(), 0u);
  EXPECT_EQ(mc->NumConfs(), 1u);
}

// Every document here fails in both readers with the given message.
TEST(MolJSONReader, StructuralFaultsFailTheRead) {
  // The comma is already included, so a case can append its next member directly after the atoms.
  const std::string withBonds = std::string(kThreeAtoms) + ",";
  // message is searched for as a substring of the captured warnings, so it may be only the telling
  // part of the text. An empty message is found in whatever was written, which means the [1,2]
  // case checks just the false result.
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {R"({"type":"mol"})", "missing required attribute, key: version"},
      {R"({"type":"mol","version":"1.0"})", "not compatible"},
      {R"({"type":"grid","version":"0.91"})", R"(Top level document must be "type":"mol")"},
      {R"([1,2])", ""},
      {Doc(withBonds + R"("bonds":[{"atoms":[0,5]}])"), "bonds[0].atoms array contains an invalid index to atoms"},
      {Doc(withBonds + R"("bonds":[{"atoms":[0,0.5]}])"), "bonds[0].atoms must be an array of unsigned ints"},
      {Doc(withBonds + R"("bonds":[{"atoms":[0]}])"), "bonds[0].atoms must have an array length of 2"},
      {Doc(withBonds + R"("bonds":[{"atoms":[1,1]}])"), "bonds[0].atoms array contains an invalid index to atoms"},
      {Doc(withBonds + R"("bonds":[{"atoms":[0,1]},{"atoms":[1,0]}])"),
       "bonds[1].atoms array contains an invalid index to atoms"},
      {Doc(withBonds + R"("bonds":[{"atoms":[0,1],"order":2.0}])"), "order"},
      {Doc(withBonds + R"("bonds":[1])"), "bonds[0] must be an object"},
      {Doc(R"("atoms":[{"stereo":"right"}])"), "is not a valid stereo name"},
      {Doc(R"("atomdefaults":{"stereo":"Up"},"atoms":[{}])"), "is not a valid stereo name"},
      {Doc(withBonds + R"("bonds":[{"atoms":[0,1],"stereo":"cis"}])"), "is not a valid stereo name"},
      {Doc(withBonds + R"("bonddefaults":{"order":"1"},"bonds":[])"), "order"},
      {Doc(R"("perceived":{"flags":["hybridization"]})"), "perceived[0] has an unrecognized perception: 'hybridization'"},
      {Doc(R"("perceived":{"flags":[2]})"), "perceived[0] must be a string"},
      {Doc(R"("sddata":[["a"]])"), "sddata[0] must be an array of size 2"},
      {Doc(R"("sddata":[["a",1]])"), "sddata[0] data pairs must be an array of strings"},
      {Doc(R"("sddata":["a"])"), "sddata[0] attribute must have an array type"},
      {Doc(withBonds + R"("conformers":[{"groups":[{"gtype":"abs","atoms":[0,3]}]}])"),
       "groups[0].atoms array contains an invalid index to atoms"},
      {Doc(withBonds + R"("bonds":[{"atoms":[0,1]}],"conformers":[{"groups":[{"gtype":"or","bonds":[1]}]}])"),
       "groups[0].bonds array contains an invalid index to bonds"},
      {Doc(withBonds + R"("conformers":[{"dimension":4,"coords":[[0,0,0,0],[0,0,0,0],[0,0,0,0]]}])"),
       "conformers[0].dimension has an invalid value"},
      {Doc(withBonds + R"("conformers":[{"dimension":3,"coords":[[0,0,0],[0,0],[0,0,0]]}])"),
       "conformers[0].coords[1] array length must be equal to mol.dimension"},
      {Doc(withBonds + R"("conformers":[{"dimension":3,"coords":[[0,0,0],[0,0,0]]}])"),
       "conformers[0].coords array length does not match the number of atoms"},
      {Doc(withBonds + R"("conformers":[{"dimension":2,"coords":[[0,0],[0,"a"],[0,0]]}])"),
       "conformers[0].coords[1][1] must be a number"},
      {Doc(withBonds + R"("conformers":[{"dimension":2,"coords":[[0,0],5,[0,0]]}])"),
       "conformers[0].coords[1] must be an array"},
      {Doc(R"("conformers":[3])"), "conformers[0] must be an object"},
      {Doc(R"("atoms":[{"resindex":0}])"), "atoms[0] has an invalid residue index"},
      {Doc(R"("residues":[{}],"atoms":[{"resindex":1}])"), "atoms[0] has an invalid residue index"},
      {Doc(R"("styles":{"stylelist":[]})"), "no styles were defined"},
  };
  // Each document gets two new molecules, because a failed read can leave in them what was read
  // before the failure. The reads run inside Warnings so that their messages are captured per
  // reader, and both captures must hold the case's message.
  for (const Case& c : cases) {
    KxGraphMol graph;
    KxMol mc;
    std::string graphWarnings = Warnings([&] { EXPECT_FALSE(KxReadGraphMolJSONText(*graph, c.text.c_str())) << c.text; });
    std::string mcWarnings = Warnings([&] { EXPECT_FALSE(KxReadMCMolJSONText(*mc, c.text.c_str())) << c.text; });
    EXPECT_NE(graphWarnings.find(c.message), std::string::npos) << c.text << "\n" << graphWarnings;
    EXPECT_NE(mcWarnings.find(c.message), std::string::npos) << c.text << "\n" << mcWarnings;
  }
}

// No coordinate that is not finite as a float is taken: NaN, the infinities and numbers beyond
// a float fail the read of either kind, naming the member and the atom; the largest float reads.
TEST(MolJSONReader, NonFiniteCoordinatesFailTheRead) {
  // The file that was read without a word: NaN and the infinities, then a number past a float.
  const std::string seen =
      R"({"type":"mol","version":"0.91","atoms":[{"atno":6},{"atno":8}],"bonds":[{"atoms":[0,1]}],)"
      R"("conformers":[{"active":true,"dimension":3,"coords":[[NaN,Infinity,-Infinity],[1e308,1e308,1e308]]}]})";
  // The argument becomes the coordinate row of atom 1 in the first element. The second element has
  // its own bad number, -1e39 at atom 2, which is reported only when the first element passes:
  // with "[0,0,0]" the failure moves to conformers[1].coords[2][1].
  const auto conformer = [](const std::string& second) {
    return Doc(std::string(kThreeAtoms) + R"(,"conformers":[{"dimension":3,"coords":[[0,0,0],)" + second +
               R"(,[0,0,1]]},{"dimension":2,"coords":[[0,0],[0,0],[0,-1e39]]}])");
  };
  struct Case {
    std::string text;
    const char* message;  // empty: the document reads
  } cases[] = {
      {seen, "JSON: conformers[0].coords[0][0], a coordinate of atom 0, is not finite as a float (NaN)"},
      {conformer("[0,Infinity,0]"), "JSON: conformers[0].coords[1][1], a coordinate of atom 1, is not finite as a float (Infinity)"},
      {conformer("[0,0,-Infinity]"), "coords[1][2], a coordinate of atom 1, is not finite as a float (-Infinity)"},
      {conformer("[1e308,0,0]"), "coords[1][0], a coordinate of atom 1, is not finite as a float (1e+308)"},
      {conformer("[0,0,0]"), "JSON: conformers[1].coords[2][1], a coordinate of atom 2, is not finite as a float (-1e+39)"},
  };
  // The numbers 1e308 and -1e39 are finite as doubles but lie beyond the float range of about
  // 3.4e38, so they cover the narrowing to float, which a finiteness test on the double alone
  // would let through as an infinity.
  for (const Case& c : cases) {
    KxGraphMol graph;
    KxMol mc;
    const std::string graphWarnings = Warnings([&] { EXPECT_FALSE(KxReadGraphMolJSONText(*graph, c.text.c_str())); });
    const std::string mcWarnings = Warnings([&] { EXPECT_FALSE(KxReadMCMolJSONText(*mc, c.text.c_str())); });
    EXPECT_NE(mcWarnings.find(c.message), std::string::npos) << c.text << "\n" << mcWarnings;
    // The graph reader applies only the first conformer element, but checks every one.
    EXPECT_NE(graphWarnings.find(c.message), std::string::npos) << c.text << "\n" << graphWarnings;
  }
  // The accepted side of the limit: 3.4028234e38 lies slightly below the largest float and rounds
  // to exactly that value, so the comparison can be exact. A range check that refused the limit
  // itself, on either sign, would fail this read.
  KxMol largest;
  const std::string text = Doc(R"("atoms":[{}],"conformers":[{"dimension":3,"coords":[[3.4028234e38,-3.4028234e38,1]]}])");
  ASSERT_TRUE(KxReadMCMolJSONText(*largest, text.c_str()));
  float xyz[3];
  ASSERT_TRUE(largest->GetAtomCoords(AtomsOf(*largest)[0], xyz));
  EXPECT_EQ(xyz[0], std::numeric_limits<float>::max());
}

TEST(MolJSONReader, TextReadersLeaveTheMoleculeOnParseOrTypeFailure) {
  // One text is cut off and does not parse; the other parses but has the wrong type. The nitrogen
  // added beforehand must survive both, which holds only if the reader checks the parse and the
  // type before it empties the molecule.
  for (const char* text : {"{\"type\":", R"({"type":"grid","version":"0.91"})"}) {
    KxGraphMol graph;
    graph->NewAtom(7u);
    Warnings([&] { EXPECT_FALSE(KxReadGraphMolJSONText(*graph, text)); });
    EXPECT_EQ(graph->NumAtoms(), 1u) << text;
  }
}

// Clamped and defaulted atom values, each with the warning it gives ("" for none).
TEST(MolJSONReader, AtomValuesClampAndDefault) {
  // The numbers are the expected state of the single atom after the read, in the order atno,
  // isotope, hcount. Values past a limit stop at that limit: charge -40 becomes -32, and a partial
  // charge of NaN ends at the lower bound, -32. In the last case the atom's own partial charge 0.5
  // wins over the default 0.25, while atno 7 and isotope 15 still come from "atomdefaults".
  struct Case {
    std::string members;
    unsigned atno, isotope, hcount;
    int charge;
    double partial;
    const char* warning;
  } cases[] = {
      {R"("atoms":[{"atno":150}])", 119, 0, 0, 0, 0.0, "atoms[0].atno has an invalid value, using 119 instead"},
      {R"("atomdefaults":{"atno":150},"atoms":[{}])", 119, 0, 0, 0, 0.0,
       "atomdefaults.atno has an invalid value, using 119 instead"},
      {R"("atoms":[{"isotope":900}])", 6, 512, 0, 0, 0.0, "atoms[0].isotope has an invalid value, using 512 instead"},
      {R"("atoms":[{"imphcount":12}])", 6, 0, 9, 0, 0.0, "atoms[0].imphcount has an invalid value, using 9 instead"},
      {R"("atoms":[{"formalcharge":-40}])", 6, 0, 0, -32, 0.0,
       "atoms[0].formalcharge has an invalid value, using -32 instead"},
      {R"("atoms":[{"partialcharge":NaN}])", 6, 0, 0, 0, -32.0,
       "atoms[0].partialcharge has an invalid value, using -32.000000 instead"},
      {R"("atoms":[{"partialcharge":40.5}])", 6, 0, 0, 0, 32.0, "using 32.000000 instead"},
      {R"("atomdefaults":{"imphcount":1,"formalcharge":2},"atoms":[{}])", 6, 0, 1, 2, 0.0, ""},
      {R"("atomdefaults":{"atno":7,"isotope":15,"partialcharge":0.25},"atoms":[{"partialcharge":0.5}])", 7, 15, 0, 0,
       0.5, ""},
  };
  for (const Case& c : cases) {
    KxGraphMol mol;
    const std::string text = Doc(c.members);
    // A clamped value is not a structural fault, so the result must be true even in the cases that
    // expect a warning.
    const std::string warnings = Warnings([&] { EXPECT_TRUE(KxReadGraphMolJSONText(*mol, text.c_str())) << text; });
    // An empty expectation is a check too: the read must then be silent, so a needless warning for
    // a plain default fails the test.
    if (*c.warning)
      EXPECT_NE(warnings.find(c.warning), std::string::npos) << text << "\n" << warnings;
    else
      EXPECT_EQ(warnings, "") << text;
    // Asserted rather than expected, since the next line takes element 0 of the atom list.
    ASSERT_EQ(mol->NumAtoms(), 1u);
    const KxAtomBase& atom = *AtomsOf(*mol)[0];
    EXPECT_EQ(atom.GetAtomicNum(), c.atno) << text;
    EXPECT_EQ(atom.GetIsotope(), c.isotope) << text;
    EXPECT_EQ(atom.GetImplicitHCount(), c.hcount) << text;
    EXPECT_EQ(atom.GetFormalCharge(), c.charge) << text;
    EXPECT_DOUBLE_EQ(atom.GetPartialCharge(), c.partial) << text;
  }
}

TEST(MolJSONReader, HydrogenTakesNoChiralFlagOrStereo) {
  // The hydrogen's chiral flag and its "Right" are dropped without a warning, although "Right" is
  // a valid name. The second atom has no "atno" and so becomes a carbon; it keeps its flag, which
  // shows that the element decides and not the member.
  KxGraphMol mol;
  const std::string text = Doc(R"("atoms":[{"atno":1,"chiral":true,"stereo":"Right"},{"chiral":true}])");
  EXPECT_EQ(Warnings([&] { EXPECT_TRUE(KxReadGraphMolJSONText(*mol, text.c_str())); }), "");
  const auto atoms = AtomsOf(*mol);
  EXPECT_FALSE(atoms[0]->IsChiral());
  EXPECT_FALSE(atoms[0]->HasStereoSpecified(KxStereoTetra));
  EXPECT_TRUE(atoms[1]->IsChiral());
}

TEST(MolJSONReader, MapIndexFromMapidxAndRgroup) {
  // mapIdx is the expected result of combining the two members. The first "rgroup" element wins
  // over "mapidx", so 2 with [3] gives 3 and a warning. An empty "rgroup" counts as absent: 2 with
  // [] stays 2 in silence. A negative element is ignored, leaving 0 where no "mapidx" was given.
  struct Case {
    const char* atom;
    unsigned mapIdx;
    const char* warning;
  } cases[] = {
      {R"({"rgroup":[3]})", 3, ""},
      {R"({"rgroup":[3,4]})", 3, "atoms[0].rgroup has a multi-value array, reading first element only"},
      {R"({"rgroup":[-3]})", 0, "atoms[0].rgroup array value not unsigned, ignored"},
      {R"({"mapidx":2,"rgroup":[3]})", 3, "atoms[0] has both mapidx and rgroup, ignoring mapidx"},
      {R"({"mapidx":2,"rgroup":[]})", 2, ""},
  };
  for (const Case& c : cases) {
    KxGraphMol mol;
    const std::string text = Doc(std::string(R"("atoms":[)") + c.atom + "]");
    const std::string warnings = Warnings([&] { EXPECT_TRUE(KxReadGraphMolJSONText(*mol, text.c_str())); });
    EXPECT_EQ(AtomsOf(*mol)[0]->GetMapIdx(), c.mapIdx) << c.atom;
    if (*c.warning)
      EXPECT_NE(warnings.find(c.warning), std::string::npos) << c.atom << "\n" << warnings;
    else
      EXPECT_EQ(warnings, "") << c.atom;
    // Members the reader does not know are kept as data under their own name, as "kx_weight" is on
    // a bond below, so this confirms that "rgroup" does not also take that path.
    EXPECT_FALSE(AtomsOf(*mol)[0]->HasData("rgroup")) << "rgroup is never generic data";
  }
}

TEST(MolJSONReader, BondFlagsOrdersAndUnknownMembers) {
  KxGraphMol mol;
  const std::string text = Doc(std::string(kThreeAtoms) +
                               R"(,"bonddefaults":{"order":2},"bonds":[{"atoms":[0,1],"ring":true,"order":-1},)"
                               R"({"atoms":[2,1],"aromatic":true,"chiral":true,"kx_weight":3}])");
  // The two bonds separate clamping from defaulting. The first gives its own order, -1, which is
  // clamped to 0 and does not fall back on the default 2. The second gives none and takes the 2
  // without a warning.
  const std::string warnings = Warnings([&] { EXPECT_TRUE(KxReadGraphMolJSONText(*mol, text.c_str())); });
  EXPECT_NE(warnings.find("bonds[0].order has an invalid value, using 0 instead"), std::string::npos) << warnings;
  const auto atoms = AtomsOf(*mol);
  const auto bonds = BondsOf(*mol);
  ASSERT_EQ(bonds.size(), 2u);
  EXPECT_EQ(bonds[0]->GetOrder(), 0u);
  EXPECT_TRUE(bonds[0]->IsInRing());
  // A bond's ring flag is passed on to its two end atoms. Atoms 0 and 1 have it from the first
  // bond, while atom 2, touched only by the second, stays unmarked. The aromatic flag behaves
  // alike, reaching atoms 2 and 1 but not 0.
  EXPECT_TRUE(atoms[0]->IsInRing());
  EXPECT_TRUE(atoms[1]->IsInRing());
  EXPECT_FALSE(atoms[2]->IsInRing());
  EXPECT_EQ(bonds[1]->GetOrder(), 2u);
  // The begin atom is the first index listed, so [2,1] starts at atom 2; the indexes are not put
  // into ascending order.
  EXPECT_EQ(bonds[1]->GetBgn(), atoms[2]);
  EXPECT_TRUE(bonds[1]->IsAromatic());
  EXPECT_TRUE(bonds[1]->IsChiral());
  EXPECT_TRUE(atoms[2]->IsAromatic());
  EXPECT_FALSE(atoms[0]->IsAromatic());
  // The document has the integer 3, yet the value is fetched as a double, so the type asked for
  // here must agree with the one the reader stores numbers under.
  EXPECT_EQ(bonds[1]->GetData<double>("kx_weight"), 3.0);
}

// C/C=C/C with its ends one position each: "Cis" is relative to the reference atoms.
TEST(MolJSONReader, BondStereoDisplayAndCisTrans) {
  const std::string butene = R"("atoms":[{},{},{},{}],"bonds":[{"atoms":[0,1]},{"atoms":[1,2],"order":2,"stereo":"%s"},)"
                             R"({"atoms":[2,3]},{"atoms":[0,3],"stereo":"Wedge"}])";
  // Works on a copy of the template, so the placeholder is still there for the next call. The read
  // must succeed for either stereo name; what differs is the returned warning text, which the
  // caller judges.
  auto read = [&](const char* stereo, KxGraphMol& mol) {
    std::string members = butene;
    members.replace(members.find("%s"), 2, stereo);
    const std::string text = Doc(members);
    return Warnings([&] { EXPECT_TRUE(KxReadGraphMolJSONText(*mol, text.c_str())); });
  };
  KxGraphMol cis;
  EXPECT_EQ(read("Cis", cis), "");
  auto atoms = AtomsOf(*cis);
  auto bonds = BondsOf(*cis);
  // Atoms 0 and 3 are the neighbours of the double bond 1-2 on its two sides, and the answer is
  // relative to that pair.
  EXPECT_EQ(bonds[1]->GetStereo({atoms[0], atoms[3]}, KxStereoCisTrans), KxStereoCis);
  // A drawing style such as "Wedge" is stored as tagged data on the bond, apart from cis/trans
  // stereo. The double bond must therefore have no such mark.
  EXPECT_EQ(bonds[3]->GetData<unsigned>(KxTagBondMark), KxBondMarkWedge);
  EXPECT_FALSE(bonds[1]->HasData(KxTagBondMark));

  // "CisTrans" passes as a name but cannot be applied as a stereo value, so the bond gets a
  // warning and no stereo while the read goes on. An unknown name, such as the lower-case "cis"
  // among the faults above, stops the read instead.
  KxGraphMol refused;
  const std::string warnings = read("CisTrans", refused);
  EXPECT_NE(warnings.find("bonds[1].stereo has incorrect stereo"), std::string::npos) << warnings;
  EXPECT_FALSE(BondsOf(*refused)[1]->HasStereoSpecified(KxStereoCisTrans));
}

TEST(MolJSONReader, AtomStereoAgainstNeighboursInIndexOrder) {
  // A centre with four neighbours, listed in the document after it.
  const std::string members = R"("atoms":[{"stereo":"Left","chiral":true},{},{"atno":9},{"atno":17},{"atno":35}],)"
                              R"("bonds":[{"atoms":[0,4]},{"atoms":[0,2]},{"atoms":[0,1]},{"atoms":[0,3]}])";
  KxGraphMol mol;
  const std::string text = Doc(members);
  EXPECT_EQ(Warnings([&] { EXPECT_TRUE(KxReadGraphMolJSONText(*mol, text.c_str())); }), "");
  const auto atoms = AtomsOf(*mol);
  // The bonds reach the neighbours in the order 4, 2, 1, 3, but the question is put in index order
  // 1, 2, 3, 4, which is the order the document's "Left" refers to.
  EXPECT_EQ(atoms[0]->GetStereo({atoms[1], atoms[2], atoms[3], atoms[4]}, KxStereoTetra), KxStereoLeft);

  // Too few neighbours: refused with a warning, the read goes on.
  KxGraphMol two;
  // The centre has a single neighbour, too few for tetrahedral stereo. The title is given because
  // the warning names the molecule by it, hence "applied to t" in the expected text.
  const std::string short_text = Doc(R"("title":"t","atoms":[{"stereo":"Right"},{}],"bonds":[{"atoms":[0,1]}])");
  const std::string warnings = Warnings([&] { EXPECT_TRUE(KxReadGraphMolJSONText(*two, short_text.c_str())); });
  EXPECT_NE(warnings.find("atoms[0] incorrect stereo applied to t"), std::string::npos) << warnings;
}

TEST(MolJSONReader, PerceivedFlagsAndAromaticityModel) {
  KxGraphMol mol;
  const std::string text = Doc(std::string(kThreeAtoms) +
                               R"(,"perceived":{"flags":["atombondrings","aromaticity"],"aromodel":"MDL"})");
  EXPECT_TRUE(KxReadGraphMolJSONText(*mol, text.c_str()));
  EXPECT_TRUE(mol->IsPerceived(KxPerceivedRings));
  EXPECT_TRUE(mol->IsPerceived(KxPerceivedAromaticity));
  // The name "MDL" must arrive as model number 5. The document below lists "aromaticity" without
  // an "aromodel" and must report 2, so the two numbers together show that the member was really
  // used.
  EXPECT_EQ(KxGetAromaticityModel(*mol), 5u);

  KxGraphMol plain;
  const std::string noModel = Doc(R"("perceived":{"flags":["aromaticity","chiral"]})");
  EXPECT_TRUE(KxReadGraphMolJSONText(*plain, noModel.c_str()));
  EXPECT_EQ(KxGetAromaticityModel(*plain), 2u);
  EXPECT_TRUE(plain->IsPerceived(KxPerceivedChirality));
}

TEST(MolJSONReader, SmilesOnlyWithoutAtoms) {
  // "CCO" gives three heavy atoms, while the next document also has one entry in "atoms" and must
  // end with 1, neither 3 nor 4: the atom list replaces the SMILES and is not added to it. A
  // SMILES that does not parse only warns, and the read still returns true.
  KxGraphMol fromSmiles;
  EXPECT_TRUE(KxReadGraphMolJSONText(*fromSmiles, Doc(R"("smiles":"CCO")").c_str()));
  EXPECT_EQ(fromSmiles->NumAtoms(), 3u);
  KxGraphMol both;
  EXPECT_TRUE(KxReadGraphMolJSONText(*both, Doc(R"("smiles":"CCO","atoms":[{}])").c_str()));
  EXPECT_EQ(both->NumAtoms(), 1u);
  KxGraphMol bad;
  const std::string warnings =
      Warnings([&] { EXPECT_TRUE(KxReadGraphMolJSONText(*bad, Doc(R"("smiles":"C(")").c_str())); });
  EXPECT_NE(warnings.find("JSON: Failed to parse smiles"), std::string::npos);
}

TEST(MolJSONReader, GroupsTypedAndSkipped) {
  // Of the five groups, the first and last are kept. The unknown type, the missing type and the
  // index 1.5 skip just their own group. That is milder than an integer index out of range, which
  // fails the whole read in the fault cases above.
  const std::string members = std::string(kThreeAtoms) +
                              R"(,"bonds":[{"atoms":[0,1]}],"conformers":[{"groups":[{"gtype":"abs","atoms":[0,2]},)"
                              R"({"gtype":"bogus","atoms":[0]},{"atoms":[1]},{"gtype":"or","atoms":[1.5]},)"
                              R"({"gtype":"and","bonds":[0]}]}])";
  KxGraphMol mol;
  const std::string text = Doc(members);
  const std::string warnings = Warnings([&] { EXPECT_TRUE(KxReadGraphMolJSONText(*mol, text.c_str())); });
  EXPECT_NE(warnings.find("JSON: Invalid group type: bogus, skipping group"), std::string::npos);
  EXPECT_NE(warnings.find("JSON: No group type provided, skipping group"), std::string::npos);
  EXPECT_NE(warnings.find("groups[3].atoms must be an array of unsigned ints"), std::string::npos);
  // Warnings count positions in the document, so the bad index is reported for groups[3], but the
  // molecule numbers only what it kept: its group 1 is the document's fifth element. The assertion
  // guards the two lookups that follow.
  ASSERT_EQ(mol->NumGroups(), 2u);
  std::vector<KxGroupBase*> groups;
  for (KxIter<KxGroupBase> g(mol->GetGroups()); g; ++g) groups.push_back(*g);
  EXPECT_STREQ(KxGroupTypeName(groups[0]->GetGroupType()), "abs");
  const auto atoms = AtomsOf(*mol);
  std::vector<KxAtomBase*> members0;
  for (KxIter<KxAtomBase> a(groups[0]->GetAtoms()); a; ++a) members0.push_back(*a);
  EXPECT_EQ(members0, (std::vector<KxAtomBase*>{atoms[0], atoms[2]}));
  EXPECT_STREQ(KxGroupTypeName(groups[1]->GetGroupType()), "and");
  EXPECT_EQ(groups[1]->NumBonds(), 1u);
}

TEST(MolJSONReader, GraphReaderTakesFirstAndActiveConformers) {
  // The first element is taken for being first, the second is passed over as neither first nor
  // active, and the third replaces the first because it is active. Its dimension comes with it, so
  // the molecule ends as 2D.
  const std::string members = std::string(R"("atoms":[{},{}],"conformers":[)") +
                              R"({"dimension":3,"coords":[[1,2,3],[4,5,6]]},)"
                              R"({"dimension":3,"coords":[[7,7,7],[8,8,8]],"title":"x"},)"
                              R"({"active":true,"dimension":2,"coords":[[0.5,1.5],[2.5,3.5]]}])";
  KxGraphMol mol;
  const std::string text = Doc(members);
  const std::string warnings = Warnings([&] { EXPECT_TRUE(KxReadGraphMolJSONText(*mol, text.c_str())); });
  EXPECT_NE(warnings.find("multiple conformers are ignored"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("conformer data is ignored"), std::string::npos) << "the titled element is skipped";
  EXPECT_EQ(mol->GetDimension(), 2u);
  // Three floats for each of the two atoms: GetCoords fills x, y and z even when the molecule is
  // planar.
  float xyz[6];
  ASSERT_TRUE(mol->GetCoords(xyz));
  // The planar element's z is zero, not the first element's.
  EXPECT_EQ(std::vector<float>(xyz, xyz + 6), (std::vector<float>{0.5f, 1.5f, 0.0f, 2.5f, 3.5f, 0.0f}));
}

TEST(MolJSONReader, MultiConformerElements) {
  // The first element fills the conformer that the emptied molecule already has, and later ones
  // add their own. The empty third element still counts, giving three conformers and not two or
  // four.
  const std::string members = std::string(R"("title":"m","atoms":[{},{}],"conformers":[)") +
                              R"({"dimension":3,"coords":[[1,2,3],[4,5,6]]},)"
                              R"({"active":true,"title":"second","dimension":2,"coords":[[7,8],[9,10]],)"
                              R"("sddata":[["k","v"]],"kx_energy":1.5},)"
                              R"({}])";
  KxMol mol;
  const std::string text = Doc(members);
  EXPECT_EQ(Warnings([&] { EXPECT_TRUE(KxReadMCMolJSONText(*mol, text.c_str())); }), "");
  ASSERT_EQ(mol->NumConfs(), 3u);
  std::vector<KxConfBase*> confs;
  for (KxIter<KxConfBase> c(mol->GetConfs()); c; ++c) confs.push_back(*c);
  EXPECT_EQ(mol->GetActive(), confs[1]);
  // The document's title and a conformer's title are separate values. Likewise, the "sddata" and
  // the unknown "kx_energy" inside an element are looked up on that conformer, not on the
  // molecule.
  EXPECT_STREQ(mol->GetMCMolTitle(), "m");
  EXPECT_STREQ(confs[1]->GetTitle(), "second");
  EXPECT_EQ(KxGetTagDataPair(*confs[1], KxSystem::KxGetTag("k"), KxGetSDDataTag()), "v");
  EXPECT_DOUBLE_EQ(confs[1]->GetData<double>("kx_energy"), 1.5);
  float xyz[6];
  ASSERT_TRUE(confs[0]->GetCoords(xyz));
  EXPECT_EQ(std::vector<float>(xyz, xyz + 6), (std::vector<float>{1, 2, 3, 4, 5, 6}));
  ASSERT_TRUE(confs[1]->GetCoords(xyz));
  EXPECT_EQ(std::vector<float>(xyz, xyz + 6), (std::vector<float>{7, 8, 0, 9, 10, 0}));
  EXPECT_EQ(confs[1]->GetDimension(), 2u);
}

// Styles come after the conformers: a map may name every conformer of the document.
TEST(MolJSONReader, StylesNameConformersOfTheDocument) {
  // Style id 1 is the second entry of "stylelist". The maps precede that list in the text and must
  // still resolve without a warning, so their place in the document does not matter. Atom 0 is in
  // no map and reports id 0.
  const std::string members = std::string(R"("atoms":[{},{}],"conformers":[{},{"active":true}],)") +
                              R"("styles":{"atomstylemap":[{"styleid":1,"atoms":[1]}],)"
                              R"("confstylemap":[{"styleid":1,"conformers":[1]}],)"
                              R"("stylelist":[{},{"atomstyle":"stick"}]})";
  KxMol mol;
  const std::string text = Doc(members);
  EXPECT_EQ(Warnings([&] { EXPECT_TRUE(KxReadMCMolJSONText(*mol, text.c_str())); }), "");
  const auto atoms = AtomsOf(*mol);
  EXPECT_EQ(KxGetStyleID(*atoms[0]), 0u);
  EXPECT_EQ(KxGetStyleID(*atoms[1]), 1u);
  EXPECT_EQ(KxGetStyleID(*mol->GetActive()), 1u);
}

TEST(MolJSONReader, SDDataKeepsRepeatedTags) {
  KxGraphMol mol;
  EXPECT_TRUE(KxReadGraphMolJSONText(*mol, Doc(R"("sddata":[["a","1"],["b","2"],["a","3"]])").c_str()));
  // The pairs are collected in iteration order, so the comparison checks order as well as content.
  // Storage keyed by tag would lose "a=1" or move "a=3" next to it.
  std::vector<std::string> pairs;
  for (KxIter<KxSDDataPair> p(KxGetSDDataPairs(*mol)); p; ++p) pairs.push_back(p->name + "=" + p->value);
  EXPECT_EQ(pairs, (std::vector<std::string>{"a=1", "b=2", "a=3"}));
}

TEST(MolJSONReader, MDLQueryStereoFromPlanarCoordinates) {
  // Two chiral double bonds drawn trans; only the one marked stereo-care gets cis/trans stereo.
  const std::string members =
      R"("MDLQuery":true,"atoms":[{},{},{},{},{},{},{},{}],"bonds":[)"
      R"({"atoms":[0,1]},{"atoms":[1,2],"order":2,"chiral":true,"MDLQueryBondStereoCare":1},{"atoms":[2,3]},)"
      R"({"atoms":[4,5]},{"atoms":[5,6],"order":2,"chiral":true},{"atoms":[6,7]}],"conformers":[{"dimension":2,"coords":[)"
      R"([0,0],[1,1],[2,0],[3,1],[0,5],[1,6],[2,5],[3,6]]}])";
  // For the first double bond, from (1,1) to (2,0), the line is x+y=2. Atom 0 at (0,0) gives 0 and
  // atom 3 at (3,1) gives 4, on opposite sides, hence trans. The second chain is the same drawing
  // moved up by 5, so the stereo-care mark is the only thing that can make the results differ.
  KxGraphMol mol;
  const std::string text = Doc(members);
  EXPECT_TRUE(KxReadGraphMolJSONText(*mol, text.c_str()));
  const auto bonds = BondsOf(*mol);
  EXPECT_TRUE(bonds[1]->HasStereoSpecified(KxStereoCisTrans));
  EXPECT_FALSE(bonds[4]->HasStereoSpecified(KxStereoCisTrans));

  // The object reader alone leaves it, and so does a molecule without the mark.
  KxGraphMol unmarked;
  // The 16 characters are the member with its trailing comma, which has to go too or the text
  // would no longer parse. The bond keeps its own stereo-care mark, so the missing stereo below is
  // due to the molecule's mark alone.
  std::string withoutMark = text;
  withoutMark.replace(withoutMark.find(R"("MDLQuery":true,)"), 16, "");
  EXPECT_TRUE(KxReadGraphMolJSONText(*unmarked, withoutMark.c_str()));
  EXPECT_FALSE(BondsOf(*unmarked)[1]->HasStereoSpecified(KxStereoCisTrans));
}

}  // namespace mol_json_reader_test
