// The generic data that our SD and PDB readers put on real molecules, atoms and bonds survives a
// write and a read of its payload entry by entry.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/default_mol.h"
#include "kxb/annotation_kxb.h"
#include "kxb/binary_io_handler.h"
#include "kxb/generic_data_codes.h"
#include "kxb/generic_data_kxb.h"
#include "platform/memory_stream.h"
#include "system/container.h"

namespace KxSystem {
namespace generic_data_kxb_real_data_test {

using KxChem::KxAtomBase;
using KxChem::KxBondBase;
using KxChem::KxDefaultMol;
using KxChem::kxmolistream;

// What a payload carries of an object: every entry with a name and a value type of the code
// table, a bool only when true.
std::vector<std::pair<std::string, uint64_t>> Carried(const KxBase& object, std::set<std::string>& leftOut) {
  std::vector<std::pair<std::string, uint64_t>> carried;
  if (!object.GetImpl()) return carried;
  for (KxBaseData* e : object.GetImpl()->GetEntries()) {
    const std::string name = KxGetTagName(e->GetTag());
    if (name.empty()) continue;
    const KxGenericDataCode* row = KxFindGenericDataType(e->GetType());
    if (!row || (row->code == 2 && !*KxDataValue<bool>(e, false))) {
      leftOut.insert(name);
      continue;
    }
    carried.emplace_back(name, e->GetType());
  }
  return carried;
}

struct Tally {
  size_t objects = 0;
  size_t entries = 0;
  std::set<std::string> names;
  std::set<std::string> leftOut;
};

// Writes the object's payload, reads it into a fresh container and writes that again: the same
// entries in the same order, and the same bytes, so the same values.
void ExpectSurvives(const KxBase& object, const KxBinaryIOHandler& handler, Tally& tally, const std::string& where) {
  const std::vector<std::pair<std::string, uint64_t>> carried = Carried(object, tally.leftOut);
  KxPlatform::kxosstream out;
  ASSERT_TRUE(KxWriteGenericDataKXB(out, object, "", handler)) << where;
  const std::string bytes = out.str();
  ASSERT_EQ(bytes.empty(), carried.empty()) << where;
  ++tally.objects;
  if (bytes.empty()) return;
  KxContainer back;
  KxPlatform::kxisstream in;
  in.open(bytes);
  ASSERT_EQ(KxReadGenericDataKXB(in, back, bytes.size(), handler), KXBSuccess) << where;
  std::set<std::string> none;
  ASSERT_EQ(Carried(back, none), carried) << where;
  KxPlatform::kxosstream again;
  ASSERT_TRUE(KxWriteGenericDataKXB(again, back, "", handler));
  ASSERT_EQ(again.str(), bytes) << where;
  tally.entries += carried.size();
  for (const auto& c : carried) tally.names.insert(c.first);
}

Tally RoundTripFile(const char* path, size_t limit) {
  Tally tally;
  KxBinaryIOHandler handler;
  KxRegisterAnnotationKXB(handler);
  kxmolistream in;
  EXPECT_TRUE(in.open(path)) << path;
  testing::internal::CaptureStderr();
  for (size_t n = 0; n < limit; ++n) {
    KxDefaultMol mol;
    if (!KxReadMolecule(in, mol)) break;
    const std::string where = std::string(path) + " record " + std::to_string(n + 1);
    ExpectSurvives(mol, handler, tally, where);
    std::unique_ptr<KxIterBase<KxAtomBase>> atoms(mol.GetAtoms());
    for (; atoms->IsValid(); atoms->Next()) ExpectSurvives(**atoms, handler, tally, where + " atom");
    std::unique_ptr<KxIterBase<KxBondBase>> bonds(mol.GetBonds());
    for (; bonds->IsValid(); bonds->Next()) ExpectSurvives(**bonds, handler, tally, where + " bond");
  }
  testing::internal::GetCapturedStderr();
  return tally;
}

TEST(GenericDataKXBRealData, ReaderDataSurvives) {
  // Left out by the payload itself: "MDLParity" is false on every molecule of these files (relative
  // stereo), and false bools go only through a typed writer for bools; the tag-data pairs
  // ("SDTagData", "PDBTagData") and the PDB reader's per-atom fields have no type code and no
  // typed writer in this handler. The residue records sit under an unnamed reserved tag.
  struct Case {
    const char* path;
    std::set<std::string> carried;
    std::set<std::string> leftOut;
  };
  const std::vector<Case> cases = {
      {"/usr/share/RDKit/Projects/DbCLI/testData/pubchem.200.sdf", {"KxBondStereo"}, {"MDLParity", "SDTagData"}},
      {"/usr/share/RDKit/Data/NCI/first_200.props.sdf", {"KxBondStereo"}, {"MDLParity", "SDTagData"}},
      {"/usr/share/doc/python-biopython-doc/Tests/PDB/2XHE.pdb.gz", {}, {"KxChem_ReadAtomFields", "PDBTagData"}},
  };
  for (const Case& c : cases) {
    const Tally tally = RoundTripFile(c.path, 200);
    EXPECT_GT(tally.objects, 5000u) << c.path;
    EXPECT_EQ(tally.names, c.carried) << c.path;
    EXPECT_EQ(tally.leftOut, c.leftOut) << c.path;
  }
}

}  // namespace generic_data_kxb_real_data_test
}  // namespace KxSystem
