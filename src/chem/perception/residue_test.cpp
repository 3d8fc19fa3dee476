/*
 * Tests that residue records sharing fields stay independent when one is changed, also across
 * threads, that the order and the equality of residues agree, and that text output and sorting
 * give the expected results. Make builds records from the fields of the sort key. Fields writes
 * out a whole record, so one comparison also catches a change in a field the test did not mean to
 * touch. KeyVariants feeds the pairwise tests, which measure equality against the order.
 */
#include "chem/perception/residue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "chem/perception/residue_test_util.h"

namespace KxChem {
namespace {

// Sets just the fields of the sort key; the others keep their defaults. Texts come in as const
// char*, so they end at the first NUL.
KxResidue Make(const char* name, int number, const char* chain, int fragment = 0,
               char icode = ' ', const char* entity = " ", int model = 0) {
  KxResidue r;
  r.SetName(name);
  r.SetResidueNumber(number);
  r.SetChainID(chain);
  r.SetFragmentNumber(fragment);
  r.SetInsertCode(icode);
  r.SetEntityID(entity);
  r.SetModelNumber(model);
  return r;
}

TEST(KxResidue, DefaultsAreTheDocumentedOnes) {
  KxResidue r;
  EXPECT_EQ(r.GetName(), "UNL");
  EXPECT_FLOAT_EQ(r.GetOccupancy(), 1.0f);
  EXPECT_FLOAT_EQ(r.GetBFactor(), 20.0f);
  EXPECT_EQ(r.GetResidueNumber(), 1);
  EXPECT_EQ(r.GetSerialNumber(), 0);
  EXPECT_EQ(r.GetModelNumber(), 0);
  EXPECT_EQ(r.GetFragmentNumber(), 0);
  EXPECT_EQ(r.GetSecondaryStructure(), 0u);
  EXPECT_EQ(r.GetAlternateLocation(), ' ');
  EXPECT_EQ(r.GetInsertCode(), ' ');
  EXPECT_FALSE(r.IsHetAtom());
  EXPECT_EQ(r.GetLabelSeqNumber(), -1);
  EXPECT_EQ(r.GetSubchainID(), " ");
  EXPECT_EQ(r.GetChainID(), " ");
  EXPECT_EQ(r.GetEntityID(), " ");
}

using KxResidueTest::Fields;

// Copies share the fields a residue's atoms hold alike: a change through any setter of a copy
// leaves the original, and every other copy, as it was, also when it starts from the defaults.
TEST(KxResidue, ChangingACopyLeavesTheOthers) {
  struct Case { const char* what; void (*set)(KxResidue&); };
  const std::vector<Case> cases = {
      {"name", [](KxResidue& r) { r.SetName("GLY"); }},
      {"occupancy", [](KxResidue& r) { r.SetOccupancy(0.5f); }},
      {"b-factor", [](KxResidue& r) { r.SetBFactor(7.0f); }},
      {"number", [](KxResidue& r) { r.SetResidueNumber(-4); }},
      {"serial", [](KxResidue& r) { r.SetSerialNumber(99); }},
      {"model", [](KxResidue& r) { r.SetModelNumber(3); }},
      {"fragment", [](KxResidue& r) { r.SetFragmentNumber(-2); }},
      {"secondary structure", [](KxResidue& r) { r.SetSecondaryStructure(0x10203u); }},
      {"alternate location", [](KxResidue& r) { r.SetAlternateLocation('B'); }},
      {"insert code", [](KxResidue& r) { r.SetInsertCode('Z'); }},
      {"hetero", [](KxResidue& r) { r.SetHetAtom(true); }},
      {"label number", [](KxResidue& r) { r.SetLabelSeqNumber(12); }},
      {"subchain", [](KxResidue& r) { r.SetSubchainID("AB"); }},
      {"chain", [](KxResidue& r) { r.SetChainID("long chain id beyond sixteen bytes"); }},
      {"entity", [](KxResidue& r) { r.SetEntityID("2"); }},
  };
  // Runs from the default record and from one with other values. A value in the table has to
  // differ from both, or the EXPECT_NE below fails: fragment -2 works against 0 and 1.
  for (const KxResidue& original : {KxResidue(), Make("ALA", 7, "A", 1, 'C', "1", 2)}) {
    const std::string before = Fields(original);
    for (const Case& c : cases) {
      KxResidue copy = original, other = original;
      c.set(copy);
      EXPECT_NE(Fields(copy), before) << c.what;
      EXPECT_EQ(Fields(original), before) << c.what;
      EXPECT_EQ(Fields(other), before) << c.what;
      // The same change made on a fresh copy gives the same record; setting a field to the value
      // it holds changes nothing.
      KxResidue again = original;
      c.set(again);
      c.set(again);
      EXPECT_EQ(Fields(again), Fields(copy)) << c.what;
      other = copy;
      EXPECT_EQ(Fields(other), Fields(copy)) << c.what;
      // The reference makes this a self-assignment that compilers don't warn about; the record
      // must come out of it unchanged.
      const KxResidue& alias = copy;
      copy = alias;
      EXPECT_EQ(Fields(copy), Fields(other)) << c.what;
    }
  }
}

// A record may be handed a text of its own, or of a record it shares its fields with.
TEST(KxResidue, SettersTakeTextsOfTheRecordItself) {
  KxResidue r = Make("HOH", 5, "W");
  const KxResidue shared = r;
  // Each text comes from the record being written or from one that started as its copy. The chain
  // W goes to the subchain, the name HOH to the chain, and the new chain plus X to the name, which
  // gives HOHX.
  r.SetSubchainID(r.GetChainID());
  r.SetChainID(shared.GetName());
  r.SetName(r.GetChainID() + "X");
  EXPECT_EQ(r.GetSubchainID(), "W");
  EXPECT_EQ(r.GetChainID(), "HOH");
  EXPECT_EQ(r.GetName(), "HOHX");
  EXPECT_EQ(Fields(shared), Fields(Make("HOH", 5, "W")));
}

// Records made and changed on several threads from copies of one record: each thread's records
// keep their own values, and every copy is released once (the sanitizer build sees a fault).
TEST(KxResidue, CopiesLiveOnAnyThread) {
  const KxResidue base = Make("LYS", 1, "A");
  // One list per thread, created before the threads start, so each thread appends only to its own
  // and no lock is needed.
  std::vector<std::vector<KxResidue>> made(4);
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < made.size(); ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        KxResidue r = base;
        // Numbers of different threads can't meet: i stays under 2000 and each thread starts 10000
        // higher, so thread 1 at i = 3 gives 10003. The two records in three left alone keep the
        // number 1.
        if (i % 3 == 0) r.SetResidueNumber(int(t) * 10000 + i);
        r.ShareRecentFields();
        made[t].push_back(r);
      }
    });
  // The lists may be read only after the join, since nothing else orders the threads' writes
  // before the checks.
  for (std::thread& t : threads) t.join();
  for (unsigned t = 0; t < made.size(); ++t)
    for (int i = 0; i < 2000; ++i)
      ASSERT_EQ(made[t][size_t(i)].GetResidueNumber(), i % 3 == 0 ? int(t) * 10000 + i : 1);
  made.clear();  // copies made on the other threads go on this one
  EXPECT_EQ(Fields(base), Fields(Make("LYS", 1, "A")));
}

