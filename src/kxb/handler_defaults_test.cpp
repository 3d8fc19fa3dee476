#include "kxb/handler_defaults.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chem/model/mcmol_base.h"
#include "chem/model/mol_handles.h"
#include "chem/model/query_mol.h"
#include "chem/search/screen.h"
#include "grid/grid.h"
#include "grid/multi_grid.h"
#include "kxb/binary_io_handler.h"
#include "kxb/expr_records.h"
#include "system/annotation.h"
#include "system/bit_vector.h"
#include "system/container.h"

namespace KxSystem {
namespace handler_defaults_test {

using KxChem::KxMCMolBase;
using KxChem::KxMolBase;

struct Functor {
  std::string tag;
  std::uint64_t type;
  bool operator==(const Functor& o) const { return tag == o.tag && type == o.type; }
};

std::ostream& operator<<(std::ostream& os, const Functor& f) { return os << '"' << f.tag << "\" " << f.type; }

template <class F>
std::vector<Functor> Listed(KxIterBase<F>* iter) {
  std::unique_ptr<KxIterBase<F>> it(iter);
  std::vector<Functor> out;
  for (; it->IsValid(); it->Next()) out.push_back({(**it).GetTag(), (**it).GetTypeId()});
  return out;
}

template <class T>
Functor F(const char* tag) {
  return {tag, KxTypeId<T>()};
}

// The readers of the standard set in lookup order; the molecule part (readers 1 to 56) only
// with read bit 1, each grid kind only with read bit 1 and its own bit.
std::vector<Functor> ExpectedReaders(bool molecules, bool grids) {
  std::vector<Functor> out;
  if (molecules) {
    out = {F<KxMolBase>("KxMolBase"),
           F<KxMolBase>("KxMolTitle"),
           F<KxMolBase>("KxMolCT"),
           F<KxMolBase>("KxMolFloatCoord"),
           F<KxMolBase>("KxMolAtomNames"),
           F<KxMolBase>("KxMolAtomTypes"),
           F<KxMolBase>("KxMolAtomIntType"),
           F<KxMolBase>("KxMolBondIntType"),
           F<KxMolBase>("KxMolResidueV3"),
           F<KxMolBase>("KxMolResidueV2"),
           F<KxMolBase>("KxMolResidue"),
           F<KxMolBase>("KxMolPartialCharge"),
           F<KxMolBase>("KxMolEnergy"),
           F<KxMolBase>("KxMolRadii"),
           F<KxMolBase>("KxMolDimension"),
           F<KxMolBase>("KxMolRotor"),
           F<KxBase>("KxBasePOD"),
           F<KxMolBase>("KxBasePOD"),
           F<KxMolBase>("KxMolSDData"),
           F<KxMolBase>("KxMolPDBData"),
           F<KxMolBase>("KxMolCIFBlock"),
           F<KxMolBase>("KxAtomPOD"),
           F<KxMolBase>("KxBondPOD"),
           F<KxMolBase>("KxStyleList2"),
           F<KxMolBase>("KxGroup"),
           F<KxMolBase>("KxGroupPOD"),
           F<KxMolBase>("KxMolRxnComponent"),
           F<KxMolBase>("KxBase"),
           F<KxMolBase>("KxPrimarySubSearchScreen"),
           F<KxMCMolBase>("KxMCMolCartConf"),
           F<KxMCMolBase>("KxMCMolCartConfHalfFloat"),
           F<KxMCMolBase>("KxMCMolCartConfDouble"),
           F<KxMCMolBase>("KxMCMolBase"),
           F<KxMCMolBase>("zKxMCMolBase"),
           F<KxMCMolBase>("zstdKxMCMolBase"),
           F<KxMCMolBase>("KxConfPOD"),
           F<KxMCMolBase>("KxConfSDData"),
           F<KxMCMolBase>("KxConfPDBData"),
           F<KxMCMolBase>("KxConfCIFBlock"),
           F<KxMCMolBase>("KxConfEnergy"),
           F<KxMCMolBase>("KxConfDimension"),
           F<KxMCMolBase>("KxStyleList2"),
           F<KxMCMolBase>("KxGroup"),
           F<KxMCMolBase>("KxGroupPOD"),
           F<KxMCMolBase>("KxMolRxnComponent"),
           F<KxMCMolBase>("KxConfTorsionCompressed"),
           F<KxMCMolBase>("KxConfTorsionHalfFloatCompressed"),
           F<KxMCMolBase>("KxConfTorsionDoubleCompressed"),
           F<KxMCMolBase>("KxConfTorsion"),
           F<KxMCMolBase>("KxConfTorsionHalfFloat"),
           F<KxMCMolBase>("KxConfTorsionDouble"),
           F<KxMCMolBase>("KxMolBase"),
           F<KxContainer>("KxBase"),
           F<KxBase>("KxBase"),
           F<KxChem::KxExprBase*>("KxExprBase"),
           F<KxChem::KxQMolBase>("KxQMolExprs")};
  }
  const std::vector<Functor> containers = {
      F<KxContainer>("KxContainer"),   F<KxContainer>("KxBasePOD"), F<KxBase>("KxBaseKxGraphMol"),
      F<KxBase>("KxBaseKxMol"),        F<KxBase>("KxBaseKxContainer"), F<KxHeader>("KxHeader"),
      F<KxHeader>("KxBasePOD"),        F<KxBase>("KxBaseKxHeader")};
  out.insert(out.end(), containers.begin(), containers.end());
  if (molecules && grids) {
    const std::vector<Functor> gridReaders = {
        F<KxGrid<int>>("KxIntGrid"),          F<KxGrid<int>>("KxIntGridData"),
        F<KxGrid<int>>("KxGridBase"),         F<KxGrid<int>>("KxBase"),
        F<KxMultiGrid<int>>("KxIntMultiGrid"), F<KxMultiGrid<int>>("KxIntMultiGridData"),
        F<KxMultiGrid<int>>("KxGridBase"),    F<KxMultiGrid<int>>("KxBase"),
        F<KxGrid<float>>("KxFloatGrid"),      F<KxGrid<float>>("KxFloatGridData"),
        F<KxGrid<float>>("KxGridBase"),       F<KxGrid<float>>("KxBase"),
        F<KxMultiGrid<float>>("KxFloatMultiGrid"), F<KxMultiGrid<float>>("KxFloatMultiGridData"),
        F<KxMultiGrid<float>>("KxGridBase"),  F<KxMultiGrid<float>>("KxBase")};
    out.insert(out.end(), gridReaders.begin(), gridReaders.end());
  }
  const std::vector<Functor> rest = {F<KxBitVector>("KxBitVector"),
                                     F<KxBase>("KxBaseKxBitVector"),
                                     F<KxChem::KxSubSearchScreen>("KxSubSearchScreen"),
                                     F<KxBase>("KxBaseKxSubSearchScreen"),
                                     F<KxAnnotation>("KxAnnotation"),
                                     F<KxAnnotation>("KxBasePOD"),
                                     F<KxBase>("KxBaseKxAnnotation")};
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

// The writers; mcmol is the multi-conformer record's tag.
std::vector<Functor> ExpectedWriters(bool molecules, const char* mcmol) {
  std::vector<Functor> out;
  if (molecules) out.push_back(F<KxBase>("KxBase"));
  out.push_back(F<KxContainer>("KxContainer"));
  out.push_back(F<KxHeader>("KxHeader"));
  if (molecules) {
    const std::vector<Functor> mols = {F<KxMolBase>("KxMolBase"),
                                       F<KxMCMolBase>(mcmol),
                                       F<KxChem::KxQMolBase>("KxQMolBase"),
                                       F<KxChem::KxExprBase>("KxExprBase"),
                                       F<KxGrid<int>>("KxIntGrid"),
                                       F<KxMultiGrid<int>>("KxIntMultiGrid"),
                                       F<KxGrid<float>>("KxFloatGrid"),
                                       F<KxMultiGrid<float>>("KxFloatMultiGrid"),
                                       F<KxFixedMultiGrid<float>>("KxFloatMultiGrid")};
    out.insert(out.end(), mols.begin(), mols.end());
  }
  const std::vector<Functor> rest = {F<KxBitVector>("KxBitVector"), F<KxChem::KxSubSearchScreen>("KxSubSearchScreen"),
                                     F<KxAnnotation>("KxAnnotation")};
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

const std::vector<Functor> kTypedWriters = {
    F<KxChem::KxGraphMol>("KxBaseKxGraphMol"), F<KxChem::KxMol>("KxBaseKxMol"),
    F<KxContainer>("KxBaseKxContainer"),       F<KxHeader>("KxBaseKxHeader"),
    F<KxBitVector>("KxBaseKxBitVector"),       F<KxChem::KxSubSearchScreen>("KxBaseKxSubSearchScreen"),
    F<KxAnnotation>("KxBaseKxAnnotation")};

TEST(HandlerDefaults, RegistrationOrderOfEachSetup) {
  struct Case {
    const char* what;
    bool compress, zstd;
    const char* mcmol;
  };
  for (const Case& c : {Case{"plain", false, false, "KxMCMolBase"}, Case{"gzip", true, false, "zKxMCMolBase"},
                        Case{"zstd", true, true, "zstdKxMCMolBase"}}) {
    SCOPED_TRACE(c.what);
    KxBinaryIOHandler handler;
    EXPECT_TRUE(handler.SetupDefaults(c.compress, c.zstd));
    const std::vector<Functor> readers = Listed(handler.GetReaders());
    EXPECT_EQ(readers.size(), 87u);
    EXPECT_EQ(readers, ExpectedReaders(true, true));
    const std::vector<Functor> writers = Listed(handler.GetWriters());
    EXPECT_EQ(writers.size(), 15u);
    EXPECT_EQ(writers, ExpectedWriters(true, c.mcmol));
    EXPECT_EQ(Listed(handler.GetTypedWriters()), kTypedWriters);
  }
}

TEST(HandlerDefaults, EmptyMasksRegisterNoMoleculeGridOrGenericDataFunctors) {
  KxBinaryIOHandler handler;
  EXPECT_TRUE(handler.RegisterDefaults("0", "0"));
  EXPECT_EQ(Listed(handler.GetReaders()), ExpectedReaders(false, false));
  EXPECT_EQ(Listed(handler.GetWriters()), ExpectedWriters(false, ""));
  EXPECT_EQ(Listed(handler.GetTypedWriters()), kTypedWriters);
}

TEST(HandlerDefaults, TheDefaultInitializersHoldTheStandardSet) {
  KxBinaryIOHandler handler;
  KxBinaryIOHandler::RunDefaultInitializers(handler);
  EXPECT_NE(handler.FindReader("KxMolBase", KxTypeId<KxMolBase>()), nullptr);
  const KxWriteFxnBase* mcmol = handler.FindWriter(KxTypeId<KxMCMolBase>());
  ASSERT_NE(mcmol, nullptr);
  EXPECT_STREQ(mcmol->GetTag(), "KxMCMolBase");
}

}  // namespace handler_defaults_test
}  // namespace KxSystem
