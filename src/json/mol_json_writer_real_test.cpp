// The molecule JSON writer on real files: a protein from our PDB reader and drug-like molecules
// from an SD file write without a warning, as documents that Python's json reads to the same
// values, with one residue entry per residue and one atom and bond object per atom and bond.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/default_mol.h"
#include "chem/model/mcmol_tmplt.h"
#include "chem/perception/residue_atom.h"
#include "json/json_document.h"
#include "json/json_rapidjson.h"
#include "json/json_test_util.h"
#include "json/mol_json_writer.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace mol_json_writer_real_test {

using KxSystem::KxIter;

unsigned ArraySize(const KxSystem::KxJSONDocument& doc, const char* key) {
  const auto it = doc.FindMember(key);
  return it != doc.MemberEnd() && it->value.IsArray() ? it->value.Size() : 0;
}

void CheckEntry(const char* path) {
  SCOPED_TRACE(path);
  kxmolistream in;
  ASSERT_TRUE(in.open(path));
  KxDefaultMol mol;
  testing::internal::CaptureStderr();
  ASSERT_TRUE(KxReadMolecule(in, mol));
  testing::internal::GetCapturedStderr();

  std::string text;
  const std::string out = KxJSONTest::Warnings([&] { text = KxWriteGraphMolJSONText(mol, KxSystem::KxJSONDefaultFlags); });
  EXPECT_EQ(out, "");
  KxJSONTest::ExpectPythonReadsSame({text});
  KxSystem::KxJSONDocument doc;
  ASSERT_TRUE(KxSystem::KxParseJSONDocument(doc, text.c_str()));
  std::vector<KxResidue> residues;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) residues.push_back(KxAtomGetResidue(**a));
  KxSortUniqueResidues(residues);
  EXPECT_EQ(ArraySize(doc, "residues"), residues.size());
  EXPECT_EQ(ArraySize(doc, "atoms"), mol.NumAtoms());
  EXPECT_EQ(ArraySize(doc, "bonds"), mol.NumBonds());
  EXPECT_EQ(doc["conformers"][0]["coords"].Size(), mol.NumAtoms());
}

TEST(MolJSONWriterReal, ProteinEntries) {
  for (const char* name : {"2XHE", "1LCD"})
    CheckEntry((std::string("/usr/share/doc/python-biopython-doc/Tests/PDB/") + name + ".pdb.gz").c_str());
}

TEST(MolJSONWriterReal, SDFile) {
  kxmolistream in;
  ASSERT_TRUE(in.open("/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf"));
  KxMCMolOf<float> mol;
  unsigned n = 0;
  std::vector<std::string> texts;
  for (; n < 100 && KxReadMolecule(in, mol); ++n) {
    std::string text;
    const std::string out = KxJSONTest::Warnings([&] { text = KxWriteMCMolJSONText(mol, KxSystem::KxJSONDefaultFlags); });
    EXPECT_EQ(out, "") << n;
    texts.push_back(text);
  }
  EXPECT_EQ(n, 100u);
  KxJSONTest::ExpectPythonReadsSame(texts);
}

}  // namespace mol_json_writer_real_test
}  // namespace KxChem