TEST(KxResidueLess, KeyOrder) {
  // The flag is the expected answer for a before b only. Several rows set a later field against an
  // earlier one to fix the precedence: number 9 in fragment 1 comes before number 1 in fragment 2.
  struct Case { KxResidue a, b; bool less; const char* what; };
  const std::vector<Case> cases = {
      {Make("ALA", 5, "A"), Make("ALA", 1, " "), true, "chain A before blank chain"},
      {Make("ALA", 1, " "), Make("ALA", 5, "A"), false, "blank chain after A"},
      {Make("ZZZ", 9, "A", 9), Make("ALA", 1, "B", 1), true, "chain before fragment"},
      {Make("ALA", 1, ""), Make("ALA", 1, "A"), true, "empty chain before A"},
      {Make("ALA", 1, "A"), Make("ALA", 1, "AB"), true, "shorter chain first"},
      {Make("ALA", 1, "A", 0, ' ', " ", 1), Make("ALA", 1, "A", 0, ' ', " ", 0), false,
       "model decides first"},
      {Make("ALA", 9, "A", 1), Make("ALA", 1, "A", 2), true, "positive fragments order"},
      {Make("ALA", 9, "A", 0), Make("ALA", 1, "A", 5), false, "fragment 0 falls through"},
      {Make("ALA", 1, "A", 0), Make("ALA", 9, "A", 5), true, "fragment 0 falls through (2)"},
      {Make("ALA", 9, "A", -1), Make("ALA", 1, "A", 2), false, "negative fragment passed over"},
      {Make("ALA", 9, "A", 0, ' ', "1"), Make("ALA", 1, "A", 0, ' ', " "), true,
       "blank entity last"},
      {Make("ALA", -3, "A"), Make("ALA", 2, "A"), true, "signed residue number"},
      {Make("ALA", 2, "A", 0, ' '), Make("ALA", 2, "A", 0, 'A'), true, "blank insert code first"},
      {Make("ALA", 2, "A", 0, 'A'), Make("ALA", 2, "A", 0, char(0xC3)), false,
       "insert code compared signed"},
      {Make("AL", 2, "A"), Make("ALA", 2, "A"), true, "name prefix first"},
      {Make("ALA", 2, "A"), Make("ALA", 2, "A"), false, "equal records"},
      {Make("\xC3LA", 2, "A"), Make("ALA", 2, "A"), false, "name bytes unsigned"},
  };
  for (const Case& c : cases) EXPECT_EQ(KxResidueLess(c.a, c.b), c.less) << c.what;
}

