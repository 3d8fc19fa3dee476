// Real NMR ensembles as multi-conformer molecules: every model of 2BEG (mmCIF) and 1LCD (PDB) as
// one conformer, in float, double and half storage, through the three container forms; then
// the same molecules with rotor marks and hand-made offsets through the six offset forms.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/bond_base.h"
#include "chem/model/conf_base.h"
#include "chem/model/default_mol.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_factory.h"
#include "chem/perception/rings.h"
#include "kxb/conf_torsion.h"
#include "kxb/mcmol_base_records.h"
#include "kxb/mcmol_records_test_util.h"
#include "kxb/mol_base_test_handler.h"
#include "kxb/mol_compare_test_util.h"
#include "kxb/record_dispatch.h"
#include "kxb/rotor_offset_tags.h"
#include "platform/half_float.h"
#include "platform/memory_stream.h"

namespace KxSystem {
namespace mcmol_real_data_test {

using KxChem::KxConfBase;
using KxChem::KxMCMolBase;
using kxb_test::KxMCMolRecordTestHandler;

const std::string kPDBDir = "/usr/share/doc/python-biopython-doc/Tests/PDB/";

// Every model of the file as a conformer of one molecule of the storage type, its graph the
// first model's. 1LCD's models hold 1137, 1125 and 1122 atoms: a conformer takes its model's
// coordinates by atom index, which is all a coordinate record needs.
std::unique_ptr<KxMCMolBase> Ensemble(const std::string& path, unsigned type) {
  // Each file is read once: the models, ring flags on the first.
  static std::map<std::string, std::vector<std::unique_ptr<KxChem::KxDefaultMol>>> files;
  std::vector<std::unique_ptr<KxChem::KxDefaultMol>>& models = files[path];
  if (models.empty()) {
    KxChem::kxmolistream in;
    EXPECT_TRUE(in.open(path.c_str())) << path;
    testing::internal::CaptureStderr();
    for (auto model = std::make_unique<KxChem::KxDefaultMol>(); KxChem::KxReadMolecule(in, *model);
         model = std::make_unique<KxChem::KxDefaultMol>())
      models.push_back(std::move(model));
    testing::internal::GetCapturedStderr();
    if (models.empty()) return nullptr;
    KxChem::KxPerceiveRings(*models.front());
  }
  std::unique_ptr<KxMCMolBase> mc(KxChem::KxCreateMCMol(*models.front(), type));
  for (size_t i = 1; i < models.size(); ++i) {
    std::vector<double> xyz(3 * size_t(models[i]->GetMaxAtomIdx()));
    models[i]->GetCoords(xyz.data());
    xyz.resize(3 * size_t(mc->GetMaxAtomIdx()));
    mc->NewConf(xyz.data());
  }
  return mc;
}

std::string Written(const KxMCMolBase& mol, const KxBinaryIOHandler& handler) {
  KxPlatform::kxosstream out;
  EXPECT_TRUE(KxWriteKXBObject(out, mol, handler));
  return out.str();
}

std::unique_ptr<KxMCMolBase> ReadBack(const std::string& bytes, unsigned type, const KxBinaryIOHandler& handler) {
  std::unique_ptr<KxMCMolBase> mol(KxChem::KxCreateMCMol(type));
  KxPlatform::kxisstream in;
  in.open(bytes);
  EXPECT_EQ(KxBinaryReadRecord<KxMCMolBase>(in, *mol, handler), KXBSuccess);
  EXPECT_LT(in.peek(), 0);
  return mol;
}

// Each conformer's coordinate array as bytes.
std::vector<std::string> RawCoords(const KxMCMolBase& mol) {
  std::vector<std::string> out;
  for (KxIter<KxConfBase> conf(mol.GetConfs()); conf; ++conf) {
    const void* xyz = nullptr;
    const int kind = conf->GetCoordsPtr(xyz);
    const size_t width = kind == 1 ? 4 : kind == 4 ? 2 : kind == 2 ? 8 : 16;
    out.emplace_back(static_cast<const char*>(xyz), 3 * size_t(mol.GetMaxAtomIdx()) * width);
  }
  return out;
}

kxb_test::KxMolCompareSkip Skip() {
  // Not carried yet: the tag-data records and the integer types (see the molecule's real-data
  // test); the PDB reader's fast-read columns have no generic-data code.
  kxb_test::KxMolCompareSkip skip;
  skip.tagData = skip.intTypes = true;
  skip.uncarried.insert("KxChem_ReadAtomFields");
  return skip;
}

struct Entry {
  const char* file;
  unsigned models;
};
const Entry kEntries[] = {{"2BEG.cif.gz", 10}, {"1LCD.pdb.gz", 3}};

TEST(KxMCMolRealData, EnsemblesReadBackEqualFromEveryContainer) {
  for (const Entry& e : kEntries) {
    for (unsigned type : {1u, 2u, 4u}) {
      std::unique_ptr<KxMCMolBase> mol = Ensemble(kPDBDir + e.file, type);
      ASSERT_TRUE(mol) << e.file;
      ASSERT_EQ(mol->NumConfs(), e.models) << e.file;
      ASSERT_GT(mol->NumAtoms(), 300u) << e.file;
      for (KxMCMolCompression form :
           {KxMCMolCompression::kNone, KxMCMolCompression::kGzip, KxMCMolCompression::kZstd}) {
        const std::string where = std::string(e.file) + " type " + std::to_string(type) + " form " +
                                  std::to_string(int(form));
        const KxBinaryIOHandler& handler = KxMCMolRecordTestHandler(false, form);
        const std::string bytes = Written(*mol, handler);
        std::unique_ptr<KxMCMolBase> back = ReadBack(bytes, type, handler);
        EXPECT_EQ(kxb_test::KxCompareMols(*mol, *back, Skip(), handler), std::vector<std::string>{}) << where;
        EXPECT_TRUE(RawCoords(*back) == RawCoords(*mol)) << where << ": coordinates differ";
        EXPECT_TRUE(Written(*back, handler) == bytes) << where << ": the second write differs";
      }
    }
  }
}

// Rotor marks on acyclic single bonds between atoms that both have other neighbours, the
// first model as the one reference conformer, offsets for every conformer: with repeat, few
// distinct values, which a code makes smaller; else all distinct, which it does not.
void AddOffsets(KxMCMolBase& mol, unsigned type, bool repeat) {
  unsigned rotors = 0;
  for (KxIter<KxChem::KxBondBase> bond(mol.GetBonds()); bond && rotors < 60; ++bond) {
    if (bond->GetOrder() != 1 || bond->IsInRing() || bond->GetBgn()->GetDegree() < 2 ||
        bond->GetEnd()->GetDegree() < 2)
      continue;
    bond->SetData<std::pair<unsigned, unsigned>>(KxGetRotorTag(), {bond->GetBgnIdx(), bond->GetEndIdx()});
    ++rotors;
  }
  ASSERT_GT(rotors, 20u);
  KxConfBase* first = *KxIter<KxConfBase>(mol.GetConfs());
  const size_t n = 3 * size_t(mol.GetMaxAtomIdx());
  if (type == 1) {
    std::vector<float> ref(n);
    first->GetCoords(ref.data());
    mol.AddData<float>(KxGetRotorCartTag(), ref.data(), unsigned(n));
  } else if (type == 2) {
    std::vector<double> ref(n);
    first->GetCoords(ref.data());
    mol.AddData<double>(KxGetRotorCartTag(), ref.data(), unsigned(n));
  } else {
    std::vector<KxPlatform::KxHalfFloat> ref(n);
    first->GetCoords(ref.data());
    mol.AddData<KxPlatform::KxHalfFloat>(KxGetRotorCartTag(), ref.data(), unsigned(n));
  }
  unsigned k = 0;
  for (KxIter<KxConfBase> conf(mol.GetConfs()); conf; ++conf, ++k) {
    KxConfTorsion t;
    t.reference = 0;
    for (unsigned r = 0; r < rotors; ++r)
      t.torsions.push_back(repeat ? 0.5 * ((r + k) % 3) : 0.001 * (k * rotors + r) + 0.1);
    conf->SetData<KxConfTorsion>(KxGetConfTorsionTag(), t);
  }
}

bool HasRotorData(const KxMCMolBase& mol) {
  bool any = mol.HasData(KxGetRotorCartTag());
  for (KxIter<KxChem::KxBondBase> bond(mol.GetBonds()); bond; ++bond) any = any || bond->HasData(KxGetRotorTag());
  for (KxIter<KxConfBase> conf(mol.GetConfs()); conf; ++conf) any = any || conf->HasData(KxGetConfTorsionTag());
  return any;
}

TEST(KxMCMolRealData, OffsetFormsWriteBackTheSameBytes) {
  // The keeping readers, and a writer that also codes float offsets.
  KxBinaryIOHandler keeping = KxMCMolRecordTestHandler(true);
  ASSERT_TRUE(keeping.ReplaceWriter(KxMakeMCMolBaseWriteFxn(KxMCMolCompression::kNone, true), ""));
  const KxBinaryIOHandler& stripping = KxMCMolRecordTestHandler(false);
  const char* const names[2][5] = {
      {"", "KxConfTorsion", "KxConfTorsionDouble", "", "KxConfTorsionHalfFloat"},
      {"", "KxConfTorsionCompressed", "KxConfTorsionDoubleCompressed", "", "KxConfTorsionHalfFloatCompressed"}};
  for (const Entry& e : kEntries) {
    for (unsigned type : {1u, 2u, 4u}) {
      for (bool repeat : {false, true}) {
        const std::string where = std::string(e.file) + " type " + std::to_string(type) + (repeat ? " coded" : " plain");
        std::unique_ptr<KxMCMolBase> mol = Ensemble(kPDBDir + e.file, type);
        ASSERT_TRUE(mol) << e.file;
        AddOffsets(*mol, type, repeat);
        const std::string bytes = Written(*mol, keeping);
        const std::vector<std::string> records = kxb_test::KxNestedRecordNames(bytes);
        ASSERT_GE(records.size(), 2u) << where;
        EXPECT_EQ(records[1], names[repeat][type]) << where;
        std::unique_ptr<KxMCMolBase> kept = ReadBack(bytes, type, keeping);
        EXPECT_EQ(kept->NumConfs(), e.models) << where;
        EXPECT_TRUE(Written(*kept, keeping) == bytes) << where << ": the second write differs";

        std::unique_ptr<KxMCMolBase> plain = ReadBack(bytes, type, stripping);
        EXPECT_FALSE(HasRotorData(*plain)) << where;
        EXPECT_TRUE(RawCoords(*plain) == RawCoords(*kept)) << where;
      }
    }
  }
}

}  // namespace mcmol_real_data_test
}  // namespace KxSystem
