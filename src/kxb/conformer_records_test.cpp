/*
 * Checks which conformer record a molecule is written as, and that the records read back. Chosen
 * offers a molecule to the whole set of record writers and returns whether the write succeeded,
 * together with the bytes. The tests prepare molecules with given references and offsets, then
 * alter them to steer the choice. Three outcomes are kept apart: a record, a successful write of
 * nothing, and a failed write with a warning. The round trips compare bytes, so a loss of
 * precision or of the active position shows up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "chem/model/conf_base.h"
#include "chem/model/has_idx.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_factory.h"
#include "kxb/cart_conf_records.h"
#include "kxb/conf_record_choice.h"
#include "kxb/conf_torsion.h"
#include "kxb/kxb_test_util.h"
#include "kxb/mcmol_records_test_util.h"
#include "kxb/rotor_offset_tags.h"
#include "kxb/torsion_conf_records.h"
#include "platform/half_float.h"

namespace KxSystem {
namespace conformer_records_test {

using KxChem::KxConfBase;
using KxChem::KxMCMolBase;
using kxb_test::Bytes;
using kxb_test::KxCapturedWarnings;
using kxb_test::KxReadWith;
using kxb_test::KxRecordName;
using kxb_test::KxRotorTestMol;
using kxb_test::KxWrittenBy;

// One handler, built on first use and shared by all tests; it is handed out as const so that one
// test does not change it for another.
const KxBinaryIOHandler& NoFunctors() {
  static const KxBinaryIOHandler handler;
  return handler;
}

// Each call fills a fresh choice, so codedFloat in one call has no effect on the next.
std::pair<bool, std::string> Chosen(const KxMCMolBase& mol, bool codedFloat = false) {
  KxWriteOneFxn<KxMCMolBase> choice;
  KxAddConfRecordWriters(choice, codedFloat);
  return KxWrittenBy<KxMCMolBase>(choice, mol, NoFunctors());
}

std::vector<KxConfTorsion> Offsets(std::vector<int> refs, std::vector<std::vector<double>> values) {
  std::vector<KxConfTorsion> out;
  // refs sets the number of conformers, and values must have at least as many entries.
  for (size_t i = 0; i < refs.size(); ++i) {
    KxConfTorsion t;
    t.reference = refs[i];
    t.torsions = values[i];
    out.push_back(t);
  }
  return out;
}

// The fixture's conformers without offsets, which only the Cartesian forms write.
std::unique_ptr<KxMCMolBase> CartesianMol(unsigned type, std::vector<int> shifts) {
  // The shifts go in as reference indices, which places the conformers. The offset data is then
  // taken off every conformer, so that a torsion record has nothing to work from.
  std::vector<KxConfTorsion> offsets(shifts.size());
  for (size_t i = 0; i < shifts.size(); ++i) offsets[i].reference = shifts[i];
  std::unique_ptr<KxMCMolBase> mol = KxRotorTestMol(type, 1, offsets);
  for (KxIter<KxConfBase> conf(mol->GetConfs()); conf; ++conf) conf->DeleteData(KxGetConfTorsionTag());
  return mol;
}

// Many conformers sharing few offsets, which a code makes much smaller.
std::vector<KxConfTorsion> Repetitive(unsigned n, int ref = 0) {
  std::vector<KxConfTorsion> out(n);
  // Even conformers get -1.0 and odd ones 0.5, so 40 conformers need only two offset symbols and
  // one reference symbol.
  for (unsigned i = 0; i < n; ++i) out[i].reference = ref, out[i].torsions = {i % 2 ? 0.5 : -1.0};
  return out;
}

TEST(KxMCMolCartConfWriteFxn, OneAtomConformerBytes) {
  std::unique_ptr<KxMCMolBase> mol(KxChem::KxCreateMCMol(1));
  mol->NewAtom(6);
  const float xyz[3] = {1, 2, 3};
  mol->GetActive()->SetCoords(xyz);
  const auto written = KxWrittenBy<KxMCMolBase>(KxMCMolCartConfWriteFxn(), *mol, NoFunctors());
  EXPECT_TRUE(written.first);
  // 0x8F is the payload length 15: the count 1, the active index 0, the mark 0x3F and three floats
  // of 4 bytes, low byte first, so that 1.0 ends in 0x80 0x3F.
  EXPECT_EQ(written.second, Bytes({0x10, 0x8F, 0x81, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40,
                                   0x00, 0x00, 0x40, 0x40}));
}

// Which record a molecule gets, by storage type and offsets.
TEST(KxAddConfRecordWriters, ChoosesTheFormThatApplies) {
  auto withoutOffsets = [](unsigned type) { return CartesianMol(type, {0, 0, 0}); };
  auto oneWithout = [](unsigned type) {
    std::unique_ptr<KxMCMolBase> mol = KxRotorTestMol(type, 1, Repetitive(3));
    // Only the second conformer loses its offsets: one gap must send the whole molecule to the
    // Cartesian form.
    KxIter<KxConfBase> conf(mol->GetConfs());
    ++conf;
    conf->DeleteData(KxGetConfTorsionTag());
    return mol;
  };
  // Every symbol once: no code is smaller than the plain values.
  const std::vector<KxConfTorsion> distinct = Offsets({0, 1}, {{0.125}, {-2.25}});
  struct Case {
    const char* name;
    std::unique_ptr<KxMCMolBase> mol;
    bool codedFloat;
    std::string record;
  };
  // The first argument of the molecule builders is the storage type: 1 float, 2 double, 3 long
  // double, 4 half float, with long double expected under the double records. The type picks the
  // precision, and the offsets decide between coded, plain and Cartesian. Float records are coded
  // only when codedFloat asks for it. Two rows mark a boundary: reference 2048 is still coded,
  // while 2049 goes out plain, with 2050 references present so that the index itself is valid.
  std::vector<Case> cases;
  cases.push_back({"float Cartesian", withoutOffsets(1), false, "KxMCMolCartConf"});
  cases.push_back({"double Cartesian", withoutOffsets(2), false, "KxMCMolCartConfDouble"});
  cases.push_back({"long double as double", withoutOffsets(3), false, "KxMCMolCartConfDouble"});
  cases.push_back({"half Cartesian", withoutOffsets(4), false, "KxMCMolCartConfHalfFloat"});
  cases.push_back({"one conformer without offsets", oneWithout(2), false, "KxMCMolCartConfDouble"});
  cases.push_back({"double coded", KxRotorTestMol(2, 1, Repetitive(40)), false, "KxConfTorsionDoubleCompressed"});
  cases.push_back({"double not smaller coded", KxRotorTestMol(2, 2, distinct), false, "KxConfTorsionDouble"});
  cases.push_back({"half coded", KxRotorTestMol(4, 1, Repetitive(40)), false, "KxConfTorsionHalfFloatCompressed"});
  cases.push_back({"half plain", KxRotorTestMol(4, 2, distinct), false, "KxConfTorsionHalfFloat"});
  cases.push_back({"float coding off", KxRotorTestMol(1, 1, Repetitive(40)), false, "KxConfTorsion"});
  cases.push_back({"float coding on", KxRotorTestMol(1, 1, Repetitive(40)), true, "KxConfTorsionCompressed"});
  cases.push_back({"long double offsets", KxRotorTestMol(3, 1, Repetitive(40)), false, "KxConfTorsionDoubleCompressed"});
  cases.push_back({"reference 2048 coded", KxRotorTestMol(2, 2049, Repetitive(40, 2048)), false,
                   "KxConfTorsionDoubleCompressed"});
  cases.push_back({"reference 2049 plain", KxRotorTestMol(2, 2050, Repetitive(40, 2049)), false,
                   "KxConfTorsionDouble"});
  cases.push_back({"NaN offset plain", KxRotorTestMol(2, 1, Offsets({0, 0, 0}, {{0.5}, {NAN}, {0.5}})), false,
                   "KxConfTorsionDouble"});
  // Records a reader could not rebuild leave the conformers to the Cartesian form.
  cases.push_back({"reference -1", KxRotorTestMol(2, 1, Offsets({0, -1, 0}, {{0.5}, {0.5}, {0.5}})), false,
                   "KxMCMolCartConfDouble"});
  cases.push_back({"reference past the references", KxRotorTestMol(2, 2, Repetitive(40, 2)), false,
                   "KxMCMolCartConfDouble"});
  cases.push_back({"more offsets than rotors", KxRotorTestMol(2, 1, Offsets({0, 0}, {{0.5, 1}, {0.5, 1}})), false,
                   "KxMCMolCartConfDouble"});
  {
    // No rotors at all: the coded form steps aside, the plain one holds the references.
    std::unique_ptr<KxMCMolBase> mol = KxRotorTestMol(2, 1, Offsets({0, 0}, {{}, {}}));
    for (KxIter<KxChem::KxBondBase> bond(mol->GetBonds()); bond; ++bond) bond->DeleteData(KxGetRotorTag());
    cases.push_back({"no rotors", std::move(mol), false, "KxConfTorsionDouble"});
  }
  for (const Case& c : cases) {
    const auto written = Chosen(*c.mol, c.codedFloat);
    EXPECT_TRUE(written.first) << c.name;
    EXPECT_EQ(KxRecordName(written.second), c.record) << c.name;
  }
}

TEST(KxAddConfRecordWriters, WritesNothingWithoutConformersOrAtoms) {
  std::unique_ptr<KxMCMolBase> noAtoms(KxChem::KxCreateMCMol(1));
  std::unique_ptr<KxMCMolBase> noConfs = KxRotorTestMol(1, 1, {});
  // Having nothing to write counts as success: the result is true with no bytes, not false.
  for (const KxMCMolBase* mol : {noAtoms.get(), noConfs.get()}) {
    const auto written = Chosen(*mol);
    EXPECT_TRUE(written.first);
    EXPECT_EQ(written.second, "");
  }
}

TEST(KxAddConfRecordWriters, FailsTheWriteForBrokenOffsets) {
  struct Case {
    const char* name;
    std::unique_ptr<KxMCMolBase> mol;
    const char* warning;
  };
  // Missing references and differing offset counts must fail the write, whereas the bad reference
  // indices and surplus offsets of the test above only fall back to the Cartesian form. The last
  // row uses reference 5000, beyond the 2048 seen to be coded, so the mismatch has to be found on
  // the plain route.
  std::vector<Case> cases;
  cases.push_back({"no reference coordinates", KxRotorTestMol(2, 0, Repetitive(3)),
                   "No reference coordinates for rotor offset compression."});
  cases.push_back({"float, no reference coordinates", KxRotorTestMol(1, 0, Repetitive(3)),
                   "No reference coordinates for rotor offset compression."});
  cases.push_back({"counts differ", KxRotorTestMol(2, 1, Offsets({0, 0}, {{0.5}, {0.5, 1}})),
                   "Corrupted KxConfTorsion data, number of torsions should be consistent"});
  cases.push_back({"a later conformer without offsets", KxRotorTestMol(2, 1, Offsets({0, 0}, {{0.5}, {}})),
                   "Corrupted KxConfTorsion data, number of torsions should be greater than zero"});
  cases.push_back({"plain, counts differ", KxRotorTestMol(2, 1, Offsets({0, 0, 5000}, {{0.5}, {0.5}, {1, 2}})),
                   "Corrupted KxConfTorsion data, number of torsions should be consistent"});
  for (const Case& c : cases) {
    std::pair<bool, std::string> written;
    const std::string warnings = KxCapturedWarnings([&] { written = Chosen(*c.mol); });
    EXPECT_FALSE(written.first) << c.name;
    EXPECT_NE(warnings.find(c.warning), std::string::npos) << c.name << ": " << warnings;
  }
}

// Written, read back with the keeping reader of the record, written again.
template <class Reader>
std::string Rewritten(const KxMCMolBase& mol, const std::string& record, const Reader& reader) {
  // The copy supplies the atoms, bonds, rotor marks and reference coordinates that a torsion
  // record relies on, and the reader replaces its conformers. The reader has to leave the offsets
  // on the conformers: without them the second write would turn Cartesian and the bytes would
  // differ.
  std::unique_ptr<KxMCMolBase> back(mol.CreateCopy());
  EXPECT_EQ(KxReadWith<KxMCMolBase>(reader, record, *back, NoFunctors()), 0u);
  return Chosen(*back, true).second;
}

TEST(KxTorsionConfsReadFxnT, EveryFormReadsBackToTheSameBytes) {
  const std::vector<KxConfTorsion> distinct = Offsets({0, 1}, {{0.125}, {-2.25}});
  struct Case {
    std::unique_ptr<KxMCMolBase> mol;
    std::string record;
    std::unique_ptr<KxReadFxn<KxMCMolBase>> reader;
  };
  std::vector<Case> cases;
  // The two distinct conformers lead to the plain forms and the 40 repetitive ones to the coded
  // forms. This has to hold for float too, as the writes below switch its coding on.
  cases.push_back({KxRotorTestMol(1, 2, distinct), "KxConfTorsion", std::make_unique<KxMCMolConfTorsionsReadFxn>()});
  cases.push_back({KxRotorTestMol(2, 2, distinct), "KxConfTorsionDouble",
                   std::make_unique<KxMCMolConfTorsionsDoubleReadFxn>()});
  cases.push_back({KxRotorTestMol(4, 2, distinct), "KxConfTorsionHalfFloat",
                   std::make_unique<KxMCMolConfTorsionsHalfFloatReadFxn>()});
  cases.push_back({KxRotorTestMol(1, 1, Repetitive(40)), "KxConfTorsionCompressed",
                   std::make_unique<KxMCMolConfTorsionsCompressedReadFxn>()});
  cases.push_back({KxRotorTestMol(2, 1, Repetitive(40)), "KxConfTorsionDoubleCompressed",
                   std::make_unique<KxMCMolConfTorsionsDoubleCompressedReadFxn>()});
  cases.push_back({KxRotorTestMol(4, 1, Repetitive(40)), "KxConfTorsionHalfFloatCompressed",
                   std::make_unique<KxMCMolConfTorsionsHalfFloatCompressedReadFxn>()});
  for (Case& c : cases) {
    // The active conformer not the first: the payload ends with its position.
    KxIter<KxConfBase> second(c.mol->GetConfs());
    ++second;
    c.mol->SetActive(*second);
    const auto written = Chosen(*c.mol, true);
    ASSERT_EQ(KxRecordName(written.second), c.record);
    // 0x81 is position 1. With the first conformer active no index would follow the conformers,
    // and the round trip would not cover it.
    EXPECT_EQ(written.second.back(), '\x81') << c.record;
    EXPECT_EQ(Rewritten(*c.mol, written.second, *c.reader), written.second) << c.record;
  }
}

TEST(KxTorsionConfsDefaultReadFxnT, StripsTheRotorDataWhateverTheStatus) {
  std::unique_ptr<KxMCMolBase> mol = KxRotorTestMol(2, 2, Offsets({0, 1}, {{0.125}, {-2.25}}));
  const std::string record = Chosen(*mol).second;
  ASSERT_EQ(KxRecordName(record), "KxConfTorsionDouble");
  // The same record naming reference 5 of 2, which the decoder refuses with 7.
  std::string broken = record;
  // The count 0x82, the first index 0x80 and the bytes of the double 0.125 do not contain 0x81, so
  // the first hit is the reference index of the second conformer. 0x85 turns that index into 5.
  const size_t ref = broken.find('\x81', 3);
  ASSERT_NE(ref, std::string::npos);
  broken[ref] = '\x85';
  for (const std::string& bytes : {record, broken}) {
    std::unique_ptr<KxMCMolBase> keep(mol->CreateCopy());
    std::unique_ptr<KxMCMolBase> plain(mol->CreateCopy());
    unsigned kept = 0, status = 0;
    KxCapturedWarnings([&] {
      kept = KxReadWith<KxMCMolBase>(KxMCMolConfTorsionsDoubleReadFxn(), bytes, *keep, NoFunctors());
      status = KxReadWith<KxMCMolBase>(KxMCMolConfTorsionsDoubleDefaultReadFxn(), bytes, *plain, NoFunctors());
    });
    EXPECT_EQ(status, kept);
    EXPECT_EQ(status, bytes == record ? 0u : 7u);
    EXPECT_FALSE(plain->HasData(KxGetRotorCartTag()));
    for (KxIter<KxChem::KxBondBase> bond(plain->GetBonds()); bond; ++bond) EXPECT_FALSE(bond->HasData(KxGetRotorTag()));
    std::vector<double> a(18), b(18);
    // The broken record fails at its second conformer, so both molecules still hold the first one,
    // and its coordinates must agree.
    KxIter<KxConfBase> c1(keep->GetConfs()), c2(plain->GetConfs());
    for (; c1 && c2; ++c1, ++c2) {
      EXPECT_FALSE(c2->HasData(KxGetConfTorsionTag()));
      c1->GetCoords(a.data()), c2->GetCoords(b.data());
      EXPECT_EQ(a, b);
    }
    // The loop stops at the shorter of the two lists, so a difference in length has to be caught
    // here.
    EXPECT_EQ(keep->NumConfs(), plain->NumConfs());
  }
}

TEST(KxCartConfWriteFxnT, ReadsBackEveryPrecisionAndTheActiveConformer) {
  for (unsigned type : {1u, 2u, 4u}) {
    std::unique_ptr<KxMCMolBase> mol = CartesianMol(type, {0, 3, 1});
    KxIter<KxConfBase> last(mol->GetConfs());
    ++last, ++last;
    mol->SetActive(*last);
    const auto written = Chosen(*mol);
    std::unique_ptr<KxMCMolBase> back(KxChem::KxCreateMCMol(*mol, type));
    const std::string name = KxRecordName(written.second);
    // A filler that fails the check below if no reader ran for the type.
    unsigned status = 99;
    if (type == 1) status = KxReadWith<KxMCMolBase>(KxMCMolCartConfReadFxn(), written.second, *back, NoFunctors());
    if (type == 2)
      status = KxReadWith<KxMCMolBase>(KxMCMolCartConfDoubleReadFxn(), written.second, *back, NoFunctors());
    if (type == 4)
      status = KxReadWith<KxMCMolBase>(KxMCMolCartConfHalfFloatReadFxn(), written.second, *back, NoFunctors());
    EXPECT_EQ(status, 0u) << name;
    EXPECT_EQ(back->NumConfs(), 3u);
    EXPECT_EQ(back->GetActive()->GetIdx(), 2) << name;
    KxIter<KxConfBase> c1(mol->GetConfs()), c2(back->GetConfs());
    for (; c1 && c2; ++c1, ++c2) {
      const void* p1 = nullptr;
      const void* p2 = nullptr;
      // The returned kind gives the width of a stored value: 4 bytes for 1, 8 for 2, otherwise 2.
      // The width of the first molecule is used for both buffers, hence the check that the kinds
      // agree. Comparing 18 raw values demands identical bits, not just close numbers.
      const int kind = c1->GetCoordsPtr(p1);
      EXPECT_EQ(c2->GetCoordsPtr(p2), kind);
      const size_t width = kind == 1 ? 4 : kind == 2 ? 8 : 2;
      EXPECT_EQ(std::string(static_cast<const char*>(p1), 18 * width), std::string(static_cast<const char*>(p2), 18 * width)) << name;
    }
  }
}

TEST(KxCartConfWriteFxnT, WritesAroundDeletedAtomsAndCountsPositions) {
  std::unique_ptr<KxMCMolBase> mol = CartesianMol(1, {0, 1, 2});
  // Leaves the atom indices 0, 1, 2, 4 and 5; the record must close the gap instead of writing six
  // positions.
  mol->DeleteAtom(mol->GetAtom(KxChem::KxHasIdx<KxChem::KxAtomBase>(3)));
  // Conformer 0 deleted: indices 1 and 2 remain, so the active one is named by its position.
  mol->DeleteConf(*KxIter<KxConfBase>(mol->GetConfs()));
  KxIter<KxConfBase> last(mol->GetConfs());
  ++last;
  mol->SetActive(*last);
  const std::string record = Chosen(*mol).second;
  // 2 conformers, active position 1, mark, 2 x 5 atoms x 3 floats.
  EXPECT_EQ(record.substr(0, 5), Bytes({0x10, 0xFB, 0x82, 0x81, 0x3F}));
  ASSERT_EQ(record.size(), 5u + 120);
  float first[3];
  // With atom 3 gone, atom 4 is the fourth one written, behind three atoms of 12 bytes each, which
  // gives the 36.
  std::memcpy(first, record.data() + 5 + 36, sizeof first);  // atom 4 of the conformer with shift 1
  EXPECT_EQ(first[0], 2.6f);
  EXPECT_EQ(first[1], 2.2f);
}

}  // namespace conformer_records_test
}  // namespace KxSystem