TEST(KxResidueLess, FieldsOutsideTheKeyGiveTheSameResidue) {
  // The fields outside the key are changed together and the records still count as the same; the
  // insert code, which is in the key, then parts them.
  KxResidue a = Make("ALA", 3, "A");
  KxResidue b = a;
  b.SetAlternateLocation('B');
  b.SetBFactor(55.0f);
  b.SetSerialNumber(77);
  b.SetOccupancy(0.5f);
  b.SetHetAtom(true);
  b.SetSubchainID("C");
  b.SetLabelSeqNumber(8);
  b.SetSecondaryStructure(8);
  EXPECT_TRUE(KxSameResidue(a, b));
  b.SetInsertCode('A');
  EXPECT_FALSE(KxSameResidue(a, b));
}

// Each field of the key varied on its own, with the values where the order has special cases.
std::vector<KxResidue> KeyVariants() {
  std::vector<KxResidue> v;
  // The escape \xC3 ends at L because L is no hex digit; a following letter from A to F would be
  // read into it.
  for (const char* name : {"ALA", "AL", "", "\xC3LA"})
    for (const char* chain : {"A", " ", "", "AB"}) v.push_back(Make(name, 1, chain));
  for (int fragment : {-2, 0, 1, 2})
    for (int number : {1, -1}) v.push_back(Make("ALA", number, "A", fragment));
  for (char icode : {' ', 'A', char(0xC3)}) v.push_back(Make("ALA", 1, "A", 0, icode));
  for (const char* entity : {" ", "1", "", "12"}) v.push_back(Make("ALA", 1, "A", 0, ' ', entity));
  for (int model : {0, 1}) v.push_back(Make("ALA", 1, "A", 3, ' ', " ", model));
  // c_str() loses what follows the NUL, so this record is named AL; the next one gets the
  // std::string itself, with all four bytes.
  v.push_back(Make(std::string("AL\0A", 4).c_str(), 1, "A"));
  KxResidue nul = Make("ALA", 1, "A");
  nul.SetName(std::string("AL\0A", 4));
  v.push_back(nul);
  return v;
}

TEST(KxSameResidue, AgreesWithTheOrderOnEveryPair) {
  // Equality has to mean that neither record comes before the other. Each record also meets itself
  // and, as the list holds repeats, equal records at other positions.
  const std::vector<KxResidue> v = KeyVariants();
  for (const KxResidue& a : v)
    for (const KxResidue& b : v)
      EXPECT_EQ(KxSameResidue(a, b), !KxResidueLess(a, b) && !KxResidueLess(b, a))
          << KxGetResidueString(a, "|") << " vs " << KxGetResidueString(b, "|");
}

