/*
 * Exercises the residue record an atom carries as a data entry under KxTagResidue: reading it,
 * storing it, editing it in place, copying it with the molecule and clearing it. Reads give a
 * reference, either to the atom's own entry or to one default record shared by atoms that have
 * none, so several tests compare addresses as well as values. The last test covers the comparison
 * of alternate locations, which reads the same records.
 */
#include "chem/perception/residue_atom.h"

#include "chem/model/default_mol.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_factory.h"
#include "chem/perception/residue_names.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace KxChem {
namespace residue_atom_test {

// The error handler is global and its count runs on from test to test, so callers compare against
// a reading taken just before.
unsigned Warnings() { return KxSystem::KxGlobalErrorHandler.GetImpl()->GetCount(4); }

KxResidue Named(const char* name, int number, const char* chain) {
  KxResidue r;
  r.SetName(name);
  r.SetResidueNumber(number);
  r.SetChainID(chain);
  return r;
}

TEST(KxAtomGetResidue, AtomWithoutRecordReadsTheSharedDefault) {
  KxDefaultMol mol;
  KxAtomBase* a = mol.NewAtom(6);
  KxAtomBase* b = mol.NewAtom(8);
  EXPECT_FALSE(KxHasResidue(*a));
  EXPECT_FALSE(KxHasResidues(mol));
  const KxResidue& r = KxAtomGetResidue(*a);
  EXPECT_EQ(&r, &KxAtomGetResidue(*b));  // one shared record, no allocation
  EXPECT_EQ(r.GetName(), "UNL");
  EXPECT_EQ(r.GetResidueNumber(), 1);
  EXPECT_EQ(r.GetChainID(), " ");
  // Two atoms without records both read the same default, and so count as being in one residue.
  EXPECT_TRUE(KxAtomsInSameResidue(*a, *b));
  EXPECT_EQ(KxGetResidueIndex(*a), 97u);
  EXPECT_FALSE(a->HasData(KxTagResidue));  // reading stored nothing
}

TEST(KxAtomSetResidue, StoresInPlaceUnderTag35) {
  KxDefaultMol mol;
  KxAtomBase* a = mol.NewAtom(6);
  ASSERT_TRUE(KxAtomSetResidue(*a, Named("ALA", 3, "A")));
  const KxResidue& view = KxAtomGetResidue(*a);
  EXPECT_EQ(view.GetName(), "ALA");
  ASSERT_TRUE(KxAtomSetResidue(*a, Named("GLY", 4, "B")));
  // The store overwrites the value inside the existing entry. If it replaced the entry instead,
  // references already handed out would dangle.
  EXPECT_EQ(view.GetName(), "GLY");  // the reference shows the later store
  EXPECT_EQ(&view, &KxAtomGetResidue(*a));
  EXPECT_TRUE(KxHasResidue(*a));
  EXPECT_TRUE(KxHasResidues(mol));
  EXPECT_EQ(KxGetResidueIndex(*a), 8u);

  const KxSystem::KxBaseData* entry = a->FindEntry(KxTagResidue);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetType(), 0x804be9a0a9631509ULL);
  EXPECT_EQ(entry->GetSize(), 1u);
  // The caller owns the copy, so it goes straight into a unique_ptr.
  std::unique_ptr<KxSystem::KxBaseData> copy(entry->CreateCopy());
  EXPECT_EQ(copy->GetTag(), KxTagResidue);
  EXPECT_EQ(static_cast<KxSystem::KxBaseDataT<KxResidue>*>(copy.get())->GetValue().GetName(),
            "GLY");

  // Two stores were made above, yet one entry must remain: KxAtomSetResidue replaces, whereas
  // AddData would append a second one.
  unsigned entries = 0;
  for (const KxSystem::KxBaseData* e : a->GetImpl()->GetEntries())
    if (e->GetTag() == KxTagResidue) ++entries;
  EXPECT_EQ(entries, 1u);

  // A copied molecule carries the record on its own atoms.
  std::unique_ptr<KxMolBase> copy2(KxCreateMol(mol, 1));
  KxSystem::KxIter<KxAtomBase> first(copy2->GetAtoms());
  ASSERT_TRUE(first);
  EXPECT_EQ(KxAtomGetResidue(**first).GetName(), "GLY");
  // Different addresses show that the copy has a record of its own, not a view of the original
  // atom's.
  EXPECT_NE(&KxAtomGetResidue(**first), &view);

  // Only one entry: deleting it leaves the atom without a record.
  EXPECT_TRUE(a->DeleteData(KxTagResidue));
  EXPECT_FALSE(KxHasResidue(*a));
}

