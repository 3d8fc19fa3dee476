/*
 * Checks the bytes in which a molecule's rotor marks are written, and what reading such bytes sets
 * on its bonds. A mark is a pair of atom numbers held as data on a bond, and the tests put it on
 * or look for it under the rotor tag. The first test sends marks from one chain to another, the
 * second feeds hand-made payloads to the reader, and the third gives the writer a mark it must
 * refuse. Because the chain is regular, the expected pairs can be worked out from a bond's place
 * alone.
 */
#include "kxb/mol_rotor_records.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "chem/model/bond_base.h"
#include "chem/model/default_mol.h"
#include "chem/model/has_idx.h"
#include "kxb/kxb_test_util.h"
#include "kxb/mcmol_records_test_util.h"
#include "kxb/rotor_offset_tags.h"
#include "system/iter_handle.h"

namespace KxSystem {
namespace mol_rotor_records_test {

using KxChem::KxBondBase;
using KxChem::KxDefaultMol;
using kxb_test::Bytes;
using kxb_test::KxCapturedWarnings;
using kxb_test::KxReadWith;
using kxb_test::KxWrittenBy;
using kxb_test::Rec;
using Mark = std::pair<unsigned, unsigned>;

const KxBinaryIOHandler& NoFunctors() {
  static const KxBinaryIOHandler handler;
  return handler;
}

// A chain of five atoms, bonds 0-1, 1-2, 2-3, 3-4.
struct Chain {
  Chain() {
    for (int i = 0; i < 5; ++i) atoms.push_back(mol.NewAtom(6));
    // Bond i begins at atom i and ends at atom i + 1, which fixes what the letters mean below: on
    // bond 2, 'b' stands for {2, 3} and 'e' for {3, 2}.
    for (int i = 0; i < 4; ++i) bonds.push_back(mol.NewBond(atoms[i], atoms[i + 1], 1));
  }
  std::vector<Mark> Marks() const {
    std::vector<Mark> out;
    // Walks the molecule's own bonds, not the vector, so a deleted bond takes no place in the
    // result. An unmarked bond shows as {99, 99}, which no mark on five atoms can equal.
    for (KxIter<KxBondBase> b(mol.GetBonds()); b; ++b)
      out.push_back(b->HasData(KxGetRotorTag()) ? b->GetData<Mark>(KxGetRotorTag()) : Mark(99, 99));
    return out;
  }
  KxDefaultMol mol;
  // These point into mol, so an entry must not be used once its bond is deleted.
  std::vector<KxChem::KxAtomBase*> atoms;
  std::vector<KxBondBase*> bonds;
};

TEST(KxMolRotorRecords, WritesPositionsAndEndsAndReadsThemBack) {
  Chain chain;
  EXPECT_EQ(KxWrittenBy<KxChem::KxMolBase>(KxMolRotorWriteFxn(), chain.mol, NoFunctors()),
            std::make_pair(true, std::string()));
  chain.bonds[2]->SetData<Mark>(KxGetRotorTag(), {2, 3});
  EXPECT_EQ(KxWrittenBy<KxChem::KxMolBase>(KxMolRotorWriteFxn(), chain.mol, NoFunctors()).second,
            Bytes({0x25, 0x83, 0x81, 0x82, 0x62}));
  // A gap in the bond indices: positions, not indices, are written; the end atom as 'e'.
  chain.mol.DeleteBond(chain.bonds[0]);
  // With bond 0 gone, bonds 2 and 3 stand at positions 1 and 2. This mark starts at atom 4, the
  // end of bond 3, hence the expected 0x82, 0x65.
  chain.bonds[3]->SetData<Mark>(KxGetRotorTag(), {4, 3});
  const auto written = KxWrittenBy<KxChem::KxMolBase>(KxMolRotorWriteFxn(), chain.mol, NoFunctors());
  EXPECT_EQ(written.second, Bytes({0x25, 0x85, 0x82, 0x81, 0x62, 0x82, 0x65}));

  Chain fresh;  // bonds with indices 0 to 3: positions 1 and 2 name the third and fourth
  EXPECT_EQ(KxReadWith<KxChem::KxMolBase>(KxMolRotorReadFxn(), written.second, fresh.mol, NoFunctors()), 0u);
  EXPECT_EQ(fresh.Marks(), (std::vector<Mark>{{99, 99}, {1, 2}, {3, 2}, {99, 99}}));
}

TEST(KxMolRotorRecords, ReadStatuses) {
  struct Case {
    const char* name;
    std::string payload;
    unsigned status;
    std::vector<Mark> marks;
    const char* warning;
  };
  const Mark none(99, 99);
  const Case cases[] = {
      {"empty", "", 0, {none, none, none, none}, ""},
      {"no entries", Bytes({0x80}), 0, {none, none, none, none}, ""},
      {"missing bond, the rest read", Bytes({0x82, 0x89, 0x62, 0x80, 0x65}), 0, {{1, 0}, none, none, none},
       "rotor bond not found"},
      {"bad letter", Bytes({0x82, 0x80, 0x62, 0x81, 0x78}), 2, {{0, 1}, none, none, none}, ""},
      {"ends before a letter", Bytes({0x82, 0x80, 0x62, 0x81}), 4, {{0, 1}, none, none, none}, ""},
      {"ends before an entry", Bytes({0x83, 0x80, 0x62}), 4, {{0, 1}, none, none, none}, ""},
      {"bytes after the entries", Bytes({0x81, 0x83, 0x65, 1, 2, 3}), 0, {none, none, none, {4, 3}}, ""},
  };
  // A failure keeps the marks set before it. For "bad letter", 0x82 announces two entries, 0x80
  // 0x62 marks bond 0 with {0, 1}, and then 0x78 is neither 'b' nor 'e', giving status 2.
  for (const Case& c : cases) {
    Chain chain;
    unsigned status = 99;
    const std::string warnings = KxCapturedWarnings([&] {
      status = KxReadWith<KxChem::KxMolBase>(KxMolRotorReadFxn(), Rec("KxMolRotor", c.payload), chain.mol, NoFunctors());
    });
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_EQ(chain.Marks(), c.marks) << c.name;
    EXPECT_NE(warnings.find(c.warning), std::string::npos) << c.name;
  }
}

TEST(KxMolRotorRecords, AMarkOffItsBondFailsTheWrite) {
  Chain chain;
  // Bond 1 joins atoms 1 and 2, so a mark naming atom 0 fits neither letter.
  chain.bonds[1]->SetData<Mark>(KxGetRotorTag(), {0, 2});
  std::pair<bool, std::string> written;
  const std::string warnings = KxCapturedWarnings(
      [&] { written = KxWrittenBy<KxChem::KxMolBase>(KxMolRotorWriteFxn(), chain.mol, NoFunctors()); });
  EXPECT_EQ(written, std::make_pair(false, std::string()));
  EXPECT_NE(warnings.find("Corrupted rotor data"), std::string::npos);
}

}  // namespace mol_rotor_records_test
}  // namespace KxSystem