// The comparisons that pass over fragments order records as the plain ones order copies without
// fragments, whatever fragments the records hold (a positive one, as a PDB read gives).
TEST(KxResidueLess, UnfragmentedOrdersAsCopiesWithoutFragments) {
  std::vector<KxResidue> v = KeyVariants();
  // n is fixed before the loop because v doubles while it runs, and r is a copy because push_back
  // may move the elements. The added records get fragments 1, 2 and 3 in turn.
  for (size_t i = 0, n = v.size(); i < n; ++i) {
    KxResidue r = v[i];
    r.SetFragmentNumber(int(i % 3) + 1);
    v.push_back(r);
  }
  const auto bare = [](KxResidue r) {
    r.SetFragmentNumber(0);
    return r;
  };
  for (const KxResidue& a : v)
    for (const KxResidue& b : v) {
      EXPECT_EQ(KxResidueLessUnfragmented(a, b), KxResidueLess(bare(a), bare(b)))
          << KxGetResidueString(a, "|") << " vs " << KxGetResidueString(b, "|");
      EXPECT_EQ(KxSameResidueUnfragmented(a, b), KxSameResidue(bare(a), bare(b)))
          << KxGetResidueString(a, "|") << " vs " << KxGetResidueString(b, "|");
    }
}

TEST(KxResidue, SameChainNeedsModelAndChain) {
  KxResidue a = Make("ALA", 1, "A"), b = Make("GLY", 7, "A");
  EXPECT_TRUE(a.SameChain(b));
  b.SetModelNumber(2);
  EXPECT_FALSE(a.SameChain(b));
  // A trailing blank counts, so chain "A " is not chain "A".
  EXPECT_FALSE(a.SameChain(Make("ALA", 1, "A ")));
}

TEST(KxGetResidueString, FieldsAndSeparators) {
  KxResidue r = Make("ALA", 12, "A");
  // The order is name, number, insert code, chain, fragment, alternate location. The blank insert
  // code between two separators gives the three spaces after 12.
  EXPECT_EQ(KxGetResidueString(r, " "), "ALA 12   A 0  ");
  // The NUL cuts the name short in the text, so only GL is written.
  r.SetName(std::string("GL\0Y", 4));
  r.SetResidueNumber(-4);
  r.SetInsertCode('B');
  r.SetChainID("AB");
  r.SetFragmentNumber(3);
  r.SetAlternateLocation('C');
  EXPECT_EQ(KxGetResidueString(r, ":"), "GL:-4:B:AB:3:C");
}

TEST(KxSortUniqueResidues, MixedFragmentSignsStayDefined) {
  // Fragments 2, 0, 1 are not transitively ordered; the result is still one record per
  // residue, sorted wherever the order is consistent.
  std::vector<KxResidue> v = {Make("ALA", 3, "A", 2), Make("ALA", 1, "A", 0),
                              Make("ALA", 2, "A", 1), Make("ALA", 1, "A", 0),
                              Make("ALA", 3, "A", 2), Make("GLY", 1, "B"),
                              Make("ALA", 1, " "), Make("GLY", 1, "B")};
  KxSortUniqueResidues(v);
  // The call to v.back() below needs at least one record, so the test stops here if there is none.
  ASSERT_FALSE(v.empty());
  for (size_t i = 1; i < v.size(); ++i) EXPECT_FALSE(KxSameResidue(v[i - 1], v[i]));
  EXPECT_EQ(v.back().GetChainID(), " ");

  // With fragment 0 throughout, the order has no special cases: the second GLY 2 drops out, chain
  // A comes first by number (2, then 7), then B, then the blank chain.
  std::vector<KxResidue> w = {Make("GLY", 2, "B"), Make("ALA", 1, " "), Make("ALA", 7, "A"),
                              Make("ALA", 2, "A"), Make("GLY", 2, "B")};
  KxSortUniqueResidues(w);
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(w[0].GetResidueNumber(), 2);
  EXPECT_EQ(w[1].GetResidueNumber(), 7);
  EXPECT_EQ(w[2].GetChainID(), "B");
  EXPECT_EQ(w[3].GetChainID(), " ");
}

}  // namespace
}  // namespace KxChem
