// Real files through the molecule streams as KXB and KXZ: every molecule of two SD sets as our
// SD reader gives it, and PDB and mmCIF entries with their models as conformers, written to a
// file, read back equal under the comparator and written again to the same bytes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/model/default_mol.h"
#include "chem/model/mol_factory.h"
#include "chem/model/mol_handles.h"
#include "kxb/binary_io_handler.h"
#include "kxb/mol_compare_test_util.h"
#include "system/iter_handle.h"
#include "system/tag_data.h"

namespace KxSystem {
namespace kxb_streams_real_data_test {

using KxChem::KxMCMolBase;
using KxChem::KxMolBase;
using KxChem::kxmolistream;
using KxChem::kxmolostream;

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file in the test directory, per process and extension, removed with the object.
struct OutputFile {
  std::string path;
  explicit OutputFile(const char* extension)
      : path(testing::TempDir() + std::to_string(::getpid()) + "_kxb_streams_real" + extension) {}
  ~OutputFile() { std::remove(path.c_str()); }
};

kxb_test::KxMolCompareSkip Skip() {
  kxb_test::KxMolCompareSkip skip;
  // Written only by handlers whose feature bits ask for them.
  skip.intTypes = true;
  // The PDB reader's columns of atom names and residue fields, a copy of what the atoms carry
  // whose value type the generic-data block has no code for.
  skip.uncarried.insert("KxChem_ReadAtomFields");
  return skip;
}

size_t Pairs(const KxMolBase& mol) {
  size_t n = 0;
  for (KxIter<KxChem::KxSDDataPair> p(KxChem::KxGetTagDataPairs(mol, KxChem::KxGetSDDataTag())); p; ++p) ++n;
  return n;
}

template <class Mol>
std::unique_ptr<Mol> NewMol();
template <>
std::unique_ptr<KxChem::KxDefaultMol> NewMol() {
  return std::make_unique<KxChem::KxDefaultMol>();
}
template <>
std::unique_ptr<KxMCMolBase> NewMol() {
  return std::unique_ptr<KxMCMolBase>(KxChem::KxCreateMCMol(1));
}

template <class Mol>
std::vector<std::unique_ptr<Mol>> ReadAll(kxmolistream& in) {
  std::vector<std::unique_ptr<Mol>> mols;
  testing::internal::CaptureStderr();
  for (std::unique_ptr<Mol> mol = NewMol<Mol>(); KxChem::KxReadMolecule(in, *mol); mol = NewMol<Mol>())
    mols.push_back(std::move(mol));
  testing::internal::GetCapturedStderr();
  return mols;
}

unsigned Write(kxmolostream& out, KxMolBase& mol) { return KxChem::KxWriteMoleculeByFormat(out, mol); }
unsigned Write(kxmolostream& out, KxMCMolBase& mol) { return KxChem::KxWriteMolecule(out, mol); }

template <class Mol>
void RoundTrip(const std::string& source, const std::vector<std::unique_ptr<Mol>>& mols) {
  for (const char* extension : {".kxb", ".kxz"}) {
    const std::string where = source + " as " + extension;
    OutputFile file(extension);
    {
      kxmolostream out(file.path.c_str());
      for (const std::unique_ptr<Mol>& mol : mols) ASSERT_EQ(Write(out, *mol), 0u) << where;
    }
    const std::string bytes = Contents(file.path);
    kxmolistream in(file.path.c_str());
    std::vector<std::unique_ptr<Mol>> back = ReadAll<Mol>(in);
    EXPECT_EQ(in.GetErrorCount(), 0u) << where;
    ASSERT_EQ(back.size(), mols.size()) << where;
    kxmolostream again;
    again.SetFormat(in.GetFormat());
    again.openstring();
    for (size_t i = 0; i < mols.size(); ++i) {
      EXPECT_EQ(kxb_test::KxCompareMols(*mols[i], *back[i], Skip(), again.GetBinaryIOHandler()),
                std::vector<std::string>{})
          << where << " molecule " << i + 1;
      ASSERT_EQ(Write(again, *back[i]), 0u) << where;
    }
    EXPECT_TRUE(again.GetString() == bytes) << where << ": the second write differs";
  }
}

TEST(KXBStreamsRealData, SDSetsEveryMolecule) {
  struct Case {
    const char* path;
    size_t molecules, pairs;
  };
  for (const Case& c : {Case{"/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf", 365, 0},
                        Case{"/usr/share/RDKit/Data/NCI/first_200.props.sdf", 200, 3630}}) {
    kxmolistream in(c.path);
    const std::vector<std::unique_ptr<KxChem::KxDefaultMol>> mols = ReadAll<KxChem::KxDefaultMol>(in);
    ASSERT_EQ(mols.size(), c.molecules) << c.path;
    size_t pairs = 0;
    for (const auto& mol : mols) pairs += Pairs(*mol);
    EXPECT_GE(pairs, c.pairs) << c.path;
    RoundTrip(c.path, mols);
  }
}

TEST(KXBStreamsRealData, EntriesWithTheirModelsAsConformers) {
  struct Case {
    const char* path;
    unsigned confs;
  };
  for (const Case& c : {Case{"/usr/share/doc/python-biopython-doc/Tests/PDB/2XHE.pdb.gz", 1},
                        Case{"/usr/share/doc/python-biopython-doc/Tests/PDB/2BEG.cif.gz", 10}}) {
    kxmolistream in(c.path);
    const std::vector<std::unique_ptr<KxMCMolBase>> mols = ReadAll<KxMCMolBase>(in);
    ASSERT_EQ(mols.size(), 1u) << c.path;
    EXPECT_EQ(mols[0]->NumConfs(), c.confs) << c.path;
    EXPECT_GT(mols[0]->NumAtoms(), 500u) << c.path;
    RoundTrip(c.path, mols);
  }
}

}  // namespace kxb_streams_real_data_test
}  // namespace KxSystem
