/*
 * Exercises Cartesian conformers bound to a multi-conformer molecule: storage growth, conversion
 * between precisions, titles, copying, torsions and transforms. Atoms are added to the molecule,
 * and the conformer is then read to see that its coordinates followed. The expected values pin
 * rules such as the capacity formula, the warning texts and the unchanged coordinates after a
 * refused torsion. The tests in the ConfPrecision suite run once for each of four storage types.
 */
#include "chem/model/conf_tmplt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/mcmol_tmplt.h"

using namespace KxChem;
using KxPlatform::KxHalfFloat;

namespace conf_tmplt_test {

// Butane C1-C2-C3-C4 with a hydrogen on C4, placed so the torsion is neither 0 nor pi.
template <class Mol>
std::vector<KxAtomBase*> Butane(Mol& mol) {
  const double xyz[5][3] = {{-1, 1.2, 0.3}, {0, 0, 0}, {1.5, 0, 0}, {2.4, 1.1, 0.6}, {3.2, 1.0, 1.4}};
  std::vector<KxAtomBase*> a;
  for (int i = 0; i < 4; ++i) a.push_back(mol.NewAtom(6));
  a.push_back(mol.NewAtom(1));
  for (int i = 0; i < 3; ++i) mol.NewBond(a[i], a[i + 1], 1);
  mol.NewBond(a[3], a[4], 1);
  for (int i = 0; i < 5; ++i) mol.SetAtomCoords(a[i], xyz[i]);
  return a;
}

template <class T>
class ConfPrecision : public testing::Test {};
using Precisions = testing::Types<float, double, long double, KxHalfFloat>;
TYPED_TEST_SUITE(ConfPrecision, Precisions);

TEST(ConfCapacity, Rule) {
  // 63 and 64 straddle the change of rule: 63 + 32 = 95, while 64 + 64 / 2 = 96. At 100 the half
  // share gives 150.
  const std::pair<unsigned, unsigned> cases[] = {{0, 32}, {1, 33}, {63, 95}, {64, 96}, {100, 150}};
  for (auto [n, cap] : cases) {
    EXPECT_EQ(KxConfCapacity(n), cap) << n;
    KxMCMolOf<float> mol;
    for (unsigned i = 0; i < n; ++i) mol.NewAtom(6);
    // Built after the atoms, so it is sized once for all n; a conformer that grew along with them
    // would show a capacity from an earlier step.
    KxCartConf<float> conf(&mol);
    EXPECT_EQ(conf.GetCapacity(), cap) << n;
  }
}

TYPED_TEST(ConfPrecision, IdentityStorageKindAndNewAtomCoordinates) {
  using T = TypeParam;
  KxMCMolOf<T> mol;
  auto* conf = static_cast<KxCartConf<T>*>(mol.GetActive());
  EXPECT_TRUE(conf->IsA(KxCartConf<T>::KxClassId));
  EXPECT_TRUE(conf->IsA(KxConfBase::KxClassId));
  EXPECT_TRUE(conf->IsA(KxMolBase::KxClassId));
  // A conformer acts as a molecule but not as a multi-conformer one.
  EXPECT_FALSE(conf->IsA(KxMCMolBase::KxClassId));
  void* p = nullptr;
  const int kind = conf->GetCoordsPtr(p);
  const int expected = std::is_same_v<T, float> ? 1 : std::is_same_v<T, double> ? 2 : std::is_same_v<T, long double> ? 3 : 4;
  EXPECT_EQ(kind, expected);
  EXPECT_NE(p, nullptr);

  // 40 atoms outgrow the first 32 slots; a later NewAtom(unsigned) reads (0, 0, 0).
  KxDefaultMol src;
  KxAtomBase* srcAtom = src.NewAtom(7);
  // Half precision holds these values exactly, so the copy can be compared without a tolerance in
  // every type.
  const float at[3] = {1.5f, -2.25f, 3.0f};
  src.SetAtomCoords(srcAtom, at);
  std::vector<KxAtomBase*> atoms;
  for (int i = 0; i < 40; ++i) {
    atoms.push_back(mol.NewAtom(6));
    const double xyz[3] = {double(i), 0.5, -double(i)};
    mol.SetAtomCoords(atoms.back(), xyz);
  }
  // The 33rd atom is the only one that forces growth: it makes 33 + 32 = 65 slots, which also hold
  // the remaining atoms.
  EXPECT_EQ(conf->GetCapacity(), KxConfCapacity(33));
  KxAtomBase* copied = mol.NewAtom(*srcAtom);
  KxAtomBase* fresh = mol.NewAtom(6);
  double xyz[3];
  conf->GetAtomCoords(fresh, xyz);
  EXPECT_EQ(xyz[0], 0);
  EXPECT_EQ(xyz[1], 0);
  EXPECT_EQ(xyz[2], 0);
  conf->GetAtomCoords(copied, xyz);
  EXPECT_EQ(xyz[0], 1.5);
  EXPECT_EQ(xyz[1], -2.25);
  EXPECT_EQ(xyz[2], 3.0);
  conf->GetAtomCoords(atoms[39], xyz);
  EXPECT_EQ(xyz[0], 39);
  EXPECT_EQ(xyz[2], -39);
}

TEST(ConfConversions, DoubleToHalfRoundsDirectlyNotThroughFloat) {
  // Just below the half-way point between 1 and the next half: float rounding would land on the
  // half-way point and then round up.
  const double below = 1.0 + std::ldexp(1.0, -11) - std::ldexp(1.0, -40);
  EXPECT_EQ(KxHalfFloat(below).GetBits(), 0x3c01);  // what the two-step path gives
  EXPECT_EQ(KxHalfFromDouble(below).GetBits(), 0x3c00);
  // Ties go up here: 1 + 2^-11 gives 0x3c01, and 2^-25, half the smallest subnormal, gives 0x0001.
  // 65504 is the largest finite half, and 65520, the tie above it, becomes infinity (0x7c00).
  const std::pair<double, uint16_t> cases[] = {
      {1.0, 0x3c00},  {-2.5, 0xc100}, {1.0 + std::ldexp(1.0, -11), 0x3c01}, {65504, 0x7bff},
      {65520, 0x7c00}, {std::ldexp(1.0, -24), 0x0001}, {std::ldexp(1.0, -25), 0x0001}, {-0.0, 0x8000},
      {1.0 / 3.0, 0x3555}};
  for (auto [v, bits] : cases) EXPECT_EQ(KxHalfFromDouble(v).GetBits(), bits) << v;

  // The same rounding is checked through a molecule, to show that SetAtomCoords from double
  // converts without a float step.
  KxMCMolOf<KxHalfFloat> mol;
  KxAtomBase* a = mol.NewAtom(6);
  const double third[3] = {1.0 / 3.0, below, -1.0 / 3.0};
  mol.SetAtomCoords(a, third);
  const void* p;
  mol.GetActive()->GetCoordsPtr(p);
  const KxHalfFloat* h = static_cast<const KxHalfFloat*>(p);
  EXPECT_EQ(h[0].GetBits(), 0x3555);
  EXPECT_EQ(h[1].GetBits(), 0x3c00);
  EXPECT_EQ(h[2].GetBits(), 0xb555);
}

TEST(ConfConstruction, FromArrayIsThreeDimensionalEmptyIsNot) {
  KxMCMolOf<double> mol;
  auto a = Butane(mol);
  // One triple per atom index, 5 * 3 = 15 values.
  std::vector<float> xyz(3 * mol.GetMaxAtomIdx(), 2.5f);
  KxConfBase* conf = mol.NewConf(xyz.data());
  EXPECT_EQ(conf->GetDimension(), 3u);
  EXPECT_EQ(conf->GetEnergy(), 0.0);
  double out[3];
  conf->GetAtomCoords(a[4], out);
  EXPECT_EQ(out[2], 2.5);
  EXPECT_EQ(mol.NewConf()->GetDimension(), 0u);
}

TEST(ConfTitle, OwnTitleTruncationRemovalAndFallback) {
  KxMCMolOf<float> mol;
  mol.SetTitle("molecule");
  KxConfBase* conf = mol.GetActive();
  EXPECT_FALSE(conf->HasTitle());
  EXPECT_STREQ(conf->GetTitle(), "molecule");
  EXPECT_TRUE(conf->SetTitle(std::string(5000, 'x')));
  EXPECT_EQ(std::string(conf->GetTitle()), std::string(4091, 'x'));
  // The title is kept as ordinary tagged data, so it can also be found by the tag's name.
  EXPECT_TRUE(conf->HasData(KxSystem::KxGetTag("KxConfTitle")));
  EXPECT_TRUE(conf->SetTitle(""));
  EXPECT_FALSE(conf->HasTitle());
  EXPECT_STREQ(conf->GetTitle(), "molecule");
}

TEST(ConfClear, ClearsTheOwnersGraphToo) {
  KxMCMolOf<float> mol;
  Butane(mol);
  KxConfBase* conf = mol.GetActive();
  conf->SetEnergy(4.5);
  conf->SetTitle("c");
  // Clears the molecule the conformer belongs to, yet the conformer itself stays in it.
  conf->Clear();
  EXPECT_EQ(mol.NumAtoms(), 0u);
  EXPECT_EQ(mol.NumBonds(), 0u);
  EXPECT_EQ(conf->GetEnergy(), 0.0);
  EXPECT_FALSE(conf->HasTitle());
  EXPECT_EQ(mol.NumConfs(), 1u);
}

TEST(ConfCopy, FromMoleculeAndConformerChecksSizes) {
  KxMCMolOf<float> mol;
  auto a = Butane(mol);
  KxDefaultMol same;
  auto s = Butane(same);
  same.DeleteAtom(s[4]);  // equal GetMaxAtomIdx, one atom fewer
  KxConfBase* conf = mol.NewConf();
  // Warnings are written to stderr, so the call is captured to check its text.
  testing::internal::CaptureStderr();
  EXPECT_TRUE(conf->Copy(static_cast<const KxMolBase&>(same)));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Warning: Unequal number of atoms when copying conformer coordinates: 4 != 5"), std::string::npos)
      << err;
  float xyz[3];
  conf->GetAtomCoords(a[3], xyz);
  EXPECT_FLOAT_EQ(xyz[0], 2.4f);
  conf->GetAtomCoords(a[4], xyz);  // not reached by the shorter walk
  EXPECT_EQ(xyz[0], 0);

  KxDefaultMol small;
  small.NewAtom(6);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(conf->Copy(static_cast<const KxMolBase&>(small)));
  err = testing::internal::GetCapturedStderr();
  // The line break in the pattern tells this message from the conformer overload's, which goes on
  // with a comma.
  EXPECT_NE(err.find("Warning: Incompatible conformer size\n"), std::string::npos) << err;

  KxMCMolOf<float> other;
  other.NewAtom(6);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(conf->Copy(*other.GetActive()));
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Warning: Incompatible conformer size, cannot copy."), std::string::npos) << err;

  KxConfBase* first = mol.GetActive();
  first->SetEnergy(-3.5f);
  first->SetTitle("first");
  EXPECT_TRUE(conf->Copy(*first));
  EXPECT_EQ(conf->GetEnergy(), -3.5);
  EXPECT_STREQ(conf->GetTitle(), "first");
  // Between conformers the copy goes by index, so the slot the earlier walk missed is now filled.
  conf->GetAtomCoords(a[4], xyz);
  EXPECT_FLOAT_EQ(xyz[0], 3.2f);
}

TEST(ConfReorder, CapacityIsExactAfterSweepAndGrowsByTheRuleAgain) {
  KxMCMolOf<float> mol;
  auto a = Butane(mol);
  auto* conf = static_cast<KxCartConf<float>*>(mol.GetActive());
  mol.DeleteAtom(a[0]);
  ASSERT_TRUE(mol.Sweep());
  // Sweeping leaves exactly four slots and no headroom; the next atom makes 5 + 32 = 37.
  EXPECT_EQ(conf->GetCapacity(), 4u);
  mol.NewAtom(6);
  EXPECT_EQ(conf->GetCapacity(), KxConfCapacity(5));
}

TYPED_TEST(ConfPrecision, TorsionGetAndSet) {
  using T = TypeParam;
  const double tolerance = std::is_same_v<T, float> ? 1e-5 : std::is_same_v<T, KxHalfFloat> ? 2e-2 : 1e-9;
  KxMCMolOf<T> mol;
  auto a = Butane(mol);
  KxConfBase* conf = mol.GetActive();
  KxTorsion t{a[0], a[1], a[2], a[3], 0};
  const double measured = conf->GetTorsion(t);
  EXPECT_EQ(t.angle, measured);
  EXPECT_EQ(conf->GetTorsion(nullptr, a[1], a[2], a[3]), 3.4028234663852886e38);

  double before[2][3];
  conf->GetAtomCoords(a[0], before[0]);
  conf->GetAtomCoords(a[1], before[1]);
  ASSERT_TRUE(conf->SetTorsion(a[0], a[1], a[2], a[3], 1.0));
  EXPECT_NEAR(conf->GetTorsion(a[0], a[1], a[2], a[3]), 1.0, tolerance);
  double after[3];
  for (int i = 0; i < 2; ++i) {
    conf->GetAtomCoords(a[i], after);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(after[k], before[i][k]);
  }
  // Starts from the torsion just set to 1.0, so the angle is absolute and not added to the present
  // one.
  EXPECT_TRUE(conf->SetTorsion(KxTorsion{a[0], a[1], a[2], a[3], -2.0}));
  EXPECT_NEAR(conf->GetTorsion(a[0], a[1], a[2], a[3]), -2.0, tolerance);

  // Refusals leave every coordinate as it was.
  std::vector<double> kept(3 * mol.GetMaxAtomIdx()), now(kept.size());
  conf->GetCoords(kept.data());
  EXPECT_FALSE(conf->SetTorsion(a[0], a[1], a[3], a[4], 1.0));  // a[1] and a[3] are not bonded
  // The flag alone is enough for refusal, though the chain is still open here.
  a[1]->GetBond(a[2])->SetInRing(true);
  EXPECT_FALSE(conf->SetTorsion(a[0], a[1], a[2], a[3], 1.0));  // flagged ring bond
  // Cleared again so that the next refusal can only come from the ring itself.
  a[1]->GetBond(a[2])->SetInRing(false);
  mol.NewBond(a[0], a[4], 1);  // an unflagged ring
  EXPECT_FALSE(conf->SetTorsion(a[0], a[1], a[2], a[3], 1.0));
  conf->GetCoords(now.data());
  EXPECT_EQ(now, kept);
}

TEST(ConfTransform, AppliesInOrderThroughSinglePrecision) {
  struct Shift : KxTransBase {
    float dx;
    explicit Shift(float d) : dx(d) {}
    void Apply(float* xyz, unsigned count) const override {
      // Doubling before adding makes the result depend on the order: x = 1.5 gives (1.5 * 2 + 1) *
      // 2 + 0.5 = 8.5, while the reverse order would give 8.
      for (unsigned i = 0; i < count; ++i) xyz[3 * i] = xyz[3 * i] * 2 + dx;
    }
  };
  KxMCMolOf<double> mol;
  auto a = Butane(mol);
  KxTrans trans;
  trans.Add(new Shift(1));
  trans.Add(new Shift(0.5f));
  KxConfBase* moved = mol.NewConf(mol.GetActive(), trans);
  double xyz[3];
  moved->GetAtomCoords(a[2], xyz);
  EXPECT_EQ(xyz[0], (1.5 * 2 + 1) * 2 + 0.5);
  EXPECT_TRUE(mol.GetActive()->GetTrans().IsEmpty());
  // Shift changes only x; y differs from the double 1.2 just because it went through float.
  moved->GetAtomCoords(a[0], xyz);  // passed through float
  EXPECT_EQ(xyz[1], double(1.2f));
}

}  // namespace conf_tmplt_test