// Atoms given records made afresh, one per atom, share their residue's fields: a change to one
// atom's record, through the edit pointer or a store, leaves the others' as they were.
TEST(KxAtomSetResidue, AtomsOfOneResidueChangeOneAtATime) {
  KxDefaultMol mol;
  std::vector<KxAtomBase*> atoms;
  for (int i = 0; i < 4; ++i) {
    atoms.push_back(mol.NewAtom(6));
    KxResidue r = Named("SER", 9, "B");
    r.SetSerialNumber(i + 1);
    ASSERT_TRUE(KxAtomSetResidue(*atoms.back(), r));
  }
  // Atom 0 stays untouched as the control, atoms 1 and 2 are changed through the edit pointer, and
  // atom 3 by the longer way of copy, change and store. Any leak through shared fields would show
  // up in a neighbour's row of the table below.
  KxAtomEditResidue(*atoms[1])->SetName("THR");
  KxAtomEditResidue(*atoms[2])->SetSecondaryStructure(5);
  KxResidue moved = KxAtomGetResidue(*atoms[3]);
  moved.SetChainID("C");
  ASSERT_TRUE(KxAtomSetResidue(*atoms[3], moved));
  const struct { const char* name; const char* chain; uint32_t secondary; } want[] = {
      {"SER", "B", 0}, {"THR", "B", 0}, {"SER", "B", 5}, {"SER", "C", 0}};
  for (int i = 0; i < 4; ++i) {
    const KxResidue& r = KxAtomGetResidue(*atoms[size_t(i)]);
    EXPECT_EQ(r.GetName(), want[i].name) << i;
    EXPECT_EQ(r.GetChainID(), want[i].chain) << i;
    EXPECT_EQ(r.GetSecondaryStructure(), want[i].secondary) << i;
    EXPECT_EQ(r.GetResidueNumber(), 9) << i;
    EXPECT_EQ(r.GetSerialNumber(), i + 1) << i;
  }
  // Atoms 0 and 2 differ in serial number and secondary structure and are still in one residue; a
  // different name or chain is enough to separate the other two pairs.
  EXPECT_TRUE(KxAtomsInSameResidue(*atoms[0], *atoms[2]));
  EXPECT_FALSE(KxAtomsInSameResidue(*atoms[0], *atoms[1]));
  EXPECT_FALSE(KxAtomsInSameResidue(*atoms[0], *atoms[3]));
}

TEST(KxAtomSetResidue, ForeignValueUnderTag35IsRefusedWithAWarning) {
  KxDefaultMol mol;
  KxAtomBase* a = mol.NewAtom(6);
  // An int occupies the tag. KxHasResidue asks only whether there is an entry, so it answers true
  // although no record can be read from it.
  a->SetData<int>(KxTagResidue, 7);
  EXPECT_TRUE(KxHasResidue(*a));
  unsigned before = Warnings();
  EXPECT_FALSE(KxAtomSetResidue(*a, Named("ALA", 3, "A")));
  EXPECT_EQ(Warnings(), before + 1);
  EXPECT_EQ(KxAtomGetResidue(*a).GetName(), "UNL");
  // The read warns as well, one more than the refused store, and falls back to the default record.
  // The int must survive both calls.
  EXPECT_EQ(Warnings(), before + 2);
  EXPECT_EQ(a->GetData<int>(KxTagResidue), 7);
}

TEST(KxClearResidueInfo, RemovesEveryRecord) {
  KxDefaultMol mol;
  for (int i = 0; i < 3; ++i) KxAtomSetResidue(*mol.NewAtom(6), Named("ALA", i, "A"));
  KxAtomBase* extra = mol.NewAtom(8);
  // AddData appends without looking for an existing entry, which leaves this atom with two
  // records. Clearing just the first one per atom would expose the second, and KxHasResidues would
  // still be true.
  extra->AddData<KxResidue>(KxTagResidue, Named("HOH", 9, "W"));
  extra->AddData<KxResidue>(KxTagResidue, Named("HOH", 10, "W"));
  EXPECT_EQ(KxAtomGetResidue(*extra).GetResidueNumber(), 9);  // the first entry counts
  KxClearResidueInfo(mol);
  EXPECT_FALSE(KxHasResidues(mol));
}

TEST(KxSameAltLoc, StrictAndLenient) {
  KxDefaultMol mol;
  KxAtomBase* a = mol.NewAtom(6);
  KxAtomBase* b = mol.NewAtom(6);
  auto set = [](KxAtomBase* atom, char alt) {
    KxResidue r;
    r.SetAlternateLocation(alt);
    KxAtomSetResidue(*atom, r);
  };
  // The lenient mode also accepts a blank beside a non-blank, and a tab counts as blank there: 'A'
  // matches a tab. Two different blanks, space and tab, match in neither mode, as they are unequal
  // and neither is a real location.
  const struct { char a, b; bool strict, lenient; } cases[] = {
      {'A', 'B', false, false}, {' ', 'A', false, true}, {'A', '\t', false, true},
      {' ', ' ', true, true},   {'A', 'A', true, true},  {' ', '\t', false, false},
  };
  for (const auto& c : cases) {
    set(a, c.a);
    set(b, c.b);
    EXPECT_EQ(KxSameAltLoc(*a, *b, false), c.strict) << c.a << c.b;
    EXPECT_EQ(KxSameAltLoc(*a, *b, true), c.lenient) << c.a << c.b;
  }
}

}  // namespace residue_atom_test
}  // namespace KxChem
