// Residue records in molecule documents: the shared "residues" table and the per-atom members,
// written through the molecule writer and read back by the residue readers.
#include "json/mol_json_residues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chem/model/anisou.h"
#include "chem/model/atom_base.h"
#include "chem/model/default_mol.h"
#include "chem/perception/residue_atom.h"
#include "json/json_document.h"
#include "json/json_members.h"
#include "json/json_test_util.h"
#include "json/mol_json_names.h"
#include "json/mol_json_writer.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace mol_json_residues_test {

using KxJSONTest::Warnings;

// The connection table bit makes the writer put out atoms at all; the residue bit adds the table
// and the per-atom members.
constexpr unsigned kFlags = KxMolJSONConnectionTable | KxMolJSONResidues;

// Sets identity fields and leaves the rest at the record's defaults, so a test names just the
// values it is about.
KxResidue Residue(const char* name, int number, const char* chain) {
  KxResidue r;
  r.SetName(name);
  r.SetResidueNumber(number);
  r.SetChainID(chain);
  return r;
}

// The document's text from "residues" on, without the head every document has.
std::string Body(const KxMolBase& mol, unsigned flags = kFlags) {
  const std::string text = KxWriteGraphMolJSONText(mol, flags);
  const std::string head = R"({"type":"mol","version":"0.91",)";
  // A document with another head is returned whole, so a failing comparison shows the full text.
  return text.compare(0, head.size(), head) == 0 ? text.substr(head.size()) : text;
}

TEST(MolJSONResidues, TableAndAtomMembers) {
  {
    // Two atoms of one residue share the entry; only the second writes its occupancy.
    KxDefaultMol mol;
    KxResidue r = Residue("ALA", 5, "A");
    KxAtomSetResidue(*mol.NewAtom(6), r);
    // Changed after the first atom was given the record; the expected text shows that atom still
    // without occupancy and hetero flag.
    r.SetOccupancy(0.5f);
    r.SetHetAtom(true);
    KxAtomSetResidue(*mol.NewAtom(7), r);
    // Carbon is the default element, so the first atom writes its index alone. Occupancy and the
    // hetero flag differ between the two atoms and still do not split the entry.
    EXPECT_EQ(Body(mol), R"("residues":[{"resnumber":5,"resname":"ALA","chain":"A"}],)"
                         R"("atoms":[{"resindex":0},{"atno":7,"resindex":0,"hetero":true,"occupancy":0.5}]})");
    // Without the residue bit nothing of it is written.
    EXPECT_EQ(Body(mol, KxMolJSONConnectionTable), R"("atoms":[{},{"atno":7}]})");
  }
  {
    // Entries in residue order, not in the order of their first atoms.
    KxDefaultMol mol;
    // The atom with number 10 comes first but sorts second, so the expected indices run 1, 0. The
    // third atom has no record and gives an empty object.
    KxAtomSetResidue(*mol.NewAtom(6), Residue("GLY", 10, "A"));
    KxAtomSetResidue(*mol.NewAtom(6), Residue("SER", 2, "A"));
    mol.NewAtom(6);
    EXPECT_EQ(Body(mol), R"("residues":[{"resnumber":2,"resname":"SER","chain":"A"},)"
                         R"({"resnumber":10,"resname":"GLY","chain":"A"}],"atoms":[{"resindex":1},{"resindex":0},{}]})");
  }
  {
    // A default record writes its number alone; other fields as they differ.
    KxDefaultMol mol;
    KxAtomSetResidue(*mol.NewAtom(6), KxResidue());
    // The name holds a character that needs escaping, the number is negative and the chain has two
    // characters, which the writer puts out in full.
    KxResidue r = Residue("H<O", -3, "AB");
    r.SetInsertCode('B');
    r.SetModelNumber(2);
    r.SetFragmentNumber(4);
    r.SetSecondaryStructure(8);
    // Six decimals go in and five come out: 31.123456 is expected as 31.12346, and the occupancy
    // 0.123456 below as 0.12346.
    r.SetBFactor(31.123456f);
    r.SetOccupancy(0.123456f);
    r.SetSerialNumber(77);
    r.SetAlternateLocation('A');
    KxAtomSetResidue(*mol.NewAtom(6), r);
    EXPECT_EQ(Body(mol, kFlags | KxSystem::KxJSONEscapeAngleBrackets),
              R"("residues":[{"resnumber":1},{"resnumber":-3,"insert":"B","resname":"H&lt;O","model":2,"chain":"AB",)"
              R"("fragment":4,"secondary":8}],"atoms":[{"resindex":0},{"resindex":1,"occupancy":0.12346,)"
              R"("bfactor":31.12346,"serialnumber":77,"alternatelocation":"A"}]})");
  }
  {
    // Anisotropic factors with or without a residue record.
    KxDefaultMol mol;
    // A negative factor and the largest 32-bit integer are to be written unchanged.
    KxSetAnisou(*mol.NewAtom(6), 1, -2, 3, 4, 5, 2147483647);
    EXPECT_EQ(Body(mol), R"("atoms":[{"anisou":[1,-2,3,4,5,2147483647]}]})");
  }
}

