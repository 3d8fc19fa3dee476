// Real SD files written, read back and written again: the second text must equal the first. The
// first records of each file here, under the sanitizers; python/tests/test_mdl_write_peers.py
// takes every record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chem/formats/mdl/mdl_flavor.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/model/default_mol.h"

namespace KxChemTest {
namespace {

using namespace KxChem;

const char* const kFiles[] = {
    "/usr/share/RDKit/Data/NCI/first_200.props.sdf",
    "/usr/share/RDKit/Projects/DbCLI/testData/pubchem.200.sdf",
    "/usr/share/RDKit/Projects/DbCLI/testData/bzr.sdf",
    "/usr/share/RDKit/Contrib/Fastcluster/testdata/cdk2.sdf",
    "/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf",
    "/usr/share/pymol/test/dat/ligs3d.sdf",
};

constexpr size_t kRecordsPerFile = 10;

// The records of the SD text, up to limit, each written on its own in the flavour.
std::vector<std::string> WriteEach(kxmolistream& in, unsigned flavor, size_t limit = kRecordsPerFile) {
  std::vector<std::string> out;
  while (out.size() < limit) {
    KxDefaultMol mol;
    if (!KxReadMolecule(in, mol)) break;
    kxmolostream os;
    EXPECT_TRUE(os.SetFormat(KxFormat::SDF));
    EXPECT_TRUE(os.SetFlavor(KxFormat::SDF, flavor));
    EXPECT_TRUE(os.openstring());
    EXPECT_EQ(KxWriteMoleculeByFormat(os, mol) & ~16u, 0u) << mol.GetTitle();
    out.push_back(os.GetString());
  }
  return out;
}

std::vector<std::string> Rewrite(const std::vector<std::string>& records, unsigned flavor) {
  std::vector<std::string> out;
  for (const std::string& r : records) {
    kxmolistream in;
    EXPECT_TRUE(in.SetFormat(KxFormat::SDF));
    EXPECT_TRUE(in.openstring(r));
    std::vector<std::string> again = WriteEach(in, flavor);
    EXPECT_EQ(again.size(), 1u) << r;
    out.push_back(again.empty() ? std::string() : again[0]);
  }
  return out;
}

TEST(MDLWriteRoundTrip, WriteReadWriteIsIdentical) {
  const unsigned base = KxFlavorDefault | KxOFlavor::MDL::NoTimestamp | KxOFlavor::MDL::Wedges | 0x17;
  for (unsigned flavor : {base, base | KxOFlavor::MDL::V3000}) {
    for (const char* path : kFiles) {
      kxmolistream in(path);
      ASSERT_TRUE(static_cast<bool>(in)) << path;
      const std::vector<std::string> first = WriteEach(in, flavor);
      ASSERT_EQ(first.size(), kRecordsPerFile) << path;
      const std::vector<std::string> second = Rewrite(first, flavor);
      ASSERT_EQ(first.size(), second.size());
      for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i], second[i]) << path << " record " << i + 1 << " flavour " << std::hex << flavor;
    }
  }
}

}  // namespace
}  // namespace KxChemTest
