// Real molecules as JSON documents: every molecule of two SD sets and every model of two PDB
// entries, in PDB and in mmCIF form, as our readers give them, is written, read back equal
// under the comparator in all that a document carries, and written again to the same text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/default_mol.h"
#include "chem/perception/residue_atom.h"
#include "json/json_types.h"
#include "json/mol_json_reader.h"
#include "json/mol_json_writer.h"
#include "kxb/mol_base_test_handler.h"
#include "kxb/mol_compare_test_util.h"
#include "system/iter_handle.h"
#include "system/tag_data.h"
#include "system/tag_registry.h"

namespace mol_json_real_data_test {

using KxChem::KxAtomBase;
using KxChem::KxDefaultMol;
using KxChem::kxmolistream;
using KxSystem::KxIter;
using KxSystem::kxb_test::KxMolCompareSkip;

struct Tally {
  size_t molecules = 0;
  size_t atoms = 0;
  size_t residues = 0;
};

// The residue fields a document carries: all but the mmCIF label number, subchain and entity.
std::string CarriedResidue(const KxAtomBase& atom) {
  if (!KxChem::KxHasResidue(atom)) return "none";
  const KxChem::KxResidue& r = KxChem::KxAtomGetResidue(atom);
  return r.GetName() + "|" + std::to_string(r.GetOccupancy()) + "|" + std::to_string(r.GetBFactor()) + "|" +
         std::to_string(r.GetResidueNumber()) + "|" + std::to_string(r.GetSerialNumber()) + "|" +
         std::to_string(r.GetModelNumber()) + "|" + std::to_string(r.GetFragmentNumber()) + "|" +
         std::to_string(r.GetSecondaryStructure()) + "|" + r.GetAlternateLocation() + "|" + r.GetInsertCode() + "|" +
         (r.IsHetAtom() ? "het" : "") + "|" + r.GetChainID();
}

std::string Names(const KxChem::KxMolBase& mol) {
  std::string text;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) text += std::string(a->GetName()) + ",";
  return text;
}

std::string SDPairs(const KxChem::KxMolBase& mol) {
  std::string text;
  for (KxIter<KxChem::KxSDDataPair> p(KxChem::KxGetSDDataPairs(mol)); p; ++p) text += p->name + "=" + p->value + "\n";
  return text;
}

void RoundTrip(const KxDefaultMol& mol, const std::string& where, Tally& tally) {
  // What a document does not carry: the energy, radii, atom and bond types (names are compared
  // below), partial charges (not written by default), PDB and CIF tag data (SD data is compared
  // below), the mmCIF-only residue fields (compared below without them) and the PDB reader's
  // column cache, a copy of names and residue fields kept for its own later use.
  KxMolCompareSkip skip;
  skip.energy = skip.radii = skip.namesAndTypes = skip.intTypes = skip.charges = skip.tagData = skip.residues = true;
  skip.uncarried.insert("KxChem_ReadAtomFields");
  // Values of types without a JSON form, left out by the writer with its warning: the MDL
  // comment record and the MDL parity record of the SD reader.
  KxDefaultMol expected(mol);
  for (const char* name : {"KxMolComment", "MDLParity"}) expected.DeleteData(KxSystem::KxGetTag(name));
  // Coordinates go out rounded to five decimals, which makes -0 a 0.
  std::vector<float> xyz(size_t(expected.GetMaxAtomIdx()) * 3);
  if (!xyz.empty() && expected.GetCoords(xyz.data())) {
    for (float& v : xyz)
      if (v == 0.0f) v = 0.0f;
    expected.SetCoords(xyz.data());
  }
  const unsigned flags = KxSystem::KxJSONDefaultFlags;
  const std::string text = KxChem::KxWriteGraphMolJSONText(mol, flags);
  KxDefaultMol back;
  ASSERT_TRUE(KxChem::KxReadGraphMolJSONText(back, text.c_str())) << where;
  EXPECT_EQ(KxSystem::kxb_test::KxCompareMols(expected, back, skip, KxSystem::kxb_test::KxMolRecordTestHandler()),
            std::vector<std::string>{})
      << where;
  EXPECT_EQ(Names(back), Names(mol)) << where;
  EXPECT_EQ(SDPairs(back), SDPairs(mol)) << where;
  const std::vector<KxAtomBase*> atomsA = KxSystem::kxb_test::mol_compare::All(mol.GetAtoms());
  const std::vector<KxAtomBase*> atomsB = KxSystem::kxb_test::mol_compare::All(back.GetAtoms());
  for (size_t i = 0; i < atomsA.size() && i < atomsB.size(); ++i) {
    ASSERT_EQ(CarriedResidue(*atomsB[i]), CarriedResidue(*atomsA[i])) << where << " atom " << i;
    tally.residues += KxChem::KxHasResidue(*atomsA[i]);
  }
  const std::string again = KxChem::KxWriteGraphMolJSONText(back, flags);
  if (again != text) {
    size_t at = 0;
    while (at < again.size() && at < text.size() && again[at] == text[at]) ++at;
    const size_t from = at < 80 ? 0 : at - 80;
    ADD_FAILURE() << where << ": the second write differs at byte " << at << "\n" << text.substr(from, 160) << "\n"
                  << again.substr(from, 160);
  }
  ++tally.molecules;
  tally.atoms += mol.NumAtoms();
}

Tally RoundTripFile(const char* path) {
  Tally tally;
  kxmolistream in;
  EXPECT_TRUE(in.open(path)) << path;
  testing::internal::CaptureStderr();
  for (;;) {
    KxDefaultMol mol;
    if (!KxChem::KxReadMolecule(in, mol)) break;
    RoundTrip(mol, std::string(path) + " molecule " + std::to_string(tally.molecules + 1), tally);
    if (testing::Test::HasFatalFailure()) break;
  }
  testing::internal::GetCapturedStderr();
  return tally;
}

TEST(MolJSONRealData, MoleculesSurviveAWriteAndARead) {
  struct Case {
    const char* path;
    size_t molecules;
    bool residues;
  };
  const Case cases[] = {
      {"/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf", 0, false},
      {"/usr/share/RDKit/Data/NCI/first_200.props.sdf", 200, false},
      {"/usr/share/doc/python-biopython-doc/Tests/PDB/2XHE.pdb.gz", 1, true},
      {"/usr/share/doc/python-biopython-doc/Tests/PDB/2XHE.cif.gz", 1, true},
      {"/usr/share/doc/python-biopython-doc/Tests/PDB/1LCD.pdb.gz", 3, true},
      {"/usr/share/doc/python-biopython-doc/Tests/PDB/1LCD.cif.gz", 3, true},
  };
  for (const Case& c : cases) {
    const Tally tally = RoundTripFile(c.path);
    if (c.molecules) {
      EXPECT_EQ(tally.molecules, c.molecules) << c.path;
    }
    EXPECT_GT(tally.molecules, 0u) << c.path;
    EXPECT_GT(tally.atoms, 500u) << c.path;
    if (c.residues) {
      EXPECT_EQ(tally.residues, tally.atoms) << c.path;
    }
  }
}

}  // namespace mol_json_real_data_test
