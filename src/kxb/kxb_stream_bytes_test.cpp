// The bytes that real files come to through the molecule streams as KXB and KXZ, and what those
// bytes read back to, pinned by digest: faster writing, reading and stream set-up must leave
// every byte and every molecule as it was. The molecules read back are pinned through the SD
// text they write, which shows their atoms, bonds, coordinates and data items.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/model/default_mol.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_factory.h"

namespace KxSystem {
namespace kxb_stream_bytes_test {

namespace KxFormat = KxChem::KxFormat;
using KxChem::KxMCMolBase;
using KxChem::KxMolBase;
using KxChem::kxmolistream;
using KxChem::kxmolostream;

std::uint64_t Digest(const std::string& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// The SD text without the second line of each record, which holds the time of writing.
std::string Timeless(const std::string& text) {
  std::string kept;
  size_t line = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    if (line != 1) kept.append(text, at, end - at);
    line = text.compare(at, end - at, "$$$$\n") == 0 ? 0 : line + 1;
    at = end;
  }
  return kept;
}

std::string Hex(std::uint64_t value) {
  char text[19];
  std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
  return text;
}

using MolSet = std::vector<std::unique_ptr<KxMolBase>>;

// Every molecule of the source, as single-conformer molecules or as multi-conformer ones.
MolSet ReadAll(kxmolistream& in, bool multiConformer) {
  MolSet mols;
  testing::internal::CaptureStderr();
  for (;;) {
    bool read;
    if (multiConformer) {
      std::unique_ptr<KxMCMolBase> mol(KxChem::KxCreateMCMol(1));
      read = KxChem::KxReadMolecule(in, *mol);
      if (read) mols.push_back(std::move(mol));
    } else {
      auto mol = std::make_unique<KxChem::KxDefaultMol>();
      read = KxChem::KxReadMolecule(in, *mol);
      if (read) mols.push_back(std::move(mol));
    }
    if (!read) break;
  }
  testing::internal::GetCapturedStderr();
  return mols;
}

// Copies, since writers may prepare what they write.
MolSet Copies(const MolSet& mols, bool multiConformer) {
  MolSet copies;
  for (const auto& mol : mols) {
    if (multiConformer && mol->IsA(KxMCMolBase::KxClassId)) {
      copies.emplace_back(static_cast<const KxMCMolBase&>(*mol).CreateCopy());
    } else if (multiConformer) {
      copies.emplace_back(KxChem::KxCreateMCMol(*mol, 1));
    } else {
      auto copy = std::make_unique<KxChem::KxDefaultMol>();
      copy->Copy(*mol);
      copies.push_back(std::move(copy));
    }
  }
  return copies;
}

// Empty when a molecule was not written.
std::string WriteAll(unsigned format, const MolSet& mols, bool multiConformer) {
  MolSet fresh = Copies(mols, multiConformer);
  kxmolostream out;
  out.SetFormat(format);
  out.openstring();
  for (auto& mol : fresh) {
    const unsigned status = mol->IsA(KxMCMolBase::KxClassId)
                                ? KxChem::KxWriteMolecule(out, static_cast<KxMCMolBase&>(*mol))
                                : KxChem::KxWriteMoleculeByFormat(out, *mol);
    if (status != 0) return std::string();
  }
  return out.GetString();
}

struct Form {
  const char* name;
  unsigned format;
  bool multiConformer;
};

struct Case {
  const char* path;
  // Whether the multi-conformer forms take the source read as multi-conformer molecules (its
  // models as conformers) rather than each molecule made multi-conformer.
  bool readAsMultiConformer;
  size_t molecules, multiConformerMolecules;
  // Per form: the bytes written, and the SD text of what they read back to.
  std::pair<std::uint64_t, std::uint64_t> digests[4];
};

TEST(KXBStreamBytes, RealSetsWriteAndReadBackThePinnedBytes) {
  const Form forms[] = {{"KXB", KxFormat::KXB, false},
                        {"KXZ", KxFormat::KXZ, false},
                        {"KXB-MC", KxFormat::KXB, true},
                        {"KXZ-MC", KxFormat::KXZ, true}};
  const Case cases[] = {
      {"/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf", false, 365, 365,
       {{0x5dde6fe5dd4164d6ULL, 0x7305de697e95c593ULL},
        {0x5dde6fe5dd4164d6ULL, 0x7305de697e95c593ULL},
        {0x9ffad52f9c8bc715ULL, 0xc944c690a2de247bULL},
        {0xbc9854ce1b2edffbULL, 0xc944c690a2de247bULL}}},
      {"/usr/share/RDKit/Data/NCI/first_200.props.sdf", false, 200, 200,
       {{0x4c2f02c44d628170ULL, 0x4284c3bc23c049bfULL},
        {0x4c2f02c44d628170ULL, 0x4284c3bc23c049bfULL},
        {0x5068e186b8f87635ULL, 0x6452062c8d303515ULL},
        {0x0ef94d826b8bdac7ULL, 0x6452062c8d303515ULL}}},
      {"/usr/share/doc/python-biopython-doc/Tests/PDB/2XHE.pdb.gz", true, 1, 1,
       {{0x3265cfd9f88a33f7ULL, 0x0ca48e7bdddf6fd5ULL},
        {0x3265cfd9f88a33f7ULL, 0x0ca48e7bdddf6fd5ULL},
        {0x4398aa4b166c6934ULL, 0x0ca48e7bdddf6fd5ULL},
        {0x63f467fca99af513ULL, 0x0ca48e7bdddf6fd5ULL}}},
      {"/usr/share/doc/python-biopython-doc/Tests/PDB/2BEG.cif.gz", true, 10, 1,
       {{0xf98474d00013e638ULL, 0x8ed95b253879b4faULL},
        {0xf98474d00013e638ULL, 0x8ed95b253879b4faULL},
        {0x0fc1f3becef9dc3cULL, 0xc907c97f871fcce7ULL},
        {0x6c0068e60a754d4aULL, 0xc907c97f871fcce7ULL}}},
  };
  for (const Case& c : cases) {
    MolSet mols, mcMols;
    {
      kxmolistream in(c.path);
      mols = ReadAll(in, false);
    }
    if (c.readAsMultiConformer) {
      kxmolistream in(c.path);
      mcMols = ReadAll(in, true);
    } else {
      mcMols = Copies(mols, true);
    }
    ASSERT_EQ(mols.size(), c.molecules) << c.path;
    ASSERT_EQ(mcMols.size(), c.multiConformerMolecules) << c.path;
    for (size_t f = 0; f < 4; ++f) {
      const Form& form = forms[f];
      const std::string where = std::string(c.path) + " as " + form.name;
      const MolSet& source = form.multiConformer ? mcMols : mols;
      const std::string bytes = WriteAll(form.format, source, form.multiConformer);
      ASSERT_FALSE(bytes.empty()) << where;
      kxmolistream back;
      back.SetFormat(form.format);
      ASSERT_TRUE(back.openstring(bytes)) << where;
      const MolSet read = ReadAll(back, form.multiConformer);
      EXPECT_EQ(back.GetErrorCount(), 0u) << where;
      ASSERT_EQ(read.size(), source.size()) << where;
      const std::string text = Timeless(WriteAll(KxFormat::SDF, read, false));
      ASSERT_FALSE(text.empty()) << where;
      EXPECT_EQ(Hex(Digest(bytes)), Hex(c.digests[f].first)) << where << ", " << bytes.size() << " bytes";
      EXPECT_EQ(Hex(Digest(text)), Hex(c.digests[f].second)) << where << " read back, " << text.size() << " bytes";
    }
  }
}

}  // namespace kxb_stream_bytes_test
}  // namespace KxSystem
