/*
 * Tests the rotor offset data of a molecule from the reference coordinates to the rotors and
 * conformer torsions. Small molecules are built by hand, data are attached under the tag ids, and
 * results are compared with directly computed values, exactly where no arithmetic intervenes and
 * within 1e-12 after rotations. Warnings are part of the checked behaviour and are compared as
 * full text. The helpers at the top build chains, list bonds and capture stderr for the tests
 * below.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "chem/model/mcmol_tmplt.h"
#include "kxb/conf_torsion.h"
#include "kxb/ref_coords_converter.h"
#include "kxb/rotor.h"
#include "kxb/rotor_offset_tags.h"
#include "kxb/strip_rotor_data.h"
#include "platform/half_float.h"
#include "system/base_data.h"
#include "system/tag_registry.h"

namespace KxSystem {
namespace rotor_offset_test {

using KxChem::KxAtomBase;
using KxChem::KxBondBase;
using KxChem::KxMCMolBase;
using KxPlatform::KxHalfFloat;
using Mol = KxChem::KxMCMolOf<double>;
using Rotor = std::pair<unsigned, unsigned>;

// Runs f with stderr redirected and returns what was printed. An empty result shows that f gave no
// warning; callers that ignore the result just keep expected warnings out of the test output.
std::string Captured(const std::function<void()>& f) {
  testing::internal::CaptureStderr();
  f();
  return testing::internal::GetCapturedStderr();
}

// Joins n new atoms in a row, so bond i - 1 links atoms i - 1 and i: Chain(mol, 4) makes 0-1, 1-2
// and 2-3. With n = 0 the molecule stays without atoms, which one converter case needs.
std::vector<KxAtomBase*> Chain(KxMCMolBase& mol, unsigned n) {
  std::vector<KxAtomBase*> atoms;
  for (unsigned i = 0; i < n; ++i) {
    atoms.push_back(mol.NewAtom(6));
    if (i) mol.NewBond(atoms[i - 1], atoms[i], 1);
  }
  return atoms;
}

// Lists the bonds in the molecule's own iteration order, the order KxGetRotors follows, so a test
// can pick a bond by position.
std::vector<KxBondBase*> Bonds(const KxMCMolBase& mol) {
  std::vector<KxBondBase*> out;
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) out.push_back(*it);
  return out;
}

// Adds count values, about 0.1, 0.35, 0.6 and so on, as a reference entry. The count is not tied
// to the number of atoms, so callers can make arrays that do not fit, and a second call adds
// another entry beside the first.
template <typename T>
void AddRefs(KxMCMolBase& mol, unsigned count) {
  std::vector<T> values(count);
  for (unsigned i = 0; i < count; ++i) values[i] = T(0.25f * float(i) + 0.1f);
  mol.AddData<T>(KxGetRotorCartTag(), values.data(), count);
}

TEST(KxMakeRotorOffsetConverter, RefusesAllButOneWellSizedArrayWithOneWarning) {
  const std::string w = "Warning: ";
  struct Case {
    const char* name;
    unsigned atoms;
    std::function<void(KxMCMolBase&)> setup;
    std::string warning;
  };
  // With 10 atoms a reference takes 30 values, so 60 make two references while 59 and 61 leave a
  // remainder. Without atoms 3M is 0, so that case has to be caught before the count is divided.
  // Comparing the whole text also proves that a single warning is given.
  const Case cases[] = {
      {"no entry", 10, [](KxMCMolBase&) {}, w + "No reference coordinates for rotor offset compression.\n"},
      {"two entries", 10,
       [](KxMCMolBase& m) { AddRefs<float>(m, 60), AddRefs<float>(m, 60); },
       w + "Multiple sets of reference coordinates for rotor offset compression.\n"},
      {"int array", 10,
       [](KxMCMolBase& m) {
         std::vector<int> v(60);
         m.AddData<int>(KxGetRotorCartTag(), v.data(), 60);
       },
       w + "Reference coordinates are the improper type for rotor offset compression.\n"},
      {"no atoms", 0, [](KxMCMolBase& m) { AddRefs<float>(m, 60); },
       w + "No atoms found for rotor offset compressed molecule, something is very broken.\n"},
      {"59 values", 10, [](KxMCMolBase& m) { AddRefs<double>(m, 59); },
       w + "Incorrect number of reference coordinates (59), a rotor offset compressed molecule "
           "was probably improperly altered.\n"},
      {"61 values", 10, [](KxMCMolBase& m) { AddRefs<KxHalfFloat>(m, 61); },
       w + "Incorrect number of reference coordinates (61), a rotor offset compressed molecule "
           "was probably improperly altered.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mol mol;
    Chain(mol, c.atoms);
    c.setup(mol);
    KxRefCoordsHolder holder;
    EXPECT_EQ(Captured([&] { holder = KxMakeRotorOffsetConverter(mol); }), c.warning);
    EXPECT_FALSE(KxIsValidConvertor(holder));
    EXPECT_EQ(holder.converter, nullptr);
  }
  Mol mol;
  Chain(mol, 10);
  EXPECT_FALSE(KxHasRotorCartData(mol));
  AddRefs<float>(mol, 60);
  EXPECT_TRUE(KxHasRotorCartData(mol));
  KxRefCoordsHolder holder;
  EXPECT_EQ(Captured([&] { holder = KxMakeRotorOffsetConverter(mol); }), "");
  ASSERT_TRUE(KxIsValidConvertor(holder));
  // Compares pointers: the holder refers to the molecule's own entry, not to a copy.
  EXPECT_EQ(holder.entry, mol.FindEntry(KxGetRotorCartTag()));
  EXPECT_EQ(holder.converter->NumRefConfs(), 2u);
  EXPECT_EQ(holder.converter->GetStorageType(), 1u);
}

// Every read form of a converter over source values of type T gives the values converted the
// way a direct conversion does.
template <typename T>
void CheckReadForms(unsigned storageType) {
  SCOPED_TRACE(storageType);
  Mol mol;
  Chain(mol, 3);  // M = 3, two references of 9 values
  const double source[18] = {0.1, -1.7, 2.3333, 4, 5.5, -6.25, 7.1, 8.9, 9.01,
                             10.5, 11.2, -12.3, 13.37, 14, 15.55, 16.6, 17.7, 1e-3};
  T values[18];
  // The source is converted to T once, here, and expected values start from these stored numbers,
  // so every comparison below can be exact.
  for (int i = 0; i < 18; ++i) values[i] = T(source[i]);
  mol.AddData<T>(KxGetRotorCartTag(), values, 18);
  KxRefCoordsHolder holder = KxMakeRotorOffsetConverter(mol);
  ASSERT_TRUE(KxIsValidConvertor(holder));
  const KxBaseDataConvertorBase& conv = *holder.converter;
  EXPECT_EQ(conv.GetStorageType(), storageType);
  ASSERT_EQ(conv.NumRefConfs(), 2u);

  // A half goes to double by way of float; both steps are exact.
  auto toDouble = [](T v) {
    if constexpr (std::is_same_v<T, KxHalfFloat>) return double(float(v));
    else return double(v);
  };
  auto toFloat = [](T v) { return static_cast<float>(v); };
  auto toHalf = [](T v) { return KxHalfFloat(v).GetBits(); };

  double d[9];
  float f[9];
  KxHalfFloat h[9];
  // Conformer 1 starts at value 9, since 3M = 9, so a read that ignored the index would return the
  // wrong numbers.
  ASSERT_TRUE(conv.GetRefConf(d, 1));
  ASSERT_TRUE(conv.GetRefConf(f, 1));
  ASSERT_TRUE(conv.GetRefConf(h, 1));
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(d[i], toDouble(values[9 + i]));
    EXPECT_EQ(f[i], toFloat(values[9 + i]));
    EXPECT_EQ(h[i].GetBits(), toHalf(values[9 + i]));
  }

  std::vector<double> ad;
  std::vector<float> af;
  std::vector<KxHalfFloat> ah;
  // Output follows the order asked for, not the atom index. For r = 1, j = 0, c = 0 the value at 6
  // must be values[(3 + 2) * 3] = values[15], made from 16.6.
  const std::vector<unsigned> atoms{2, 0};
  ASSERT_TRUE(conv.GetRefAtomCoords(ad, atoms));
  ASSERT_TRUE(conv.GetRefAtomCoords(af, atoms));
  ASSERT_TRUE(conv.GetRefAtomCoords(ah, atoms));
  ASSERT_EQ(af.size(), 12u);
  ASSERT_EQ(ah.size(), 12u);
  ASSERT_EQ(ad.size(), 12u);
  for (unsigned r = 0; r < 2; ++r)
    for (unsigned j = 0; j < 2; ++j)
      for (unsigned c = 0; c < 3; ++c) {
        const T& v = values[(r * 3 + atoms[j]) * 3 + c];
        EXPECT_EQ(af[(r * 2 + j) * 3 + c], toFloat(v));
        EXPECT_EQ(ah[(r * 2 + j) * 3 + c].GetBits(), toHalf(v));
        EXPECT_EQ(ad[(r * 2 + j) * 3 + c], toDouble(v));
      }
  EXPECT_FALSE(conv.GetRefAtomCoords(ad, {3}));  // at M

  // The vectors still hold 12 values from the atom reads; the sizes and values below show that the
  // old content is replaced, not appended to.
  ASSERT_TRUE(conv.GetRefCoords(ad));
  ASSERT_TRUE(conv.GetRefCoords(af));
  ASSERT_TRUE(conv.GetRefCoords(ah));
  ASSERT_EQ(ad.size(), 18u);
  for (int i = 0; i < 18; ++i) {
    EXPECT_EQ(af[i], toFloat(values[i]));
    EXPECT_EQ(ah[i].GetBits(), toHalf(values[i]));
    EXPECT_EQ(ad[i], toDouble(values[i]));
  }

  // Conformer 2 is the first one past the end. The source has no 42, so a stray write into the
  // buffer would show.
  double untouched[9] = {42, 42, 42, 42, 42, 42, 42, 42, 42};
  EXPECT_EQ(Captured([&] { EXPECT_FALSE(conv.GetRefConf(untouched, 2)); }),
            "Warning: Attempting to read a reference conformer that doesn't exist\n");
  for (double v : untouched) EXPECT_EQ(v, 42);
  // M is read at every call: a fourth atom leaves 18 values too few for one reference.
  mol.NewAtom(8);
  // With M = 4 a reference takes 12 values, and 18 / 12 rounds down to 1. The converter made
  // earlier notices the new atom because it keeps a pointer to the molecule, not a stored M.
  EXPECT_EQ(conv.NumRefConfs(), 1u);
}

TEST(KxBaseDataConverter, ReadsEachPrecisionInEveryForm) {
  CheckReadForms<float>(1);
  CheckReadForms<double>(2);
  CheckReadForms<KxHalfFloat>(4);
  // Half to double is exact; double to half rounds.
  Mol mol;
  Chain(mol, 1);
  // A value such as 0.1 is already rounded on becoming a half, so the doubles must match the
  // rounded halves and not the literals.
  const KxHalfFloat half[3] = {KxHalfFloat(0.1f), KxHalfFloat(-3.3f), KxHalfFloat(1000.7f)};
  mol.AddData<KxHalfFloat>(KxGetRotorCartTag(), half, 3);
  KxRefCoordsHolder holder = KxMakeRotorOffsetConverter(mol);
  double d[3];
  ASSERT_TRUE(holder.converter->GetRefConf(d, 0));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(d[i], double(float(half[i])));
}

TEST(KxStoreRotorDataAs, ConvertsTheReferencesForWriting) {
  Mol mol;
  Chain(mol, 2);
  EXPECT_EQ(KxRotorStorageKind(mol), 0);
  // Two atoms take 6 values, one whole reference. 65504 is the largest finite value of the IEEE
  // half format, so it still fits after the conversion.
  const double refs[6] = {0.1, 1.0 / 3, -2.5, 1e-5, 7.75, 65504};
  mol.AddData<double>(KxGetRotorCartTag(), refs, 6);
  EXPECT_EQ(KxRotorStorageKind(mol), 2);
  ASSERT_TRUE(KxStoreRotorDataAs(mol, 4));
  EXPECT_EQ(KxRotorStorageKind(mol), 4);
  const KxHalfFloat* half = mol.GetData<KxHalfFloat*>(KxGetRotorCartTag());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(half[i].GetBits(), KxHalfFloat(refs[i]).GetBits());
  ASSERT_TRUE(KxStoreRotorDataAs(mol, 1));
  EXPECT_EQ(KxRotorStorageKind(mol), 1);
  // These floats come from the halves stored just before, not from the first doubles. -2.5 is
  // exact in each of the formats and so survives both conversions.
  EXPECT_EQ(mol.GetData<float*>(KxGetRotorCartTag())[2], -2.5f);

  mol.NewAtom(6);  // 6 values no longer fit 3 atoms
  // Three atoms need 9 values per reference, so no converter can be made over 6. The kind is then
  // -1, distinct from the 0 given when there is no entry at all.
  Captured([&] {
    EXPECT_EQ(KxRotorStorageKind(mol), -1);
    EXPECT_FALSE(KxStoreRotorDataAs(mol, 2));
  });
  EXPECT_EQ(mol.GetData<float*>(KxGetRotorCartTag())[2], -2.5f);  // left as it was
}

// Signed dihedral of atoms a, b, d, e in radians, from the three bond vectors along the path.
// Scaling the sine term by the length of b2 gives it the same factor as the cosine term, so atan2
// needs no normalized vectors. The result lies in [-pi, pi], so differences between two dihedrals
// can be off by a full turn.
double Dihedral(const double* c, unsigned a, unsigned b, unsigned d, unsigned e) {
  auto sub = [&](unsigned i, unsigned j, double* out) {
    for (int k = 0; k < 3; ++k) out[k] = c[3 * i + k] - c[3 * j + k];
  };
  auto cross = [](const double* u, const double* v, double* out) {
    out[0] = u[1] * v[2] - u[2] * v[1];
    out[1] = u[2] * v[0] - u[0] * v[2];
    out[2] = u[0] * v[1] - u[1] * v[0];
  };
  auto dot = [](const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
  double b1[3], b2[3], b3[3], n1[3], n2[3];
  sub(b, a, b1), sub(d, b, b2), sub(e, d, b3);
  cross(b1, b2, n1), cross(b2, b3, n2);
  return std::atan2(std::sqrt(dot(b2, b2)) * dot(b1, n2), dot(n1, n2));  // IUPAC sign
}

// A branched chain 0-1-2-3 with 4 on atom 2 and 5 on atom 0; the rotor turns 2, 3 and 4
// about 1 -> 2.
struct RotorFixture {
  // Creation order fixes the atom indices that coords relies on, atom i having its x at coords[3 *
  // i]. The bonds come in the order 0-1, 1-2, 2-3, 2-4, 0-5, so Bonds()[1] is the bond 1-2.
  RotorFixture() {
    atoms = Chain(mol, 4);
    atoms.push_back(mol.NewAtom(8));
    mol.NewBond(atoms[2], atoms[4], 1);
    atoms.push_back(mol.NewAtom(8));
    mol.NewBond(atoms[0], atoms[5], 1);
  }
  Mol mol;
  std::vector<KxAtomBase*> atoms;
  double coords[18] = {0, 0, 0, 1.5, 0, 0, 2.1, 1.3, 0.2, 3.5, 1.4, 0.9, 1.6, 2.2, -0.8, -0.5, -0.9, 0.4};
};

TEST(KxRotor, TurnsTheMovingSideRightHandedAboutAnchorToMoving) {
  RotorFixture f;
  Bonds(f.mol)[1]->SetData<Rotor>(KxGetRotorTag(), {1, 2});
  std::vector<KxRotor> rotors;
  ASSERT_EQ(KxGetRotors(rotors, f.mol), 1u);
  const KxRotor& rotor = rotors[0];
  EXPECT_EQ(rotor.anchor, 1u);
  EXPECT_EQ(rotor.moving, 2u);
  std::vector<unsigned> moving(rotor.movingAtoms.begin(), rotor.movingAtoms.end());
  std::sort(moving.begin(), moving.end());
  EXPECT_EQ(moving, (std::vector<unsigned>{2, 3, 4}));

  // The bytes must stay identical, which a rotation actually computed for angle 0 might not
  // achieve: subtracting the pivot and adding it back can change the last digits.
  for (double angle : {0.0, std::numeric_limits<double>::quiet_NaN()}) {
    double c[18];
    std::memcpy(c, f.coords, sizeof c);
    rotor.Apply(c, angle);
    EXPECT_EQ(std::memcmp(c, f.coords, sizeof c), 0);
  }
  double c[18];
  std::memcpy(c, f.coords, sizeof c);
  const double before = Dihedral(c, 0, 1, 2, 3), before4 = Dihedral(c, 5, 0, 1, 2);
  rotor.Apply(c, M_PI / 2);
  // remainder folds the difference into [-pi, pi]: a growth of pi/2 that crosses the end of the
  // atan2 range shows up as -3 pi/2 and would otherwise fail.
  EXPECT_NEAR(std::remainder(Dihedral(c, 0, 1, 2, 3) - before - M_PI / 2, 2 * M_PI), 0, 1e-12);
  EXPECT_NEAR(Dihedral(c, 5, 0, 1, 2), before4, 1e-12);  // the anchor side stays
  // The first six values are atoms 0 and 1, which are never written, so they must match exactly.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(c[i], f.coords[i]);
  // Together with the first quarter this makes a full turn; the tolerance covers the rounding of
  // two rotations.
  rotor.Apply(c, 3 * M_PI / 2);
  for (int i = 0; i < 18; ++i) EXPECT_NEAR(c[i], f.coords[i], 1e-12);
}

TEST(KxGetRotors, FollowsBondOrderAndFlagsMarksOffTheirBond) {
  RotorFixture f;
  const std::vector<KxBondBase*> bonds = Bonds(f.mol);
  bonds[2]->SetData<Rotor>(KxGetRotorTag(), {3, 2});  // anchor 3: only atom 2's side moves
  // Marked after bond 2, yet it must come first in the list, because bond order counts and not the
  // order of marking.
  bonds[0]->SetData<Rotor>(KxGetRotorTag(), {0, 1});
  std::vector<KxRotor> rotors;
  // Starts out false, so the true expected below has to come from the call itself.
  bool valid = false;
  ASSERT_EQ(KxGetRotors(rotors, f.mol, &valid), 2u);
  EXPECT_TRUE(valid);
  EXPECT_EQ(rotors[0].anchor, 0u);
  EXPECT_EQ(rotors[1].anchor, 3u);
  EXPECT_EQ(rotors[1].moving, 2u);
  std::vector<unsigned> moving(rotors[1].movingAtoms.begin(), rotors[1].movingAtoms.end());
  std::sort(moving.begin(), moving.end());
  EXPECT_EQ(moving, (std::vector<unsigned>{0, 1, 2, 4, 5}));

  // Bond 1 joins atoms 1 and 2, so {0, 3} names neither of them. Its rotor still takes the middle
  // place, with no atoms to move.
  bonds[1]->SetData<Rotor>(KxGetRotorTag(), {0, 3});
  // KxGetRotors appends and returns the size of the whole vector; without clearing, the result
  // would be 5 and not 3.
  rotors.clear();
  EXPECT_EQ(KxGetRotors(rotors, f.mol, &valid), 3u);
  EXPECT_FALSE(valid);
  EXPECT_TRUE(rotors[1].movingAtoms.empty());
}

TEST(KxRotorOffsetData, TorsionsAreStoredByTypeAndStrippedWhole) {
  RotorFixture f;
  AddRefs<float>(f.mol, 18);
  Bonds(f.mol)[1]->SetData<Rotor>(KxGetRotorTag(), {1, 2});
  const KxHalfFloat half[2] = {KxHalfFloat(0.5f), KxHalfFloat(-1.25f)};
  for (int i = 0; i < 2; ++i) {
    KxChem::KxConfBase* conf = f.mol.NewConf(f.coords);
    EXPECT_TRUE(KxSetConfTorsionData(*conf, KxGetConfTorsionTag(), KxConfTorsion(1, 2, half)));
    // For i = 0 this differs from the torsion set just before, so the value read back shows that
    // the second call replaced the first. 0.5 and -1.25 are exact as halves, so a torsion built
    // from doubles compares equal.
    EXPECT_TRUE(KxSetConfTorsionData(*conf, KxGetConfTorsionTag(), KxConfTorsion(i, 2, half)));
    EXPECT_EQ(conf->GetData<KxConfTorsion>(KxGetConfTorsionTag()),
              KxConfTorsion(i, 2, std::vector<double>{0.5, -1.25}.data()));
  }
  KxChem::KxConfBase* other = f.mol.NewConf(f.coords);
  // An int already sits under the torsion tag. The setter has to refuse with a warning and leave
  // the 3 in place.
  other->SetData<int>(KxGetConfTorsionTag(), 3);
  EXPECT_EQ(Captured([&] {
              EXPECT_FALSE(KxSetConfTorsionData(*other, KxGetConfTorsionTag(), KxConfTorsion()));
            }),
            "Warning: data type mismatch found when using generic data\n");
  EXPECT_EQ(other->GetData<int>(KxGetConfTorsionTag()), 3);

  const unsigned confs = f.mol.NumConfs();
  EXPECT_TRUE(KxStripRotorData(f.mol));
  EXPECT_FALSE(KxHasRotorCartData(f.mol));
  // Stripping goes by tag and not by type, so the int on the last conformer must be gone as well,
  // while the conformers themselves remain.
  for (KxIter<KxChem::KxConfBase> it(f.mol.GetConfs()); it; ++it)
    EXPECT_FALSE(it->HasData(KxGetConfTorsionTag()));
  for (KxBondBase* bond : Bonds(f.mol)) EXPECT_FALSE(bond->HasData(KxGetRotorTag()));
  EXPECT_EQ(f.mol.NumConfs(), confs);
}

TEST(KxRotorOffsetTags, NamesAndIdsAreStable) {
  EXPECT_STREQ(KxGetRotorTagName(), "__rotorTag__");
  EXPECT_STREQ(KxGetTagName(KxGetRotorTag()), "__rotorTag__");
  EXPECT_STREQ(KxGetTagName(KxGetConfTorsionTag()), "KxConfTorsion");
  EXPECT_STREQ(KxGetTagName(KxGetRotorCartTag()), "KxMCMolRotorCart");
  // Looking the name up again must give the id that the accessor keeps, or data set through one
  // would not be found through the other.
  EXPECT_EQ(KxGetRotorTag(), KxGetTag("__rotorTag__"));
}

}  // namespace rotor_offset_test
}  // namespace KxSystem
