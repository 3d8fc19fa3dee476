/*
 * Checks the three conformer decoders on payloads assembled byte by byte and applied to a six-atom
 * molecule with one rotor and four reference conformers. Small helpers build the pieces of a
 * payload, Decode runs a decoder over it, and the conformers are then read back from the molecule.
 * Torsion results are judged by the dihedral about the rotor, compared with that of the reference.
 * The failure tests pin down more than the status: whether the old conformer survived, or how many
 * of the new ones were kept.
 */
#include "kxb/conformer_decoders.h"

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
#include "kxb/rotor_offset_tags.h"
#include "platform/half_float.h"
#include "platform/memory_stream.h"

namespace KxSystem {
namespace conformer_decoders_test {

using KxChem::KxAtomBase;
using KxChem::KxBondBase;
using KxChem::KxConfBase;
using KxChem::KxMCMolBase;
using KxPlatform::KxHalfFloat;
using KxPlatform::kxisstream;
using Mol = KxChem::KxMCMolOf<double>;

constexpr unsigned kAtoms = 6;
constexpr unsigned kRefs = 4;

// Numbers in these byte lists use the varint form of the payload: a byte with the high bit set
// ends a number, so 0x82 is 2, and 0x00 0x80 is 0 spread over two bytes.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

template <typename T>
std::string ValueBytes(T value, bool reversed = false) {
  // Copies the value as it lies in memory, the form a decoder takes without a swap; reversed gives
  // the form it has to swap.
  std::string s(sizeof(T), '\0');
  if constexpr (std::is_same_v<T, KxHalfFloat>) {
    const uint16_t bits = value.GetBits();
    std::memcpy(&s[0], &bits, 2);
  } else {
    std::memcpy(&s[0], &value, sizeof(T));
  }
  if (reversed) std::reverse(s.begin(), s.end());
  return s;
}

// Runs f with the standard error stream captured, so that expected warnings stay out of the test
// output and can be compared.
std::string Captured(const std::function<void()>& f) {
  testing::internal::CaptureStderr();
  f();
  return testing::internal::GetCapturedStderr();
}

// Chain 0-1-2-3 with 4 on atom 2 and 5 on atom 0; the rotor turns 2, 3 and 4 about 1 -> 2.
// Reference conformer k is the base geometry shifted by k in x.
struct Fixture {
  Fixture() {
    std::vector<KxAtomBase*> a;
    for (unsigned i = 0; i < kAtoms; ++i) a.push_back(mol.NewAtom(i < 4 ? 6 : 8));
    mol.NewBond(a[0], a[1], 1);
    KxBondBase* rotor = mol.NewBond(a[1], a[2], 1);
    mol.NewBond(a[2], a[3], 1);
    mol.NewBond(a[2], a[4], 1);
    mol.NewBond(a[0], a[5], 1);
    rotor->SetData<std::pair<unsigned, unsigned>>(KxGetRotorTag(), {1, 2});
    const double base[18] = {0, 0, 0, 1.5, 0, 0, 2.1, 1.3, 0.2, 3.5, 1.4, 0.9, 1.6, 2.2, -0.8, -0.5, -0.9, 0.4};
    std::vector<float> refs;
    for (unsigned k = 0; k < kRefs; ++k)
      for (unsigned i = 0; i < 18; ++i) refs.push_back(float(base[i] + (i % 3 == 0 ? k : 0)));
    // The references lie one after another as floats, 18 values each and 72 in all. Ref cuts its
    // expected values from this same array, so they carry the same float rounding as the decoder's
    // input.
    mol.AddData<float>(KxGetRotorCartTag(), refs.data(), unsigned(refs.size()));
    mol.NewConf(base);  // the conformer a record replaces
  }
  std::vector<double> Ref(unsigned k) const {
    const float* refs = mol.GetData<float*>(KxGetRotorCartTag());
    return std::vector<double>(refs + 18 * k, refs + 18 * (k + 1));
  }
  Mol mol;
};

std::vector<std::vector<double>> Coords(const KxMCMolBase& mol) {
  std::vector<std::vector<double>> out;
  for (KxIter<KxConfBase> it(mol.GetConfs()); it; ++it) {
    std::vector<double> xyz(3 * kAtoms);
    it->GetCoords(xyz.data());
    out.push_back(xyz);
  }
  return out;
}

// -1 stands for no active conformer, which no index can be mistaken for.
int ActiveIdx(const KxMCMolBase& mol) { return mol.GetActive() ? int(mol.GetActive()->GetIdx()) : -1; }

double Dihedral(const std::vector<double>& c, unsigned a, unsigned b, unsigned d, unsigned e) {
  auto v = [&](unsigned i, unsigned j, int k) { return c[3 * i + k] - c[3 * j + k]; };
  double b1[3], b2[3], b3[3];
  for (int k = 0; k < 3; ++k) b1[k] = v(b, a, k), b2[k] = v(d, b, k), b3[k] = v(e, d, k);
  auto cross = [](const double* u, const double* w, double* o) {
    o[0] = u[1] * w[2] - u[2] * w[1], o[1] = u[2] * w[0] - u[0] * w[2], o[2] = u[0] * w[1] - u[1] * w[0];
  };
  // n1 and n2 are the normals of the planes a-b-d and b-d-e. Both arguments of atan2 carry the
  // factor |n1||n2|, which cancels, so neither normal has to be scaled to unit length. The result
  // lies between -pi and pi.
  double n1[3], n2[3];
  cross(b1, b2, n1), cross(b2, b3, n2);
  auto dot = [](const double* u, const double* w) { return u[0] * w[0] + u[1] * w[1] + u[2] * w[2]; };
  return std::atan2(std::sqrt(dot(b2, b2)) * dot(b1, n2), dot(n1, n2));  // IUPAC sign
}

// The conformer is reference ref with the rotor turned by offset.
void ExpectRebuilt(const std::vector<double>& conf, const std::vector<double>& ref, double offset, double tol) {
  // Positions are compared for atoms 0, 1 and 5, and the turn is measured by the dihedral 0-1-2-3.
  // remainder folds the difference into -pi to pi, so an angle that wraps round still matches:
  // from 3 to -3 with an offset of 0.2832 the raw difference is -6.2832, which folds to 0.
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(conf[i], ref[i], tol);        // the anchor side stays
  for (int i = 15; i < 18; ++i) EXPECT_NEAR(conf[i], ref[i], tol);
  EXPECT_NEAR(std::remainder(Dihedral(conf, 0, 1, 2, 3) - Dihedral(ref, 0, 1, 2, 3) - offset, 2 * M_PI), 0,
              tol);
}

// A length of ~0 stands for the payload's own size. A test passes another value to claim more
// bytes than there are, such as 500 for a payload of 3.
template <typename F>
unsigned Decode(F decoder, const std::string& payload, KxMCMolBase& mol, uint64_t length = ~0ull) {
  kxisstream in;
  in.open(payload);
  return decoder(in, mol, length == ~0ull ? payload.size() : length);
}

// Cartesian records ------------------------------------------------------------------------

template <typename T>
std::string CartBlock(float shift, bool reversed) {
  std::string s;
  // Value i is i / 2 + shift, at most 10.5 with the shifts used here. All three precisions hold
  // these values exactly, so the tests can compare with EXPECT_EQ.
  for (unsigned i = 0; i < 3 * kAtoms; ++i) s += ValueBytes(T(float(i) * 0.5f + shift), reversed);
  return s;
}

TEST(KxReadCartConfs, KeepsEveryWholeBlockAndChecksTheCount) {
  struct Case {
    const char* name;
    std::string payload;
    unsigned status, confs;
    int active;
  };
  const std::string b0 = CartBlock<float>(0, false), b1 = CartBlock<float>(1, false), b2 = CartBlock<float>(2, false);
  // A float block is 72 bytes. In the first case all three blocks are kept although N is 2, the
  // mismatch gives 4, and A = 7 is out of range and becomes 0. In the cut case two blocks are
  // counted, which equals N, yet the short read alone gives 4; A = 1 is out of range for the
  // single conformer kept. Without a block the status is 4 even though N = 0 agrees, and -2 skips
  // the check of the active index.
  const Case cases[] = {
      {"N = 2 with three blocks, A = 7", Bytes({0x82, 0x87, 0x3F}) + b0 + b1 + b2, 4, 3, 0},
      {"three blocks, A = 2", Bytes({0x83, 0x82, 0x3F}) + b0 + b1 + b2, 0, 3, 2},
      {"a block cut short", Bytes({0x82, 0x81, 0x3F}) + b0 + b1.substr(0, 7), 4, 1, 0},
      {"no block", Bytes({0x80, 0x80, 0x3F}), 4, 1, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    EXPECT_EQ(Decode(KxReadCartConfs<float>, c.payload, f.mol), c.status);
    EXPECT_EQ(f.mol.NumConfs(), c.confs);
    if (c.active != -2) {
      EXPECT_EQ(ActiveIdx(f.mol), c.active);
    }
    const auto coords = Coords(f.mol);
    // Leaves out the case without a block, whose only conformer is a fresh one.
    if (c.payload.size() > 3 + b0.size()) {
      EXPECT_EQ(coords[0][5], 2.5);
    }
  }
}

TEST(KxReadCartConfs, ReadsEachPrecisionInEitherByteOrder) {
  auto check = [](auto decoder, const std::string& payload) {
    Fixture f;
    EXPECT_EQ(Decode(decoder, payload, f.mol), 0u);
    ASSERT_EQ(f.mol.NumConfs(), 1u);
    const auto coords = Coords(f.mol)[0];
    for (unsigned i = 0; i < 3 * kAtoms; ++i) EXPECT_EQ(coords[i], i * 0.5 + 1);
  };
  // The mark for unswapped values depends on the type, 0x3F for float and double but 0x01 for half
  // floats, so 0x3F serves as the swapping mark in the half case.
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    check(KxReadCartConfs<float>, Bytes({0x81, 0x80, reversed ? 0x40 : 0x3F}) + CartBlock<float>(1, reversed));
    check(KxReadCartConfs<double>, Bytes({0x81, 0x80, reversed ? 0x01 : 0x3F}) + CartBlock<double>(1, reversed));
    check(KxReadCartConfs<KxHalfFloat>,
          Bytes({0x81, 0x80, reversed ? 0x3F : 0x01}) + CartBlock<KxHalfFloat>(1, reversed));
  }
}

TEST(KxReadCartConfs, FailuresBeforeTheBlocksLeaveTheMoleculeAlone) {
  Fixture f;
  const auto before = Coords(f.mol);
  EXPECT_EQ(Decode(KxReadCartConfs<float>, Bytes({0x81, 0x80}), f.mol), 4u);  // no mark
  EXPECT_EQ(Decode(KxReadCartConfs<float>, Bytes({0x81, 0x80, 0x3F}), f.mol, 500), 4u);  // short
  EXPECT_EQ(Coords(f.mol), before);
  // A molecule without atoms is turned away before the stream is touched, so its position must
  // still be 0.
  Mol empty;
  kxisstream in;
  in.open(Bytes({0x81, 0x80, 0x3F}));
  EXPECT_EQ(KxReadCartConfs<float>(in, empty, 3), 1u);
  EXPECT_EQ(in.tell(), 0);
}

// Plain torsion records --------------------------------------------------------------------

template <typename T>
std::string Torsions(int mark, std::vector<std::pair<unsigned, float>> confs, bool reversed = false) {
  // The count and each reference index go out as single bytes, so they must stay below 128. No
  // active index is appended; a test that wants one adds the byte itself.
  std::string s = Bytes({mark, int(0x80 | confs.size())});
  for (const auto& c : confs) s += Bytes({int(0x80 | c.first)}) + ValueBytes(T(c.second), reversed);
  return s;
}

TEST(KxReadTorsionConfs, RebuildsFromReferencesAndOffsets) {
  const float quarter = float(M_PI / 2);
  for (bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    Fixture f;
    // The trailing 0x82 makes the last of the three conformers active. An offset of 0 must give
    // back reference 0 exactly, while the turned ones are compared within 1e-6, as the float
    // quarter is about 4e-8 away from pi / 2.
    const std::string payload = Torsions<float>(0x3F, {{2, quarter}, {0, 0.0f}, {3, -1.0f}}) + Bytes({0x82});
    EXPECT_EQ(Decode([keep](auto& in, auto& m, uint64_t n) { return KxReadTorsionConfs<float>(in, m, n, keep); },
                     payload, f.mol),
              0u);
    ASSERT_EQ(f.mol.NumConfs(), 3u);
    EXPECT_EQ(ActiveIdx(f.mol), 2);
    const auto coords = Coords(f.mol);
    ExpectRebuilt(coords[0], f.Ref(2), M_PI / 2, 1e-6);
    EXPECT_EQ(coords[1], f.Ref(0));
    ExpectRebuilt(coords[2], f.Ref(3), -1.0, 1e-6);
    const std::vector<std::pair<int, float>> stored{{2, quarter}, {0, 0.0f}, {3, -1.0f}};
    unsigned i = 0;
    for (KxIter<KxConfBase> it(f.mol.GetConfs()); it; ++it, ++i) {
      EXPECT_EQ(it->HasData(KxGetConfTorsionTag()), keep);
      if (!keep) continue;
      const auto& t = it->GetData<KxConfTorsion>(KxGetConfTorsionTag());
      EXPECT_EQ(t.reference, stored[i].first);
      EXPECT_EQ(t.torsions, std::vector<double>{stored[i].second});
    }
  }
}

TEST(KxReadTorsionConfs, ReadsEachPrecisionAndTheActiveIndexRules) {
  struct Case {
    const char* name;
    std::function<unsigned(Fixture&)> run;
    int active;
  };
  // Packs a decoder and its payload into a closure, so that one table can hold decoders for
  // different value types.
  auto run = [](auto decoder, std::string payload) {
    return [decoder, payload](Fixture& f) {
      return Decode([decoder](auto& in, auto& m, uint64_t n) { return decoder(in, m, n, true); }, payload, f.mol);
    };
  };
  // 0.5 is exact in all three types, which allows the tolerance of 1e-9 below. The marks 0x00 and
  // 0x02 are simply values other than the unswapped mark of their type. Index 2 is one past the
  // last of two conformers, so conformer 0 becomes active.
  const Case cases[] = {
      {"float, no trailing index", run(KxReadTorsionConfs<float>, Torsions<float>(0x3F, {{1, 0.5f}, {2, 0.5f}})), 0},
      {"float reversed, index 1",
       run(KxReadTorsionConfs<float>, Torsions<float>(0x00, {{1, 0.5f}, {2, 0.5f}}, true) + Bytes({0x81})), 1},
      {"double, index beyond the conformers",
       run(KxReadTorsionConfs<double>, Torsions<double>(0x3F, {{1, 0.5f}, {2, 0.5f}}) + Bytes({0x82})), 0},
      {"half reversed", run(KxReadTorsionConfs<KxHalfFloat>, Torsions<KxHalfFloat>(0x02, {{1, 0.5f}, {2, 0.5f}}, true)),
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    EXPECT_EQ(c.run(f), 0u);
    ASSERT_EQ(f.mol.NumConfs(), 2u);
    EXPECT_EQ(ActiveIdx(f.mol), c.active);
    const auto coords = Coords(f.mol);
    ExpectRebuilt(coords[0], f.Ref(1), 0.5, 1e-9);
    ExpectRebuilt(coords[1], f.Ref(2), 0.5, 1e-9);
  }
}

TEST(KxReadTorsionConfs, RefusesDamageBeforeReplacingAndKeepsWhatWasBuiltAfter) {
  auto plain = [](auto& in, auto& m, uint64_t n) { return KxReadTorsionConfs<float>(in, m, n, true); };
  {  // a reference index without a reference conformer in the third conformer
    Fixture f;
    std::string warnings;
    unsigned status = 0;
    // kRefs is one past the last reference, so two conformers are built before the third one
    // fails, and they have to stay.
    warnings = Captured([&] { status = Decode(plain, Torsions<float>(0x3F, {{0, 0}, {1, 0}, {kRefs, 0}}), f.mol); });
    EXPECT_EQ(status, 7u);
    EXPECT_EQ(warnings, "Warning: Attempting to read a reference conformer that doesn't exist\n");
    EXPECT_EQ(f.mol.NumConfs(), 2u);
  }
  {  // offsets cut short in the second conformer
    Fixture f;
    // The first index in two bytes, so that the count check passes.
    const std::string payload = Bytes({0x3F, 0x82, 0x00, 0x80}) + ValueBytes(0.0f) + Bytes({0x81}) +
                                ValueBytes(0.0f).substr(0, 3);
    // After the mark and the count 10 bytes are left, exactly two conformers at 5 bytes each. The
    // record therefore passes the size check and fails only at the second offset, where 3 of 4
    // bytes are found.
    EXPECT_EQ(Decode(plain, payload, f.mol), 4u);
    EXPECT_EQ(f.mol.NumConfs(), 1u);
  }
  struct Case {
    const char* name;
    std::string payload;
    std::function<void(Fixture&)> damage;
  };
  // Each of these must return 4 with the old conformer in place. In the huge N case 5 bytes follow
  // the count, room for a single conformer. The pair {0, 3} does not name the ends of the rotor
  // bond, which joins atoms 1 and 2.
  const Case cases[] = {
      {"N = 0", Bytes({0x3F, 0x80}), [](Fixture&) {}},
      {"no count", Bytes({0x3F}), [](Fixture&) {}},
      // 2^32 - 1 conformers in 5 bytes: more than the payload can hold.
      {"huge N", Bytes({0x3F, 0x7F, 0x7F, 0x7F, 0x7F, 0x8F, 0x80}) + ValueBytes(0.5f), [](Fixture&) {}},
      {"no reference coordinates", Torsions<float>(0x3F, {{0, 0.5f}}),
       [](Fixture& f) { f.mol.DeleteData(KxGetRotorCartTag()); }},
      {"a mark off its bond", Torsions<float>(0x3F, {{0, 0.5f}}),
       [](Fixture& f) {
         for (KxIter<KxBondBase> it(f.mol.GetBonds()); it; ++it)
           if (it->HasData(KxGetRotorTag())) it->SetData<std::pair<unsigned, unsigned>>(KxGetRotorTag(), {0, 3});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    c.damage(f);
    const auto before = Coords(f.mol);
    Captured([&] { EXPECT_EQ(Decode(plain, c.payload, f.mol), 4u); });
    EXPECT_EQ(Coords(f.mol), before);
  }
}

// Compressed torsion records ---------------------------------------------------------------

// Codes 00 for a, 01 for b, 1 for c.
template <typename T>
std::string Dictionary(float a, float b, float c) {
  // Codes are packed from the high bit of a byte down, so the byte 0x4C, 01001100, reads as b, a,
  // c, c and two bits of padding.
  return Bytes({0x82, 0x68}) + ValueBytes(T(a)) + ValueBytes(T(b)) + ValueBytes(T(c));
}

template <typename T>
unsigned Compressed(const std::string& payload, KxMCMolBase& mol, bool keep = true) {
  return Decode([keep](auto& in, auto& m, uint64_t n) { return KxReadCompressedTorsionConfs<T>(in, m, n, keep); },
                payload, mol);
}

TEST(KxReadCompressedTorsionConfs, ReferenceSymbolsTruncateTowardZero) {
  {  // float 2.75 means reference 2; bits 00 01 | 1 1 | padding
    Fixture f;
    EXPECT_EQ(Compressed<float>(Bytes({0x82}) + Dictionary<float>(2.75f, 0.5f, 0.0f) + Bytes({0x1C}), f.mol), 0u);
    ASSERT_EQ(f.mol.NumConfs(), 2u);
    // The second conformer is c, c: reference 0 with an offset of 0, so it must equal the
    // reference exactly.
    const auto coords = Coords(f.mol);
    ExpectRebuilt(coords[0], f.Ref(2), 0.5, 1e-9);
    EXPECT_EQ(coords[1], f.Ref(0));
    KxIter<KxConfBase> first(f.mol.GetConfs());
    EXPECT_EQ(first->GetData<KxConfTorsion>(KxGetConfTorsionTag()).reference, 2);
  }
  {  // half 3.0 means reference 3
    Fixture f;
    EXPECT_EQ(Compressed<KxHalfFloat>(Bytes({0x81}) + Dictionary<KxHalfFloat>(3.0f, 1.5f, 0.0f) + Bytes({0x10}),
                                      f.mol, false),
              0u);
    ASSERT_EQ(f.mol.NumConfs(), 1u);
    ExpectRebuilt(Coords(f.mol)[0], f.Ref(3), 1.5, 1e-9);
    EXPECT_FALSE(f.mol.GetActive()->HasData(KxGetConfTorsionTag()));
  }
  {  // double 1.9999999 narrows to float 2.0
    // Dictionary takes floats, which would round 1.99999999 to 2 before the decoder saw it. Only
    // its first two bytes are used here, and the three values are appended as doubles.
    Fixture f;
    EXPECT_EQ(Compressed<double>(Bytes({0x81}) + Dictionary<double>(0.0f, 0.0f, 0.0f).substr(0, 2) +
                                     ValueBytes(1.99999999) + ValueBytes(0.25) + ValueBytes(0.0) + Bytes({0x10}),
                                 f.mol),
              0u);
    ExpectRebuilt(Coords(f.mol)[0], f.Ref(2), 0.25, 1e-9);
  }
}

TEST(KxReadCompressedTorsionConfs, TheActiveIndexFollowsTheLastCodeByte) {
  // Eight conformers of codes 1 1 fill 0xFF 0xFF; the decoder's read-ahead takes a bit of 0x85.
  Fixture f;
  EXPECT_EQ(Compressed<float>(Bytes({0x88}) + Dictionary<float>(1.0f, 2.0f, 0.0f) + Bytes({0xFF, 0xFF, 0x85}), f.mol),
            0u);
  // The size check counts the index byte among the code bits, 24 / 2 = 12, so 8 conformers pass.
  // If the index were sought behind the byte touched by the read-ahead, nothing would be left to
  // read and conformer 0 would be active.
  EXPECT_EQ(f.mol.NumConfs(), 8u);
  EXPECT_EQ(ActiveIdx(f.mol), 5);
}

TEST(KxReadCompressedTorsionConfs, BadSymbolsAndCountsAreRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::string payload;
    unsigned status, confs;
    bool replaced;
  };
  // In the reference cases 0x4C gives one conformer with reference 0.0 and offset 0.5, after which
  // c is refused as a reference. Where the codes run out, 0x40 holds 01 00 00 00: two conformers
  // on reference 0, the second from 0.25 truncated. N = 3 is within the bound of 8 / 2 = 4, and
  // the third conformer finds no bit. N = 5 exceeds that bound and is refused before anything is
  // replaced.
  const Case cases[] = {
      {"negative reference", Bytes({0x82}) + Dictionary<float>(0.5f, 0.0f, -1.0f) + Bytes({0x4C}), 7, 1, true},
      {"NaN reference", Bytes({0x82}) + Dictionary<float>(0.5f, 0.0f, nan) + Bytes({0x4C}), 7, 1, true},
      {"reference 2^31", Bytes({0x82}) + Dictionary<float>(0.5f, 0.0f, 2147483648.0f) + Bytes({0x4C}), 7, 1, true},
      // conformer 1 is 01 00 (reference 0); then no bit is left for conformer 2
      {"codes run out", Bytes({0x83}) + Dictionary<float>(0.0f, 0.0f, 1.0f).substr(0, 2) + ValueBytes(0.25f) +
                            ValueBytes(0.0f) + ValueBytes(1.0f) + Bytes({0x40}),
       8, 2, true},
      {"more conformers than code bits", Bytes({0x85}) + Dictionary<float>(0.0f, 0.5f, 1.0f) + Bytes({0x00}), 4, 0,
       false},
      {"damaged dictionary", Bytes({0x82, 0x81, 0xE0}) + ValueBytes(1.0f) + Bytes({0x00}), 8, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    const auto before = Coords(f.mol);
    unsigned status = 0;
    Captured([&] { status = Compressed<float>(c.payload, f.mol); });
    EXPECT_EQ(status, c.status);
    // confs is compared only when the old conformer was replaced; the 0 in the other rows is a
    // filler.
    if (c.replaced) {
      EXPECT_EQ(f.mol.NumConfs(), c.confs);
      EXPECT_NE(Coords(f.mol), before);
    } else {
      EXPECT_EQ(Coords(f.mol), before);
    }
  }
}

}  // namespace conformer_decoders_test
}  // namespace KxSystem