// Fragment numbers of mixed signs make the residue order no strict weak order; the table is
// still a function of the atoms, and every atom's entry holds a record equal to its own.
TEST(MolJSONResidues, TableWithMixedFragmentSigns) {
  KxDefaultMol mol;
  // No two neighbours are equal, so each atom opens its own run and joining equal ones is left to
  // the sort. The zero stands between the signs as a third case.
  for (int fragment : {1, -1, 2, 1, -1, 0, 2}) {
    KxResidue r = Residue("UNK", 7, "A");
    r.SetFragmentNumber(fragment);
    KxAtomSetResidue(*mol.NewAtom(6), r);
  }
  const KxJSONResidueTable table(mol);
  for (KxSystem::KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    const unsigned entry = table.EntryOf(**a);
    // This also catches kNone, the largest unsigned value. The number of entries is not tested,
    // because equal records may stay in separate entries under such an order.
    ASSERT_LT(entry, table.Entries().size());
    EXPECT_TRUE(KxSameResidue(*table.Entries()[entry], KxAtomGetResidue(**a)));
  }
}

// Owns the parsed document that Root() refers to, so it must live as long as values are read from
// it. The constructor uses EXPECT_TRUE because a fatal assertion cannot be used in a constructor.
struct Parsed {
  KxSystem::KxJSONDocument document;
  explicit Parsed(const std::string& text) { EXPECT_TRUE(KxSystem::KxParseJSONDocument(document, text.c_str())) << text; }
  const KxSystem::KxJSONValue& Root() const { return KxSystem::KxAsJSONValue(document); }
};

TEST(MolJSONResidues, ReadsTheTable) {
  Parsed doc(R"({"residues":[{"resnumber":-3,"insert":"B","resname":"HOH","model":2,"chain":"AB","fragment":4,)"
             R"("secondary":8,"hetero":true,"occupancy":0.5,"bfactor":30,"serialnumber":9,"alternatelocation":"C"},)"
             R"({"insert":"","chain":"","alternatelocation":""}]})");
  // Starts with three records to show that the reader empties the vector: two remain, not five.
  std::vector<KxResidue> residues(3);
  ASSERT_TRUE(KxReadJSONResidues(doc.Root(), residues));
  ASSERT_EQ(residues.size(), 2u);
  const KxResidue& r = residues[0];
  EXPECT_EQ(r.GetResidueNumber(), -3);
  EXPECT_EQ(r.GetInsertCode(), 'B');
  EXPECT_EQ(r.GetName(), "HOH");
  EXPECT_EQ(r.GetModelNumber(), 2);
  EXPECT_EQ(r.GetChainID(), "A");  // only the first character is kept
  EXPECT_EQ(r.GetFragmentNumber(), 4);
  EXPECT_EQ(r.GetSecondaryStructure(), 8u);
  EXPECT_TRUE(r.IsHetAtom());
  EXPECT_EQ(r.GetOccupancy(), 0.5f);
  EXPECT_EQ(r.GetBFactor(), 30.0f);
  EXPECT_EQ(r.GetSerialNumber(), 9);
  EXPECT_EQ(r.GetAlternateLocation(), 'C');
  // Empty texts give the character 0; untouched fields keep the record's defaults.
  EXPECT_EQ(residues[1].GetInsertCode(), '\0');
  EXPECT_EQ(residues[1].GetChainID(), std::string(1, '\0'));
  EXPECT_EQ(residues[1].GetAlternateLocation(), '\0');
  EXPECT_EQ(residues[1].GetName(), "UNL");
  EXPECT_EQ(residues[1].GetResidueNumber(), 1);

  // The vector still holds the two records from above, so this shows that a document without the
  // member clears them.
  Parsed none(R"({"atoms":[]})");
  EXPECT_TRUE(KxReadJSONResidues(none.Root(), residues));
  EXPECT_TRUE(residues.empty());

  struct Bad {
    const char* text;
    bool ok;
    const char* warning;
  };
  // The first four rows fail the whole read, each through a different type check. The last
  // succeeds with a warning that names member 1, the second element, as positions count from 0.
  for (const Bad& c : {Bad{R"({"residues":{}})", false, "JSON: must be an array type, key: residues"},
                       Bad{R"({"residues":[1]})", false, "JSON: residues[0] must be an object"},
                       Bad{R"({"residues":[{"resnumber":1.5}]})", false, "JSON: expects type of: integer, key: resnumber"},
                       Bad{R"({"residues":[{"chain":3}]})", false, "JSON: expects type of: string, key: chain"},
                       Bad{R"({"residues":[{},{"anisou":[1,2,3,4,5,6]}]})", true,
                           "JSON: Anisou data in residues array ignored (for now), can't attach to atom; member: 1"}}) {
    Parsed bad(c.text);
    // Starts as the opposite of the expected result, so a call that never assigned it would fail
    // the check.
    bool ok = !c.ok;
    const std::string out = Warnings([&] { ok = KxReadJSONResidues(bad.Root(), residues); });
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_NE(out.find(c.warning), std::string::npos) << c.text << ": " << out;
  }
}

