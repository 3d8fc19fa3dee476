// Class ids and IsA of every grid class against the hashes of their type texts.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "grid/gaussian.h"
#include "grid/gaussian_container_base.h"
#include "grid/grid.h"
#include "grid/multi_grid.h"
#include "grid/scalar_grid.h"
#include "grid/skew_grid.h"

using namespace KxSystem;

namespace {

// FNV-1a, 64 bits, written out here so that the ids do not come from the code under test.
std::uint64_t Fnv(const std::string& text) {
  // The offset basis of the 64-bit hash, returned unchanged for an empty text. The multiplication
  // below is meant to wrap modulo 2^64, which unsigned arithmetic guarantees.
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) {
    // The byte goes in before the multiplication; the opposite order is plain FNV-1 and gives
    // other ids. Reading the text as unsigned char keeps bytes above 127 from being sign-extended
    // into the upper bits.
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Adds the prefix that the type texts carry: "KxGrid<float>" is hashed as "class
// KxSystem::KxGrid<float>", the same text as kGrid in KxGridClassTexts<float>.
std::uint64_t Id(const std::string& name) { return Fnv("class KxSystem::" + name); }

}  // namespace

TEST(GridClassIds, IdsAndIsA) {
  // Each object below is asked about every one of these names, so a class that wrongly accepts an
  // unrelated id fails as surely as one that denies a base. A new grid class needs its name here
  // as well as a case of its own.
  const std::vector<std::string> all = {"KxBase",
                                        "KxGridAbstractBase",
                                        "KxGridBase",
                                        "KxFixedGrid<float>",
                                        "KxFixedGrid<int>",
                                        "KxGrid<float>",
                                        "KxGrid<int>",
                                        "KxFixedMultiGrid<float>",
                                        "KxFixedMultiGrid<int>",
                                        "KxMultiGrid<float>",
                                        "KxMultiGrid<int>",
                                        "KxScalarGrid",
                                        "KxSkewGrid",
                                        "KxVellGrid",
                                        "KxGaussianBase",
                                        "KxGaussian",
                                        "KxGaussianContainerBase"};
  // The fixed grids below are built on pointers to these two variables, which are declared before
  // cases so that they outlive it.
  float fvalue = 0;
  int ivalue = 0;
  // Also declared before cases, which holds pointers obtained from their GetGrid(0). Those
  // pointers get a deleter that does nothing, because the shared_ptr must not delete a view it
  // does not own.
  KxMultiGrid<float> fmulti;
  KxMultiGrid<int> imulti;
  // The object, its own class name, and the bases it must accept. The own name is not repeated in
  // accepted; the loop adds it.
  struct Case {
    std::shared_ptr<KxBase> object;
    std::string own;
    std::vector<std::string> accepted;
  };
  const std::vector<Case> cases = {
      {std::make_shared<KxGridBase>(), "KxGridBase", {"KxGridAbstractBase", "KxBase"}},
      {std::make_shared<KxFixedGrid<float>>(1, 1, 1, 0, 0, 0, 1, "", &fvalue), "KxFixedGrid<float>",
       {"KxGridBase", "KxGridAbstractBase", "KxBase"}},
      {std::make_shared<KxFixedGrid<int>>(1, 1, 1, 0, 0, 0, 1, "", &ivalue), "KxFixedGrid<int>",
       {"KxGridBase", "KxGridAbstractBase", "KxBase"}},
      // A set view answers as the fixed grid it is made from.
      {std::shared_ptr<KxBase>(fmulti.GetGrid(0), [](KxBase*) {}), "KxFixedGrid<float>",
       {"KxGridBase", "KxGridAbstractBase", "KxBase"}},
      {std::shared_ptr<KxBase>(imulti.GetGrid(0), [](KxBase*) {}), "KxFixedGrid<int>",
       {"KxGridBase", "KxGridAbstractBase", "KxBase"}},
      {std::make_shared<KxGrid<float>>(), "KxGrid<float>",
       {"KxFixedGrid<float>", "KxGridBase", "KxGridAbstractBase", "KxBase"}},
      {std::make_shared<KxGrid<int>>(), "KxGrid<int>", {"KxFixedGrid<int>", "KxGridBase", "KxGridAbstractBase", "KxBase"}},
      {std::make_shared<KxFixedMultiGrid<float>>(), "KxFixedMultiGrid<float>",
       {"KxGridBase", "KxGridAbstractBase", "KxBase"}},
      {std::make_shared<KxFixedMultiGrid<int>>(), "KxFixedMultiGrid<int>", {"KxGridBase", "KxGridAbstractBase", "KxBase"}},
      {std::make_shared<KxMultiGrid<float>>(), "KxMultiGrid<float>",
       {"KxFixedMultiGrid<float>", "KxGridBase", "KxGridAbstractBase", "KxBase"}},
      {std::make_shared<KxMultiGrid<int>>(), "KxMultiGrid<int>",
       {"KxFixedMultiGrid<int>", "KxGridBase", "KxGridAbstractBase", "KxBase"}},
      {std::make_shared<KxScalarGrid>(), "KxScalarGrid",
       {"KxGrid<float>", "KxFixedGrid<float>", "KxGridBase", "KxGridAbstractBase", "KxBase"}},
      {std::make_shared<KxSkewGrid>(), "KxSkewGrid", {"KxGridAbstractBase", "KxBase"}},
      // A Vell grid does not answer as a KxGridAbstractBase.
      {std::make_shared<KxVellGrid>(), "KxVellGrid", {"KxBase"}},
      {std::make_shared<KxGaussian>(), "KxGaussian", {"KxGaussianBase", "KxBase"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.object->GetClassId(), Id(c.own)) << c.own;
    // Copies through the KxBase pointer. A class that left CreateCopy to its base would return an
    // object of the base class, and the id check below would show it. The caller owns the copy,
    // hence the unique_ptr.
    std::unique_ptr<KxBase> copy(c.object->CreateCopy());
    EXPECT_EQ(copy->GetClassId(), Id(c.own)) << c.own;
    for (const std::string& name : all) {
      // True for the object's own name or a listed base, otherwise false. KxGrid<int>, for
      // example, must accept KxFixedGrid<int> but deny KxFixedGrid<float>.
      bool expected = name == c.own;
      for (const std::string& base : c.accepted) expected = expected || name == base;
      EXPECT_EQ(c.object->IsA(Id(name)), expected) << c.own << " IsA " << name;
    }
  }
  // These three classes have no object of their own in cases, so their ids are read from the
  // static member instead.
  EXPECT_EQ(KxGaussianContainerBase::KxClassId, Id("KxGaussianContainerBase"));
  EXPECT_EQ(KxGaussianBase::KxClassId, Id("KxGaussianBase"));
  EXPECT_EQ(KxGridAbstractBase::KxClassId, Id("KxGridAbstractBase"));
  // A grid held as generic data carries its class id as its type id.
  KxGridBase holder;
  // Stored under the full grid type, so the entry must report the id of KxMultiGrid<int> and not
  // that of a base such as KxFixedMultiGrid<int>.
  holder.AddData<KxMultiGrid<int>>("ints", imulti);
  EXPECT_EQ(holder.FindEntry(KxGetTag("ints"))->GetType(), Id("KxMultiGrid<int>"));
}
