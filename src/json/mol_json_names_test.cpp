// The value names of molecule JSON in both directions, with the warnings of unknown values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "json/json_test_util.h"
#include "json/mol_json_names.h"
#include "json/reserved_tag_names.h"

namespace mol_json_names_test {

using namespace KxChem;
using KxJSONTest::Warnings;

struct NameCase {
  unsigned value;
  const char* name;
};

TEST(MolJSONNames, StereoNamesRoundTrip) {
  for (const NameCase& c : {NameCase{0, "Undefined"}, {1, "Hash"}, {2, "Wedge"}, {3, "Cis"}, {4, "Trans"},
                            {5, "Wavy"}, {6, "DoubleEither"}, {64, "CisTrans"}}) {
    const std::string out = Warnings([&] {
      EXPECT_STREQ(GetBondStereoName(c.value), c.name);
      EXPECT_EQ(GetBondStereoFromName(c.name), c.value);
    });
    EXPECT_EQ(out, "") << c.name;
  }
  for (const NameCase& c : {NameCase{0, "Undefined"}, {2, "Right"}, {3, "Left"}, {57, "Tetra"}}) {
    const std::string out = Warnings([&] {
      EXPECT_EQ(KxGetAtomStereoName(c.value), c.name);
      EXPECT_EQ(KxGetAtomStereoFromName(c.name), c.value);
    });
    EXPECT_EQ(out, "") << c.name;
  }
}

TEST(MolJSONNames, StereoValuesWithoutNameWarn) {
  for (unsigned value : {7u, 63u, 65u, 4000000000u}) {
    const char* name = nullptr;
    const std::string out = Warnings([&] { name = GetBondStereoName(value); });
    EXPECT_EQ(name, KxJSONNoName);
    EXPECT_NE(out.find("JSON: GetBondStereoName: " + std::to_string(static_cast<int>(value)) +
                       " is not a valid stereo value"),
              std::string::npos)
        << out;
  }
  for (unsigned value : {1u, 4u, 64u}) {
    std::string name;
    const std::string out = Warnings([&] { name = KxGetAtomStereoName(value); });
    EXPECT_EQ(name, "error");
    EXPECT_NE(out.find("JSON: KxGetAtomStereoName: " + std::to_string(value) + " is not a valid stereo name"),
              std::string::npos)
        << out;
  }
}

TEST(MolJSONNames, StereoDecodersCompareWholeText) {
  // Case and length matter; the empty text is unknown too.
  for (const std::string& name : std::vector<std::string>{"cis", "CIS", "Cis ", "", std::string("Cis\0", 4), "error"}) {
    unsigned bond = 0, atom = 0;
    const std::string out = Warnings([&] {
      bond = GetBondStereoFromName(name);
      atom = KxGetAtomStereoFromName(name);
    });
    EXPECT_EQ(bond, KxJSONUnknownStereo) << name;
    EXPECT_EQ(atom, KxJSONUnknownStereo) << name;
    EXPECT_NE(out.find("JSON: GetBondStereoFromName: "), std::string::npos);
    EXPECT_NE(out.find("JSON: KxGetAtomStereoFromName: '" + std::string(name.c_str()) + "' is not a valid stereo name"),
              std::string::npos)
        << out;
  }
  // Bond names are not atom names and back.
  Warnings([] {
    EXPECT_EQ(KxGetAtomStereoFromName("Cis"), KxJSONUnknownStereo);
    EXPECT_EQ(GetBondStereoFromName("Right"), KxJSONUnknownStereo);
  });
}

TEST(MolJSONNames, AromaticityModels) {
  const char* names[] = {"Undefined", "Daylight", "Corvane", "Tripos", "MMFF", "MDL"};
  for (unsigned model = 0; model < 6; ++model) {
    const std::string out = Warnings([&] {
      EXPECT_STREQ(encodeAromodel(model), names[model]);
      EXPECT_EQ(decodeAroModel(names[model]), model);
    });
    EXPECT_EQ(out, "");
  }
  const char* name = nullptr;
  std::string out = Warnings([&] { name = encodeAromodel(6); });
  EXPECT_EQ(name, KxJSONNoName);
  EXPECT_NE(out.find("JSON: encodeAromodel: 6 is not a valid value"), std::string::npos);
  for (const char* text : {"daylight", "error", ""}) {
    unsigned model = 9;
    out = Warnings([&] { model = decodeAroModel(text); });
    EXPECT_EQ(model, 0u);
    EXPECT_NE(out.find(std::string("JSON: decodeAroModel: ") + text + " is not a valid aromodel value"),
              std::string::npos);
  }
}

TEST(MolJSONNames, ReactionRoles) {
  for (const NameCase& c : {NameCase{1, "reac"}, {2, "agent"}, {3, "prod"}, {4, "catalyst"}}) {
    const std::string out = Warnings([&] {
      EXPECT_STREQ(encodeRxnRole(c.value), c.name);
      EXPECT_EQ(decodeRxnRole(c.name), c.value);
    });
    EXPECT_EQ(out, "");
  }
  std::string out = Warnings([] {
    EXPECT_EQ(encodeRxnRole(0), nullptr);
    EXPECT_EQ(decodeRxnRole("none"), 0u);
  });
  EXPECT_EQ(out, "");
  const char* name = nullptr;
  out = Warnings([&] { name = encodeRxnRole(5); });
  EXPECT_EQ(name, KxJSONNoName);
  EXPECT_NE(out.find("JSON: encodeRxnRole: 5 is not a valid value"), std::string::npos);
  for (const char* text : {"reactant", "None", "error"}) {
    unsigned role = 9;
    out = Warnings([&] { role = decodeRxnRole(text); });
    EXPECT_EQ(role, 0u);
    EXPECT_NE(out.find(std::string("JSON: decodeRxnRole: ") + text + " is not a valid reaction role value"),
              std::string::npos);
  }
}

TEST(MolJSONNames, PerceptionFlags) {
  const NameCase expected[] = {{1, "atombondrings"}, {2, "aromaticity"}, {4, "atomstereo"},
                               {8, "bondstereo"},    {16, "chiral"},      {512, "secondarystructure"}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(KxJSONPerceptionNames[i].bit, expected[i].value);
    EXPECT_STREQ(KxJSONPerceptionNames[i].name, expected[i].name);
    EXPECT_EQ(KxJSONPerceptionFromName(expected[i].name), expected[i].value);
  }
  for (const char* text : {"hybridization", "Chiral", ""}) EXPECT_EQ(KxJSONPerceptionFromName(text), 0u);
}

// The tables are searched by bisection: out of byte order, a key would be taken as generic data.
TEST(MolJSONNames, ReservedKeysInByteOrder) {
  struct Table {
    const char* const* keys;
    unsigned count;
  };
  for (const Table& t : {Table{KxMolJSONMolKeys, 15}, Table{KxMolJSONAtomKeys, 26}, Table{KxMolJSONBondKeys, 7},
                         Table{KxMolJSONConfKeys, 7}}) {
    for (unsigned i = 1; i < t.count; ++i) EXPECT_LT(std::strcmp(t.keys[i - 1], t.keys[i]), 0) << t.keys[i];
    for (unsigned i = 0; i < t.count; ++i) EXPECT_TRUE(KxSystem::KxIsReservedJSONKey(t.keys[i], t.keys, t.count));
    EXPECT_TRUE(KxSystem::KxIsReservedJSONKey("kxhint", t.keys, t.count));
    EXPECT_FALSE(KxSystem::KxIsReservedJSONKey("userdata", t.keys, t.count));
  }
  EXPECT_TRUE(KxSystem::KxIsReservedJSONKey("rgroup", KxMolJSONAtomKeys, 26));
  EXPECT_TRUE(KxSystem::KxIsReservedJSONKey("anisou", KxMolJSONAtomKeys, 26));
  EXPECT_FALSE(KxSystem::KxIsReservedJSONKey("atoms", KxMolJSONAtomKeys, 26));
}

}  // namespace mol_json_names_test
