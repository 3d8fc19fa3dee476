// KXB and KXZ through the molecule streams: records written by an output stream and read back
// by an input stream, each with its own handler.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/model/conf_base.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_factory.h"
#include "chem/model/mol_handles.h"
#include "kxb/conf_records_test_util.h"
#include "kxb/mol_compare_test_util.h"

namespace KxSystem {
namespace kxb_streams_test {

using KxChem::KxFormat::KXB;
using KxChem::KxFormat::KXZ;
using KxChem::KxMCMolBase;
using KxChem::KxMolBase;
using KxChem::kxmolistream;
using KxChem::kxmolostream;

// Propanol with three conformers, each with its own coordinates and title.
std::unique_ptr<KxMCMolBase> ThreeConformers() {
  std::unique_ptr<KxMCMolBase> mol = conf_records_test::MCMolWithConfs("CCCO", 3);
  mol->SetTitle("propanol");
  std::vector<KxChem::KxConfBase*> confs = conf_records_test::ConfsOf(*mol);
  for (size_t k = 0; k < confs.size(); ++k) {
    std::vector<float> xyz;
    for (unsigned i = 0; i < 3 * mol->GetMaxAtomIdx(); ++i) xyz.push_back(float(k) + 0.25f * float(i));
    confs[k]->SetCoords(xyz.data());
    confs[k]->SetTitle("conformer " + std::to_string(k + 1));
  }
  return mol;
}

std::string Written(unsigned format, const std::vector<const KxMCMolBase*>& mols) {
  kxmolostream out;
  EXPECT_TRUE(out.SetFormat(format));
  EXPECT_TRUE(out.openstring());
  for (const KxMCMolBase* mol : mols) EXPECT_EQ(KxChem::KxWriteConstMolecule(out, *mol), 0u);
  return out.GetString();
}

TEST(KXBStreams, AMultiConformerRecordReadAsMoleculesGivesOnePerConformer) {
  std::unique_ptr<KxMCMolBase> three = ThreeConformers();
  std::unique_ptr<KxMCMolBase> ethane = conf_records_test::MCMolWithConfs("CC", 1);
  ethane->SetTitle("ethane");
  const std::string first = Written(KXB, {three.get()});
  const std::string bytes = Written(KXB, {three.get(), ethane.get()});
  ASSERT_EQ(bytes.compare(0, first.size(), first), 0);

  kxmolistream in;
  in.SetFormat(KXB);
  ASSERT_TRUE(in.openstring(bytes));
  struct Expected {
    int64_t tell;
    const char* title;
    float x0;
  };
  for (const Expected& e : {Expected{0, "conformer 1", 0.f}, Expected{0, "conformer 2", 1.f},
                            Expected{0, "conformer 3", 2.f}, Expected{int64_t(first.size()), "ethane", 0.f}}) {
    EXPECT_EQ(in.tell(), e.tell) << e.title;
    KxChem::KxGraphMol mol;
    ASSERT_TRUE(KxChem::KxReadMolecule(in, *mol)) << e.title;
    EXPECT_EQ(std::string(mol->GetTitle()), e.title);
    EXPECT_EQ(mol->NumAtoms(), std::string(e.title) == "ethane" ? 2u : 4u);
    float xyz[3];
    mol->GetAtomCoords(*KxIter<KxChem::KxAtomBase>(mol->GetAtoms()), xyz);
    EXPECT_EQ(xyz[0], e.x0) << e.title;
  }
  KxChem::KxGraphMol end;
  EXPECT_FALSE(KxChem::KxReadMolecule(in, *end));
}

TEST(KXBStreams, StringConversionsKeepEveryConformer) {
  std::unique_ptr<KxMCMolBase> three = ThreeConformers();
  for (unsigned format : {KXB, KXZ}) {
    for (bool gzip : {false, true}) {
      std::string text;
      ASSERT_TRUE(KxChem::KxWriteMoleculeToString(text, format, KxChem::KxGetDefaultOFlavor(format), gzip, *three));
      KxChem::KxMol back;
      ASSERT_TRUE(KxChem::KxReadMoleculeFromString(*back, format, KxChem::KxGetDefaultIFlavor(format), gzip, text))
          << format << gzip;
      kxb_test::KxMolCompareSkip skip;
      skip.intTypes = true;  // written only under feature bits the default set leaves clear
      EXPECT_EQ(kxb_test::KxCompareMols(*three, *back, skip, KxBinaryIOHandler()), std::vector<std::string>())
          << format << " " << gzip;
    }
  }
}

}  // namespace kxb_streams_test
}  // namespace KxSystem