TEST(MolJSONResidues, ReadsAtomMembers) {
  std::vector<KxResidue> residues = {Residue("ALA", 5, "A"), Residue("GLY", 6, "B"), Residue("SER", 7, "C")};
  // Just the middle entry differs from the default occupancy, so a value of 0.25 could come from
  // that entry alone.
  residues[1].SetOccupancy(0.25f);
  struct Case {
    const char* text;
    bool ok;
    bool hasResidue;
    const char* warning;  // "" for none
  };
  // Rows sit at the borders of what is accepted. Index 3 equals the number of entries, and
  // 2147483648 is one above the largest int. Factors alone store no residue record, while a
  // malformed set next to a name still lets the record through. In the last row the name is fine
  // but the fragment is a text, so nothing is stored.
  const Case cases[] = {
      {R"({})", true, false, ""},
      {R"({"resindex":1})", true, true, ""},
      {R"({"resindex":1,"occupancy":0.5,"chain":"XY","resname":"HOH"})", true, true, ""},
      {R"({"resname":"HOH"})", true, true, ""},
      {R"({"anisou":[1,2,3,4,5,6]})", true, false, ""},
      {R"({"anisou":[1,2,3,4,5]})", true, false, "JSON: atoms[4] has invalid anisou value; must be array of six ints"},
      {R"({"anisou":[1,2,3,4,5,1.5]})", true, false, "JSON: atoms[4] has invalid anisou value; must be array of six ints"},
      {R"({"anisou":[1,2,3,4,5,2147483648]})", true, false, "has invalid anisou value"},
      {R"({"anisou":"1 2 3 4 5 6","resname":"HOH"})", true, true, "has invalid anisou value"},
      {R"({"resindex":3})", false, false, "JSON: atoms[4] has an invalid residue index"},
      {R"({"resindex":-1})", false, false, "JSON: expects type of: unsigned, key: resindex"},
      {R"({"hetero":1})", false, false, "JSON: expects type of: boolean, key: hetero"},
      {R"({"resname":"HOH","fragment":"2"})", false, false, "JSON: expects type of: integer, key: fragment"},
  };
  for (const Case& c : cases) {
    Parsed doc(c.text);
    // A new molecule per row keeps a record stored by one case from satisfying the next.
    KxDefaultMol mol;
    KxAtomBase* atom = mol.NewAtom(6);
    bool ok = !c.ok;
    // The position 4 passed here is the one the expected warnings show as atoms[4].
    const std::string out = Warnings([&] { ok = KxReadJSONAtomResidue(KxSystem::KxJSONMembers(doc.Root(), KxMolJSONAtomTable), *atom, 4, residues); });
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(KxHasResidue(*atom), c.hasResidue) << c.text;
    if (*c.warning)
      EXPECT_NE(out.find(c.warning), std::string::npos) << c.text << ": " << out;
    else
      EXPECT_EQ(out, "") << c.text;
  }

  // The entry is the start; the atom's own members override it.
  Parsed doc(R"({"resindex":1,"occupancy":0.5,"chain":"XY","resname":"HOH","anisou":[1,2,3,4,5,6]})");
  KxDefaultMol mol;
  KxAtomBase* atom = mol.NewAtom(6);
  ASSERT_TRUE(KxReadJSONAtomResidue(KxSystem::KxJSONMembers(doc.Root(), KxMolJSONAtomTable), *atom, 0, residues));
  const KxResidue& r = KxAtomGetResidue(*atom);
  EXPECT_EQ(r.GetName(), "HOH");
  // The number is not given by the atom, so the 6 proves that entry 1 was the start.
  EXPECT_EQ(r.GetResidueNumber(), 6);
  EXPECT_EQ(r.GetChainID(), "X");
  EXPECT_EQ(r.GetOccupancy(), 0.5f);
  EXPECT_EQ(KxGetAnisou(*atom), (KxAnisou{1, 2, 3, 4, 5, 6}));

  // Without an index the record starts from the defaults, so the name is the single difference
  // from a fresh one.
  Parsed only(R"({"resname":"HOH"})");
  KxAtomBase* water = mol.NewAtom(8);
  ASSERT_TRUE(KxReadJSONAtomResidue(KxSystem::KxJSONMembers(only.Root(), KxMolJSONAtomTable), *water, 1, residues));
  KxResidue expected;
  expected.SetName("HOH");
  EXPECT_TRUE(KxSameResidue(KxAtomGetResidue(*water), expected));
  // KxSameResidue does not look at occupancy and B factor, so their defaults are checked on their
  // own.
  EXPECT_EQ(KxAtomGetResidue(*water).GetOccupancy(), 1.0f);
  EXPECT_EQ(KxAtomGetResidue(*water).GetBFactor(), 20.0f);
}

}  // namespace mol_json_residues_test
}  // namespace KxChem
