/*
 * Checks the flood fills, the residue atom iterators and the residue list on small molecules built
 * by hand. Most tests share SplitResidue, a residue in two pieces joined only through another
 * residue, because it separates the connected result from the full scan. Expected atoms are
 * compared as ordered lists, so the tests fix the order of results as well as their content.
 */
#include "chem/perception/residue_iteration.h"

#include "chem/model/default_mol.h"
#include "chem/perception/residue_atom.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

#include <gtest/gtest.h>

#include <vector>

namespace KxChem {
namespace residue_iteration_test {

// The count belongs to a global handler and carries over from earlier tests, so a test takes a
// reading first and compares against that.
unsigned Warnings() { return KxSystem::KxGlobalErrorHandler.GetImpl()->GetCount(4); }

KxResidue Res(const char* name, int number, const char* chain) {
  KxResidue r;
  r.SetName(name);
  r.SetResidueNumber(number);
  r.SetChainID(chain);
  return r;
}

// The alternate location is set on a copy, so the caller's record stays as it was and can be added
// again with another one.
KxAtomBase* Add(KxDefaultMol& mol, const KxResidue& r, char alt = ' ') {
  KxAtomBase* a = mol.NewAtom(6);
  KxResidue copy = r;
  copy.SetAlternateLocation(alt);
  KxAtomSetResidue(*a, copy);
  return a;
}

template <class A>
std::vector<A*> Collect(KxSystem::KxIterBase<A>* iter) {
  std::vector<A*> out;
  for (KxSystem::KxIter<A> it(iter); it; ++it) out.push_back(*it);
  return out;
}

// ALA 1 in two unbonded pieces (a1-a2 and a3), GLY 2 bonded to a2 and to a3.
struct SplitResidue {
  KxDefaultMol mol;
  KxAtomBase *a1, *a2, *g, *a3;
  // The order of creation is the atom order: g lies between a2 and a3, so a full scan for ALA 1
  // has to step over it.
  SplitResidue() {
    a1 = Add(mol, Res("ALA", 1, "A"));
    a2 = Add(mol, Res("ALA", 1, "A"), 'B');  // another altloc is the same residue
    g = Add(mol, Res("GLY", 2, "A"));
    a3 = Add(mol, Res("ALA", 1, "A"));
    mol.NewBond(a1, a2, 1);
    mol.NewBond(a2, g, 1);
    mol.NewBond(g, a3, 1);
  }
};

TEST(KxFloodFillResidue, StaysInsideTheResidue) {
  SplitResidue s;
  std::vector<KxAtomBase*> out;
  ASSERT_TRUE(KxFloodFillResidue(*s.a2, out));
  // The start atom comes first although a1 has the lower index. The walk meets g but stops there,
  // so a3 stays out.
  EXPECT_EQ(out, (std::vector<KxAtomBase*>{s.a2, s.a1}));
  ASSERT_TRUE(KxFloodFillResidue(*s.a3, out));
  EXPECT_EQ(out, (std::vector<KxAtomBase*>{s.a3}));
  std::vector<const KxAtomBase*> cout;
  ASSERT_TRUE(KxFloodFillResidue(static_cast<const KxAtomBase&>(*s.g), cout));
  EXPECT_EQ(cout, (std::vector<const KxAtomBase*>{s.g}));
}

TEST(KxResidueFlood, RepeatedFillsAnswerAsSingleOnes) {
  // Each fill sees none of the marks the fills before it left, in any order and again.
  SplitResidue s;
  KxResidueFlood flood(s.mol);
  std::vector<KxAtomBase*> out, single;
  // The order matters: a1 is filled after a2 has already marked it, and a2 and g come twice. If
  // marks carried over, those fills would be empty and the assertion would fail.
  for (KxAtomBase* start : {s.a2, s.a3, s.g, s.a1, s.a2, s.g}) {
    ASSERT_TRUE(flood.Fill(*start, out));
    KxFloodFillResidue(*start, single);
    EXPECT_EQ(out, single);
  }
  EXPECT_EQ(out, (std::vector<KxAtomBase*>{s.g}));
}

TEST(KxFloodFillResidue, LevelOrderInARing) {
  // A six-ring of one residue: start, both neighbours, their neighbours, the far atom.
  KxDefaultMol mol;
  std::vector<KxAtomBase*> ring;
  for (int i = 0; i < 6; ++i) ring.push_back(Add(mol, Res("PHE", 4, "A")));
  for (int i = 0; i < 6; ++i) mol.NewBond(ring[i], ring[(i + 1) % 6], 1);
  std::vector<KxAtomBase*> out;
  ASSERT_TRUE(KxFloodFillResidue(*ring[0], out));
  // Bond 0-1 was made first and bond 5-0 last, so ring[1] precedes ring[5]. Both ring[2] and
  // ring[4] queue ring[3], which must still appear once.
  EXPECT_EQ(out, (std::vector<KxAtomBase*>{ring[0], ring[1], ring[5], ring[2], ring[4], ring[3]}));
}

TEST(KxGetResidueAtomsImpl, AllAtomsOrConnectedOnes) {
  SplitResidue s;
  const KxResidue ala = Res("ALA", 1, "A");
  const unsigned perceived = KxResidueAtomsPerceived;
  const unsigned connected = KxResidueAtomsPerceived | KxResidueAtomsConnected;
  EXPECT_EQ(Collect(KxGetResidueAtomsImpl(s.mol, ala, perceived)),
            (std::vector<KxAtomBase*>{s.a1, s.a2, s.a3}));
  // The molecule form starts from a1, the first atom of the residue, while the atom form below
  // starts from a3 and finds nothing bonded to it in ALA 1.
  EXPECT_EQ(Collect(KxGetResidueAtomsImpl(s.mol, ala, connected)),
            (std::vector<KxAtomBase*>{s.a1, s.a2}));
  EXPECT_EQ(Collect(KxGetResidueAtomsImpl(*s.a3, perceived)),
            (std::vector<KxAtomBase*>{s.a1, s.a2, s.a3}));
  EXPECT_EQ(Collect(KxGetResidueAtomsImpl(*s.a3, connected)), (std::vector<KxAtomBase*>{s.a3}));
  // A residue the molecule does not have gives an iterator without items.
  EXPECT_EQ(Collect(KxGetResidueAtomsImpl(s.mol, Res("TRP", 9, "A"), connected)).size(), 0u);

  const KxMolBase& cmol = s.mol;
  const unsigned before = Warnings();
  EXPECT_EQ(Collect(KxGetResidueAtomsImpl(cmol, ala, perceived)).size(), 3u);
  EXPECT_EQ(Warnings(), before);
  // Without the flag a const molecule warns and goes on.
  EXPECT_EQ(Collect(KxGetResidueAtomsImpl(cmol, ala, 0)).size(), 3u);
  EXPECT_EQ(Warnings(), before + 1);
  // The flag value 2 asks for connected atoms but does not declare perception, so this form warns
  // too.
  EXPECT_EQ(Collect(KxGetResidueAtomsImpl(static_cast<const KxAtomBase&>(*s.a1), 2)).size(), 2u);
  EXPECT_EQ(Warnings(), before + 2);
}

std::vector<KxResidue> Residues(const KxMolBase& mol) {
  std::vector<KxResidue> out;
  for (KxSystem::KxIter<KxResidue> it(KxGetResidues(mol)); it; ++it) out.push_back(**it);
  return out;
}

TEST(KxGetResidues, DistinctResiduesInOrder) {
  KxDefaultMol mol;
  // Chains A and B interleaved, a blank chain first, an atom without a record.
  Add(mol, Res("HOH", 1, " "));
  mol.NewAtom(8);
  for (int i = 1; i <= 3; ++i) {
    Add(mol, Res("ALA", i, "B"));
    Add(mol, Res("GLY", i, "A"));
    Add(mol, Res("GLY", i, "A"), 'B');
  }
  // Comes back to a residue already seen, with others in between, so only the sort can merge it.
  // Three residues in each of chains A and B and the blank one make 7.
  Add(mol, Res("ALA", 1, "B"));
  std::vector<KxResidue> r = Residues(mol);
  ASSERT_EQ(r.size(), 7u);
  const char* chains[] = {"A", "A", "A", "B", "B", "B", " "};
  for (size_t i = 0; i < r.size(); ++i) {
    EXPECT_EQ(r[i].GetChainID(), chains[i]) << i;
    if (i < 6) {
      // Numbers run from 1 to 3 in each chain: i = 3 is the first of chain B and gives 1 again.
      // The blank chain at i = 6 falls outside this pattern.
      EXPECT_EQ(r[i].GetResidueNumber(), int(i % 3) + 1) << i;
    }
  }
  EXPECT_EQ(KxCountIter(KxGetResidues(mol)), 7u);
}

TEST(KxGetResidues, DefaultRecordsAndNoRecords) {
  KxDefaultMol mol;
  EXPECT_EQ(KxCountIter(KxGetResidues(mol)), 0u);
  // A default record counts as a record, unlike no record at all: the three atoms give one
  // residue.
  for (int i = 0; i < 3; ++i) KxAtomSetResidue(*mol.NewAtom(6), KxResidue());
  std::vector<KxResidue> r = Residues(mol);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].GetName(), "UNL");

  KxSystem::KxIterBase<KxResidue>* it = KxGetResidues(mol);
  KxSystem::KxIterBase<KxResidue>* copy = it->CreateCopy();
  it->Next();
  EXPECT_FALSE(it->IsValid());
  EXPECT_TRUE(copy->IsValid());  // copies own their records and position
  // One item from each iterator makes 2, although the first had already run past its end.
  EXPECT_EQ(KxCountIter(it->Concat(copy)), 2u);  // counting starts from the first item
}

}  // namespace residue_iteration_test
}  // namespace KxChem
