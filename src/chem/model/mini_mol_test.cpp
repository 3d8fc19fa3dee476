/*
 * Exercises the small molecule class by editing it, changing its storage mode, copying it and
 * comparing what can be observed before and after. The main instrument is a text rendering of the
 * graph by atom position rather than by index, so two molecules compare equal whatever deleted
 * slots they hold and whatever class they are. Refusals are checked through the exact warning text
 * on stderr. Atom and bond pointers are fetched again after a change of mode, because the records
 * behind them are replaced, whereas deleting and sweeping keep the surviving records in place. The
 * final test runs random edits in step with a default molecule as the reference.
 */
#include "chem/model/mini_mol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/group_base.h"
#include "chem/model/group_predicates.h"
#include "chem/model/model_tags.h"
#include "chem/model/model_test_util.h"
#include "chem/model/mol_factory.h"
#include "chem/model/mol_handles.h"
#include "chem/model/perception_flags.h"
#include "system/iter_handle.h"
#include "system/predicates.h"
#include "system/tag_data.h"
#include "system/tag_registry.h"

namespace KxChem {
namespace mini_mol_test {

using KxSystem::KxIter;

// Runs f with stderr redirected and returns what was written. An expectation may fail inside f
// without spoiling the text, because GoogleTest reports to stdout. Captures cannot be nested,
// since the library allows one stderr capture at a time.
std::string Captured(const std::function<void()>& f) {
  testing::internal::CaptureStderr();
  f();
  return testing::internal::GetCapturedStderr();
}

// Callers compare the whole captured text with this, prefix and newline included, so an extra or
// repeated warning fails a test just as a missing one does.
std::string Warning(const std::string& text) { return "Warning: " + text + "\n"; }

// The graph as positions in atom order: atoms with their properties and coordinates, each atom's
// neighbour positions sorted, and the bonds in order. Equal for equal graphs of any class.
std::string Graph(const KxMolBase& mol) {
  std::vector<KxAtomBase*> atoms = Atoms(mol);
  // Sized by the slot count, which includes deleted atoms, so that each index has an entry. With
  // slot 1 of three deleted, pos becomes {0, ~0u, 1}; a neighbour or bond still leading to the
  // deleted atom would print as 4294967295 and break the comparison.
  std::vector<unsigned> pos(mol.GetMaxAtomIdx(), ~0u);
  for (size_t i = 0; i < atoms.size(); ++i) pos[atoms[i]->GetIdx()] = unsigned(i);
  std::string out;
  char buf[160];
  for (KxAtomBase* a : atoms) {
    const std::vector<float> xyz = Coords(mol, a);
    // The degree is printed beside the neighbour list that follows, so a count that disagrees with
    // the actual links shows up. %g keeps six significant digits, which is the precision of the
    // coordinate comparison.
    std::snprintf(buf, sizeof buf, "%u %d %d%d %s %g,%g,%g deg %u [", a->GetAtomicNum(), a->GetFormalCharge(),
                  int(a->IsAromatic()), int(a->IsInRing()), a->GetName(), xyz[0], xyz[1], xyz[2], a->GetDegree());
    out += buf;
    std::vector<unsigned> nbrs;
    for (KxIter<KxAtomBase> n(a->GetAtoms()); n; ++n) nbrs.push_back(pos[n->GetIdx()]);
    // Molecule classes may list the bonds of an atom in different orders; sorting takes that order
    // out of the comparison.
    std::sort(nbrs.begin(), nbrs.end());
    for (unsigned n : nbrs) out += std::to_string(n) + " ";
    out += "]\n";
  }
  for (KxBondBase* b : Bonds(mol)) {
    // Begin and end are not sorted here, so a bond whose direction was turned round counts as a
    // difference, and so does a changed order of the bonds.
    std::snprintf(buf, sizeof buf, "%u-%u %u %d\n", pos[b->GetBgn()->GetIdx()], pos[b->GetEnd()->GetIdx()], b->GetOrder(),
                  int(b->IsAromatic()));
    out += buf;
  }
  return out;
}

// A chain of n atoms (atomic numbers 6, 7, 8, ...) with atom i at (i, 2i, 3i).
void Chain(KxMolBase& mol, unsigned n) {
  KxAtomBase* prev = nullptr;
  // For n = 3 this gives atoms 6, 7, 8 at (0,0,0), (1,2,3), (2,4,6), with bond 0-1 of order 2 and
  // bond 1-2 of order 1. Bond k joins atoms k and k+1, which the tests rely on when they pick
  // bonds by position.
  for (unsigned i = 0; i < n; ++i) {
    KxAtomBase* a = mol.NewAtom(6 + i % 3);
    float xyz[3] = {float(i), float(2 * i), float(3 * i)};
    mol.SetAtomCoords(a, xyz);
    if (prev) mol.NewBond(prev, a, 1 + i % 2);
    prev = a;
  }
}

TEST(MiniMol, CompressingAnEmptyMolecule) {
  KxMiniMol mol;
  ASSERT_TRUE(mol.Compress());
  EXPECT_TRUE(mol.IsCompressed());
  EXPECT_FALSE(KxIter<KxAtomBase>(mol.GetAtoms()));
  EXPECT_FALSE(KxIter<KxBondBase>(mol.GetBonds()));
  EXPECT_EQ(mol.NumAtoms(), 0u);
  EXPECT_TRUE(mol.UnCompress());

  // Deleted atoms leave nothing behind: a later atom in the same slot has no coordinates.
  KxAtomBase* a = mol.NewAtom(6);
  const float xyz[3] = {1, 2, 3};
  mol.SetAtomCoords(a, xyz);
  // Only marks the atom, so slot 0 and its three floats are still there; it is the following
  // Compress that must drop both.
  mol.DeleteAtom(a);
  ASSERT_TRUE(mol.Compress());
  EXPECT_EQ(mol.GetMaxAtomIdx(), 0u);
  ASSERT_TRUE(mol.UnCompress());
  KxAtomBase* b = mol.NewAtom(7);
  EXPECT_EQ(b->GetIdx(), 0u);
  float out[3];
  // The new atom reuses index 0. A true result here would mean that the deleted atom's (1,2,3) had
  // outlived the two changes of mode.
  EXPECT_FALSE(mol.GetAtomCoords(b, out));
  EXPECT_EQ(Coords(mol, b), (std::vector<float>{0, 0, 0}));
}

TEST(MiniMol, CompressedModeRefusesGraphEdits) {
  KxMiniMol mol;
  Chain(mol, 3);
  KxDefaultMol other;
  KxAtomBase* foreign = other.NewAtom(8);
  ASSERT_TRUE(mol.Compress());
  const std::string before = Graph(mol);
  // Fetched after Compress, because the records now lie by value in new arrays and earlier
  // pointers would no longer name them.
  KxAtomBase* a = Atoms(mol)[0];
  KxAtomBase* c = Atoms(mol)[2];
  KxBondBase* bond = Bonds(mol)[0];
  const struct {
    const char* op;
    std::function<bool()> call;
  } cases[] = {
      {"KxMiniMol::NewAtom(unsigned int)", [&] { return mol.NewAtom(6) == nullptr; }},
      {"KxMiniMol::NewAtom(const KxAtomBase&)", [&] { return mol.NewAtom(*foreign) == nullptr; }},
      {"KxMiniMol::NewBond()", [&] { return mol.NewBond(a, c, 1) == nullptr; }},
      {"KxMiniMol::DeleteAtom()", [&] { return !mol.DeleteAtom(a); }},
      {"KxMiniMol::DeleteBond()", [&] { return !mol.DeleteBond(bond); }},
  };
  for (const auto& t : cases) {
    bool refused = false;
    EXPECT_EQ(Captured([&] { refused = t.call(); }),
              Warning(std::string(t.op) + " method is not allowed in compressed mode!"));
    EXPECT_TRUE(refused) << t.op;
    EXPECT_EQ(Graph(mol), before) << t.op;
  }
  // Sweep is no refused edit: a compressed molecule has no deleted records, so it succeeds with
  // nothing to remove.
  EXPECT_TRUE(mol.Sweep());
  EXPECT_FALSE(mol.IsDeleted(a));
  // Properties are still set.
  EXPECT_TRUE(a->SetAtomicNum(16));
  EXPECT_TRUE(a->SetName("SG"));
  EXPECT_TRUE(bond->SetOrder(3));
  // Reading through a freshly fetched list shows that the setters changed the records in the
  // molecule itself.
  EXPECT_EQ(Atoms(mol)[0]->GetAtomicNum(), 16u);
  EXPECT_STREQ(Atoms(mol)[0]->GetName(), "SG");
  EXPECT_EQ(Bonds(mol)[0]->GetOrder(), 3u);
}

TEST(MiniMol, CompressAndUnCompressKeepEverythingButTheGaps) {
  KxMiniMol mol;
  Chain(mol, 6);
  std::vector<KxAtomBase*> atoms = Atoms(mol);
  atoms[4]->SetName("N4");
  atoms[4]->SetIsotope(15);
  // Custom data on an atom, and below on a bond, must move along with the record when it goes from
  // a separate cell into the array.
  atoms[4]->SetData<int>(KxSystem::KxGetTag("custom"), 42);
  Bonds(mol)[4]->SetData<std::string>(KxSystem::KxGetTag("label"), "last");
  mol.SetEnergy(-12.5);
  mol.SetDimension(3);
  mol.SetTitle("chain");
  ASSERT_TRUE(mol.DeleteAtom(atoms[1]));
  ASSERT_TRUE(mol.DeleteBond(Bonds(mol)[1]));  // 2-3, after 0-1 and 1-2 went with atom 1
  // Set after the last edit, because edits can reset perception bits.
  mol.SetPerceived(KxPerceivedRings | KxPerceivedSecondaryStructure, true);
  const std::string before = Graph(mol);
  // Still six slots although five atoms remain, since deletion is lazy until Compress packs the
  // records.
  EXPECT_EQ(mol.GetMaxAtomIdx(), 6u);

  ASSERT_TRUE(mol.Compress());
  EXPECT_TRUE(mol.IsCompressed());
  EXPECT_EQ(Graph(mol), before);
  EXPECT_EQ(mol.GetMaxAtomIdx(), 5u);
  // Two of the five bonds went with atom 1 and 3-4 was deleted by itself, so 2-3 and 4-5 remain.
  // The labelled bond 4-5 therefore moves from position 4 to position 1.
  EXPECT_EQ(mol.GetMaxBondIdx(), 2u);
  std::vector<KxAtomBase*> packed = Atoms(mol);
  for (size_t i = 0; i < packed.size(); ++i) EXPECT_EQ(packed[i]->GetIdx(), i);
  // Old atom 4 closes the gap left by atom 1 and lands at position 3, with its own coordinates
  // (4,8,12). The float array must be compacted by the same mapping as the atoms.
  EXPECT_EQ(Coords(mol, packed[3]), (std::vector<float>{4, 8, 12}));
  EXPECT_STREQ(packed[3]->GetName(), "N4");
  EXPECT_EQ(packed[3]->GetIsotope(), 15u);
  EXPECT_EQ(packed[3]->GetData<int>(KxSystem::KxGetTag("custom")), 42);
  EXPECT_EQ(Bonds(mol)[1]->GetData<std::string>(KxSystem::KxGetTag("label")), "last");
  EXPECT_DOUBLE_EQ(mol.GetEnergy(), -12.5);
  EXPECT_EQ(mol.GetDimension(), 3u);
  EXPECT_TRUE(mol.IsPerceived(KxPerceivedRings));
  EXPECT_TRUE(mol.IsPerceived(KxPerceivedSecondaryStructure));
  EXPECT_FALSE(mol.IsPerceived(KxPerceivedAromaticity));
  float all[15];
  ASSERT_TRUE(mol.GetCoords(all));
  EXPECT_EQ(all[3], 2.0f);  // the old atom 2

  // A copy of a compressed molecule is compressed and equal.
  std::unique_ptr<KxMolBase> copy(mol.CreateCopy());
  EXPECT_TRUE(static_cast<KxMiniMol&>(*copy).IsCompressed());
  EXPECT_EQ(Graph(*copy), before);
  EXPECT_DOUBLE_EQ(copy->GetEnergy(), -12.5);

  ASSERT_TRUE(mol.UnCompress());
  EXPECT_FALSE(mol.IsCompressed());
  EXPECT_EQ(Graph(mol), before);
  EXPECT_TRUE(mol.IsPerceived(KxPerceivedRings));
  KxAtomBase* added = mol.NewAtom(9);
  // The five packed atoms keep indices 0 to 4, so the next free slot is 5; the gap from before the
  // compression does not come back.
  EXPECT_EQ(added->GetIdx(), 5u);
  EXPECT_NE(mol.NewBond(added, Atoms(mol)[0], 1), nullptr);
  EXPECT_EQ(mol.NumBonds(), 3u);
}

TEST(MiniMol, GroupsAcrossAChangeOfMode) {
  KxMiniMol mol;
  mol.SetTitle("grouped");
  Chain(mol, 4);
  std::vector<KxAtomBase*> atoms = Atoms(mol);
  std::vector<KxBondBase*> bonds = Bonds(mol);
  ASSERT_NE(mol.NewGroup(4, {atoms[0]}), nullptr);                     // comp
  ASSERT_NE(mol.NewGroup(5, {atoms[1]}), nullptr);                     // user
  ASSERT_NE(mol.NewGroup(1, {atoms[1], atoms[2]}, {bonds[1]}), nullptr);  // abs
  ASSERT_NE(mol.NewGroup(3, {atoms[3]}, {bonds[2]}), nullptr);          // and
  ASSERT_NE(mol.NewGroup(2, {atoms[0]}), nullptr);                     // or
  // Takes atom 0 out of the "comp" and "or" groups, while bonds 1-2 and 2-3, held by the "abs" and
  // "and" groups, survive and are still there to be lost in Compress.
  ASSERT_TRUE(mol.DeleteAtom(atoms[0]));

  // The order is part of the check: unsupported groups are dropped first, then the bonds of the
  // kept ones. Each warning comes once, although two groups hold bonds, and each ends with the
  // molecule's title.
  EXPECT_EQ(Captured([&] { mol.Compress(); }), Warning("KxGroup information will be lost: grouped") +
                                                   Warning("KxGroup bond information will be lost: grouped"));
  // The "or" group lost its only atom with the deletion; "abs" and "and" keep their atoms.
  EXPECT_EQ(mol.NumGroups(), 2u);
  // Old atoms 1, 2, 3 are now at positions 0, 1, 2. The "abs" group must therefore hold positions
  // 0 and 1, and the "and" group position 2.
  std::vector<KxAtomBase*> packed = Atoms(mol);
  KxGroupBase* abs = mol.GetGroup(KxHasGroupType(1));
  ASSERT_NE(abs, nullptr);
  EXPECT_EQ(abs->NumBonds(), 0u);
  EXPECT_TRUE(abs->HasAtom(packed[0]) && abs->HasAtom(packed[1]));
  EXPECT_EQ(abs->NumAtoms(), 2u);
  EXPECT_EQ(KxCountGroups(mol, KxIsMDLStereoGroup()), 2u);

  std::unique_ptr<KxMolBase> copy(mol.CreateCopy());
  KxGroupBase* copied = copy->GetGroup(KxHasGroupType(3));
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(copied->HasAtom(Atoms(*copy)[2]));

  // Silent this time, because the groups left are of the kept types and no longer have bonds to
  // lose.
  EXPECT_EQ(Captured([&] { mol.UnCompress(); }), "");
  packed = Atoms(mol);
  abs = mol.GetGroup(KxHasGroupType(1));
  ASSERT_NE(abs, nullptr);
  EXPECT_TRUE(abs->HasAtom(packed[0]) && abs->HasAtom(packed[1]) && !abs->HasAtom(packed[2]));
  EXPECT_TRUE(mol.DeleteAtom(packed[0]));
  EXPECT_TRUE(mol.Sweep());
  // The group held two atoms and one was deleted, so one must be left after the sweep renumbers
  // the atoms.
  EXPECT_EQ(abs->NumAtoms(), 1u);
}

TEST(MiniMol, PerceptionWord) {
  KxMiniMol mol;
  Chain(mol, 2);
  mol.SetPerceived(KxPerceivedRings | KxPerceivedAromaticity, true);
  mol.NewAtom(6);
  EXPECT_TRUE(mol.IsPerceived(KxPerceivedRings));  // NewAtom(unsigned) keeps them
  KxDefaultMol other;
  KxAtomBase* src = other.NewAtom(7);
  mol.NewAtom(*src);
  // IsPerceived answers whether any of the given bits is set, so false for this mask means that
  // none is. The mode bit is masked out because it shares the same word.
  EXPECT_FALSE(mol.IsPerceived(~0u & ~KxMiniMol::kCompressedBit));
  mol.SetPerceived(KxPerceivedRings, true);
  // Adding a bond drops the ring bit, unlike NewAtom with an atomic number above, which leaves it
  // set.
  mol.NewBond(Atoms(mol)[0], Atoms(mol)[2], 1);
  EXPECT_FALSE(mol.IsPerceived(KxPerceivedRings));

  mol.SetPerceived(KxPerceivedAromaticity | KxPerceivedAtomStereo, true);
  Atoms(mol)[0]->SetAtomicNum(8);  // from a non-zero number: aromaticity goes
  EXPECT_FALSE(mol.IsPerceived(KxPerceivedAromaticity));
  EXPECT_TRUE(mol.IsPerceived(KxPerceivedAtomStereo));
  const float xyz[3] = {1, 1, 1};
  mol.SetAtomCoords(Atoms(mol)[0], xyz);
  EXPECT_FALSE(mol.IsPerceived(KxPerceivedAtomStereo));

  ASSERT_TRUE(mol.Compress());
  mol.SetPerceived(KxPerceivedRings, true);
  mol.ResetPerceived();
  EXPECT_TRUE(mol.IsCompressed());
  EXPECT_FALSE(mol.IsPerceived(KxPerceivedRings));
  // The mode bit is no perception bit: clearing every bit leaves the storage as it is.
  mol.SetPerceived(~0u, false);
  EXPECT_TRUE(mol.IsCompressed());
  EXPECT_EQ(mol.NumAtoms(), 4u);
}

TEST(MiniMol, ClearAndClearDataTakeTheTagData) {
  // Clear empties the graph as well, while ClearData takes away energy, dimension and coordinates
  // but leaves the three atoms.
  for (bool whole : {true, false}) {
    KxMiniMol mol;
    Chain(mol, 3);
    mol.SetEnergy(2.0f);
    mol.SetDimension(3);
    if (whole)
      mol.Clear();
    else
      mol.ClearData();
    EXPECT_EQ(mol.GetEnergy(), 0.0);
    EXPECT_EQ(mol.GetDimension(), 0u);
    EXPECT_EQ(mol.GetCoordsData(), nullptr);
    EXPECT_EQ(mol.NumAtoms(), whole ? 0u : 3u);
  }
}

TEST(MiniMol, CoordinatesAreOneArrayOfTheLastWholeStore) {
  const struct {
    float x, y, z;
    bool zero;
  } zeros[] = {{0, 0, 0, true}, {NAN, 0, -0.0f, true}, {0, 1e-30f, 0, false}, {INFINITY, 0, 0, false}};
  // The first atom is zero in each row, so the second one decides. Negative zero compares equal to
  // zero, and there is no tolerance: 1e-30 already counts as a real coordinate.
  for (const auto& c : zeros) {
    const float xyz[6] = {0, 0, 0, c.x, c.y, c.z};
    EXPECT_EQ(KxAllZeroCoords(xyz, 2), c.zero) << c.x << " " << c.y;
  }

  KxDefaultMol flat;
  flat.NewAtom(6);
  flat.NewAtom(8);
  KxMiniMol copy(flat);
  float xyz[6];
  // A source without coordinates leaves no array in the copy rather than one full of zeros. The
  // call returns false but still fills the output with six zeros.
  EXPECT_FALSE(copy.GetCoords(xyz));
  EXPECT_EQ(copy.GetCoordsData(), nullptr);
  EXPECT_EQ(std::count(xyz, xyz + 6, 0.0f), 6);

  KxMiniMol mol;
  KxAtomBase* a = mol.NewAtom(6);
  KxAtomBase* b = mol.NewAtom(6);
  const float two[6] = {1, 2, 3, 4, 5, 6};
  ASSERT_TRUE(mol.SetCoords(two));
  KxAtomBase* c = mol.NewAtom(6);
  // Preset to 9 so that the zeros checked below must have been written by the refused call.
  float out[3] = {9, 9, 9};
  EXPECT_FALSE(mol.GetAtomCoords(c, out));
  EXPECT_EQ(std::vector<float>(out, out + 3), (std::vector<float>{0, 0, 0}));
  const float moved[3] = {7, 8, 9};
  // The array held 6 floats for two atoms. Setting one atom grows it to the slot count, 3 x 3 = 9
  // floats, so atom c now reads as stored zeros and returns true, although its coordinates were
  // never set.
  ASSERT_TRUE(mol.SetAtomCoords(a, moved));
  EXPECT_EQ(Coords(mol, a), (std::vector<float>{7, 8, 9}));
  EXPECT_EQ(Coords(mol, b), (std::vector<float>{4, 5, 6}));
  EXPECT_TRUE(mol.GetAtomCoords(c, out));
  EXPECT_EQ(mol.GetCoordsData()->GetSize(), 9u);
  double wide[9];
  EXPECT_TRUE(mol.GetCoords(wide));
  EXPECT_EQ(wide[4], 5.0);

  KxMiniMol other;
  // It has index 0, just like atom a. The refusal shows that membership is decided by the record
  // itself and not by its index, and the detached copy of a below must be refused for the same
  // reason.
  KxAtomBase* stranger = other.NewAtom(6);
  EXPECT_EQ(Captured([&] { EXPECT_FALSE(mol.SetAtomCoords(stranger, moved)); }),
            Warning("KxMiniMol::SetAtomCoords() : the atom does not belong to this molecule"));
  std::unique_ptr<KxAtomBase> copyOfA(a->CreateCopy());
  EXPECT_EQ(Captured([&] { EXPECT_FALSE(mol.SetAtomCoords(copyOfA.get(), moved)); }),
            Warning("KxMiniMol::SetAtomCoords() : the atom does not belong to this molecule"));
  EXPECT_EQ(mol.GetCoordsData()->GetSize(), 9u);

  // Clearing the coordinates must take the dimension with it, which is why a non-zero one is set
  // first.
  mol.SetDimension(3);
  ASSERT_TRUE(mol.ClearCoords());
  EXPECT_EQ(mol.GetDimension(), 0u);
  EXPECT_FALSE(mol.GetAtomCoords(a, out));
}

TEST(MiniMol, TagDataBags) {
  KxMiniMol mol;
  Chain(mol, 2);
  const unsigned container = KxSystem::KxGetTag("MiniMolTagDataTag");
  const unsigned energy = KxSystem::KxGetTag("MiniMolEnergyTag");
  const unsigned coords = KxSystem::KxGetTag("MiniMolAtomCoordsTag");
  // Two more bags: one with another energy, one with other coordinates.
  KxTagData second, third;
  second.SetData<double>(energy, 5.0);
  const float other[6] = {9, 9, 9, 8, 8, 8};
  third.AddData<float>(coords, other, 6);
  // No bag holds an energy yet, so the value joins the chain's coordinates in the one existing
  // bag. With the two added below, the bags are: coordinates and energy 1, energy 5, other
  // coordinates.
  mol.SetEnergy(1.0);
  mol.AddData<KxTagData>(container, second);
  mol.AddData<KxTagData>(container, third);
  EXPECT_DOUBLE_EQ(mol.GetEnergy(), 1.0);                  // the first bag holding the name
  EXPECT_EQ(Coords(mol, Atoms(mol)[1]), (std::vector<float>{8, 8, 8}));  // only the last bag
  mol.SetDimension(2);  // held by no bag: goes to the last, and the three bags become one
  std::unique_ptr<KxSystem::KxIterBase<KxBaseData>> bags(mol.GetDataIter(container));
  unsigned count = 0;
  for (; bags->IsValid(); bags->Next()) ++count;
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(mol.GetDimension(), 2u);
  EXPECT_DOUBLE_EQ(mol.GetEnergy(), 1.0);
  // Before the merge the last bag gave (9,9,9) for this atom. In the single bag the first entry
  // counts, and that is the chain's, with atom 0 at the origin.
  EXPECT_EQ(Coords(mol, Atoms(mol)[0]), (std::vector<float>{0, 0, 0}));  // the chain's, first in the merge
}

TEST(MiniMol, DeletingAndSweeping) {
  KxMiniMol mol;
  KxAtomBase* centre = mol.NewAtom(6);
  std::vector<KxAtomBase*> arms;
  for (unsigned i = 0; i < 3; ++i) {
    arms.push_back(mol.NewAtom(7 + i));
    float xyz[3] = {float(i + 1), 0, 0};
    mol.SetAtomCoords(arms.back(), xyz);
    mol.NewBond(centre, arms.back(), 1);
  }
  KxAtomBase* tail = mol.NewAtom(16);
  KxBondBase* tailBond = mol.NewBond(arms[2], tail, 2);
  // Takes the centre's three bonds along and leaves arms[2]-tail. The slot counts stay at five
  // atoms and four bonds until the sweep.
  ASSERT_TRUE(mol.DeleteAtom(centre));
  EXPECT_EQ(mol.NumAtoms(), 4u);
  EXPECT_EQ(mol.NumBonds(), 1u);
  EXPECT_EQ(mol.GetMaxAtomIdx(), 5u);
  EXPECT_EQ(mol.GetMaxBondIdx(), 4u);
  for (KxAtomBase* a : arms) EXPECT_EQ(a->GetDegree(), a == arms[2] ? 1u : 0u);
  EXPECT_TRUE(mol.IsDeleted(centre));
  EXPECT_FALSE(mol.IsDeleted(arms[0]));
  EXPECT_FALSE(mol.DeleteAtom(centre));
  std::unique_ptr<KxAtomBase> notHeld(arms[0]->CreateCopy());
  EXPECT_FALSE(mol.IsDeleted(notHeld.get()));
  EXPECT_FALSE(mol.DeleteAtom(notHeld.get()));

  ASSERT_TRUE(mol.Sweep());
  EXPECT_EQ(mol.GetMaxAtomIdx(), 4u);
  EXPECT_EQ(mol.GetMaxBondIdx(), 1u);
  // The pointers from before the sweep remain good in this mode, since only the pointer array is
  // packed. The indices change: arms[0] goes from 1 to 0 and tailBond from 3 to 0.
  EXPECT_EQ(arms[0]->GetIdx(), 0u);
  EXPECT_EQ(tailBond->GetIdx(), 0u);
  EXPECT_EQ(Coords(mol, arms[2]), (std::vector<float>{3, 0, 0}));
  // 3 floats for each of the 4 survivors. The array had 12 floats before as well, but for the
  // centre and the arms; now the centre's are gone and the tail, which never had any, is covered.
  EXPECT_EQ(mol.GetCoordsData()->GetSize(), 12u);
  EXPECT_EQ(tail->GetBond(arms[2]), tailBond);
  EXPECT_EQ(mol.GetBond(arms[2], tail), tailBond);
  EXPECT_EQ(mol.GetBond(arms[0], tail), nullptr);

  // Deleting only bonds: the rest are renumbered and every list still holds exactly its bonds.
  KxMiniMol ring;
  std::vector<KxAtomBase*> r;
  for (unsigned i = 0; i < 6; ++i) r.push_back(ring.NewAtom(6));
  std::vector<KxBondBase*> rb;
  for (unsigned i = 0; i < 6; ++i) rb.push_back(ring.NewBond(r[i], r[(i + 1) % 6], 1));
  KxBondBase* chord = ring.NewBond(r[0], r[3], 1);
  ASSERT_TRUE(ring.DeleteBond(rb[1]));
  ASSERT_TRUE(ring.DeleteBond(rb[4]));
  EXPECT_FALSE(ring.DeleteBond(rb[4]));
  EXPECT_TRUE(ring.IsDeleted(rb[4]));
  ASSERT_TRUE(ring.Sweep());
  EXPECT_EQ(ring.GetMaxBondIdx(), 5u);
  // The chord was bond 6 and two bonds before it were deleted, so it becomes bond 4. The links
  // kept on the atoms must be renumbered with it.
  EXPECT_EQ(chord->GetIdx(), 4u);
  KxDefaultMol expect;
  for (unsigned i = 0; i < 6; ++i) expect.NewAtom(6);
  std::vector<KxAtomBase*> e = Atoms(expect);
  // The surviving bonds in their original order and direction; the closing bond is 5-0 because it
  // was made from r[5] to r[0].
  for (auto [x, y] : {std::pair{0, 1}, {2, 3}, {3, 4}, {5, 0}, {0, 3}}) expect.NewBond(e[x], e[y], 1);
  EXPECT_EQ(Graph(ring), Graph(expect));
}

TEST(MiniMol, IteratorsSkipDeletedRecords) {
  KxMiniMol mol;
  Chain(mol, 5);
  std::vector<KxAtomBase*> atoms = Atoms(mol);
  mol.DeleteAtom(atoms[0]);
  mol.DeleteAtom(atoms[2]);
  mol.DeleteAtom(atoms[4]);
  KxIter<KxAtomBase> it(mol.GetAtoms());
  KxSystem::KxIterBase<KxAtomBase>& i = *it.Get();
  EXPECT_EQ(&*i, atoms[1]);
  i.Next();
  EXPECT_EQ(&*i, atoms[3]);
  std::unique_ptr<KxSystem::KxIterBase<KxAtomBase>> copy(i.CreateCopy());
  // From slot 3 the step reaches slot 4, which is deleted, and moves on to 5, the slot count,
  // where the iteration ends. The copy taken before keeps its own position.
  i.Next();
  EXPECT_FALSE(i.IsValid());
  EXPECT_EQ(&**copy, atoms[3]);
  i.ToLast();
  EXPECT_EQ(&*i, atoms[3]);
  i.Retreat(1);
  EXPECT_EQ(&*i, atoms[1]);
  // From slot 1 the step reaches deleted slot 0 and then wraps to 4294967295. That is beyond the
  // slot count, so the same range test ends the iteration at either end, and ToFirst can start it
  // again.
  i.Prev();
  EXPECT_FALSE(i.IsValid());
  i.ToFirst().Advance(1);
  EXPECT_EQ(&*i, atoms[3]);
  // Every bond of the chain touches atom 0, 2 or 4, so the deletions took all four.
  EXPECT_FALSE(KxIter<KxBondBase>(mol.GetBonds()));

  ASSERT_TRUE(mol.Compress());
  KxIter<KxAtomBase> packed(mol.GetAtoms());
  packed.Get()->ToLast();
  EXPECT_EQ(packed->GetIdx(), 1u);
  packed.Get()->Prev().Prev();
  EXPECT_FALSE(packed);
  KxIter<KxAtomBase> heavy(mol.GetAtoms(KxSystem::KxIsTrue<KxAtomBase>()));
  EXPECT_TRUE(heavy);
}

TEST(MiniMol, CopiesCarryStereoThroughTheNeighbourOrder) {
  KxDefaultMol src;
  KxAtomBase* c = src.NewAtom(6);
  std::vector<KxAtomBase*> nbrs;
  for (unsigned n : {9u, 17u, 35u, 1u}) {
    nbrs.push_back(src.NewAtom(n));
    src.NewBond(c, nbrs.back(), 1);
  }
  ASSERT_TRUE(c->SetStereo(nbrs, KxStereoTetra, KxStereoRight));
  KxAtomBase* d1 = src.NewAtom(6);
  KxAtomBase* d2 = src.NewAtom(6);
  KxBondBase* db = src.NewBond(d1, d2, 2);
  KxAtomBase* m1 = src.NewAtom(8);
  KxAtomBase* m2 = src.NewAtom(7);
  src.NewBond(d1, m1, 1);
  src.NewBond(d2, m2, 1);
  ASSERT_TRUE(db->SetStereo({m1, m2}, KxStereoCisTrans, KxStereoCis));

  KxMiniMol mol(src);
  std::vector<KxAtomBase*> atoms = Atoms(mol);
  std::vector<KxAtomBase*> mapped = {atoms[1], atoms[2], atoms[3], atoms[4]};
  EXPECT_EQ(atoms[0]->GetStereo(mapped, KxStereoTetra), unsigned(KxStereoRight));
  // Exchanging two neighbours reverses the handedness seen, so the copy must answer Left for the
  // swapped list; this proves that the stereo is tied to the neighbour order and not just stored
  // as a value.
  std::swap(mapped[0], mapped[1]);
  EXPECT_EQ(atoms[0]->GetStereo(mapped, KxStereoTetra), unsigned(KxStereoLeft));
  KxBondBase* copiedDouble = mol.GetBond(atoms[5], atoms[6]);
  ASSERT_NE(copiedDouble, nullptr);
  EXPECT_EQ(copiedDouble->GetStereo({atoms[7], atoms[8]}, KxStereoCisTrans), unsigned(KxStereoCis));

  // A double bond whose begin atom has no other neighbour cannot carry its stereo over.
  KxDefaultMol bare;
  KxAtomBase* b1 = bare.NewAtom(6);
  KxAtomBase* b2 = bare.NewAtom(6);
  KxAtomBase* b3 = bare.NewAtom(8);
  KxBondBase* bb = bare.NewBond(b1, b2, 2);
  bare.NewBond(b2, b3, 1);
  // Written straight into the bond's data, because b1 has no second neighbour to name in
  // SetStereo. The copy goes through the neighbours, finds none on that side, warns and leaves the
  // bond without stereo.
  bb->SetData<int>(KxTagBondStereo, KxStereoTrans);
  ASSERT_TRUE(bb->HasStereoSpecified(KxStereoAny));
  std::unique_ptr<KxMolBase> copy;
  EXPECT_EQ(Captured([&] { copy.reset(KxCreateMol(bare, 3)); }), Warning("failed to set bond stereochem in KxMiniMol"));
  EXPECT_FALSE(Bonds(*copy)[0]->HasStereoSpecified(KxStereoAny));
}

TEST(MiniMolDeathTest, OrderingIsNotImplemented) {
  KxMiniMol mol;
  Chain(mol, 2);
  // The call runs in a child process, so mol is still usable for the next check. The text is a
  // regular expression, hence the escaped parentheses.
  EXPECT_DEATH(mol.OrderAtoms(Atoms(mol)), "Fatal: KxMiniMol::OrderAtoms\\(\\) method is not implemented yet!");
  EXPECT_DEATH(mol.OrderBonds(Bonds(mol)), "Fatal: KxMiniMol::OrderBonds\\(\\) method is not implemented yet!");
}

TEST(MiniMol, TitlesAreKeptWhole) {
  const std::string title(5000, 't');
  KxMiniMol mol;
  mol.SetTitle(title);
  EXPECT_EQ(std::string(mol.GetTitle()).size(), 5000u);
  // The cast selects the constructor that takes any molecule; without it the copy constructor for
  // the same class would run instead.
  KxMiniMol copy(static_cast<const KxMolBase&>(mol));
  EXPECT_EQ(copy.GetTitle(), title);
  mol.SetTitle(nullptr);
  EXPECT_STREQ(mol.GetTitle(), "");
}

TEST(MiniMol, RecordLimits) {
  KxMiniMol mol;
  for (unsigned i = 0; i < KxMiniMol::kMaxAtoms; ++i) ASSERT_NE(mol.NewAtom(6), nullptr);
  EXPECT_EQ(Captured([&] { EXPECT_EQ(mol.NewAtom(6), nullptr); }),
            Warning("KxMiniMol::NewAtom() : a mini molecule holds at most 65536 atoms"));
  EXPECT_EQ(mol.NumAtoms(), 65536u);
  std::vector<KxAtomBase*> atoms = Atoms(mol);
  EXPECT_EQ(atoms.back()->GetIdx(), 65535u);

  KxAtomBase* hub = atoms[0];
  for (unsigned i = 1; i <= KxMiniAtom::kMaxDegree; ++i) ASSERT_NE(mol.NewBond(hub, atoms[i], 1), nullptr);
  // The hub already has its 255 bonds and is passed as the end atom here, while atom 300 has none,
  // so the limit must be checked for the end atom too.
  EXPECT_EQ(Captured([&] { EXPECT_EQ(mol.NewBond(atoms[300], hub, 1), nullptr); }),
            Warning("KxMiniMol::NewBond() : an atom of a mini molecule holds at most 255 bonds"));
  EXPECT_EQ(hub->GetDegree(), 255u);
  // The hub used 255 bond slots, so i runs from 256 to 32768 and the bond made at i gets index i -
  // 1, ending at 32767. No atom beyond 32769 is touched, which leaves atoms 60000 and 60001 free
  // for the next check.
  for (unsigned i = 256; mol.GetMaxBondIdx() < KxMiniMol::kMaxBonds; ++i) ASSERT_NE(mol.NewBond(atoms[i], atoms[i + 1], 1), nullptr);
  EXPECT_EQ(Captured([&] { EXPECT_EQ(mol.NewBond(atoms[60000], atoms[60001], 1), nullptr); }),
            Warning("KxMiniMol::NewBond() : a mini molecule holds at most 32768 bonds"));
  KxIter<KxBondBase> last(atoms[atoms.size() - 1]->GetBonds());
  EXPECT_FALSE(last);
  // The molecule is full at this point, yet the warning is about the two atoms: that check comes
  // before the one for the bond limit.
  EXPECT_EQ(Captured([&] { EXPECT_EQ(mol.NewBond(atoms[5], atoms[5], 1), nullptr); }),
            Warning("KxMiniMol::NewBond() : a bond needs two different atoms"));
  // The last bond's index still fits the signed 16-bit links.
  KxBondBase* top = Bonds(mol).back();
  EXPECT_EQ(top->GetIdx(), 32767u);
  EXPECT_EQ(top->GetBgn()->GetBond(top->GetEnd()), top);
  ASSERT_TRUE(mol.Compress());
  EXPECT_EQ(Bonds(mol).back()->GetBgn()->GetBond(Bonds(mol).back()->GetEnd()), Bonds(mol).back());

  // Copies beyond the limits leave an empty molecule.
  KxDefaultMol big;
  // The <= makes 65537 atoms, one more than fit.
  for (unsigned i = 0; i <= KxMiniMol::kMaxAtoms; ++i) big.NewAtom(6);
  big.SetTitle("big");
  KxMiniMol target;
  // Gives the target content, so that the empty result below shows that a failed copy also
  // discards what was there.
  Chain(target, 3);
  EXPECT_EQ(Captured([&] { EXPECT_FALSE(target.Copy(big)); }),
            Warning("KxMiniMol::Copy() : the molecule is too large for a mini molecule"));
  EXPECT_EQ(target.NumAtoms(), 0u);
  EXPECT_EQ(target.GetCoordsData(), nullptr);
  std::unique_ptr<KxMolBase> made;
  Captured([&] { made.reset(KxCreateMol(big, 3)); });
  EXPECT_TRUE(made->IsA(KxMiniMol::KxClassId));
  EXPECT_EQ(made->NumAtoms(), 0u);

  KxDefaultMol crowded;
  KxAtomBase* centre = crowded.NewAtom(26);
  // 257 atoms and 256 bonds are well within the totals; only the 256 bonds on one atom exceed a
  // limit.
  for (unsigned i = 0; i < 256; ++i) crowded.NewBond(centre, crowded.NewAtom(1), 1);
  EXPECT_EQ(Captured([&] { EXPECT_FALSE(target.Copy(crowded)); }),
            Warning("KxMiniMol::Copy() : the molecule is too large for a mini molecule"));

  // A bond from an atom to itself is refused in copies too; the rest is copied.
  KxDefaultMol looped;
  KxAtomBase* l0 = looped.NewAtom(6);
  KxAtomBase* l1 = looped.NewAtom(6);
  looped.NewBond(l0, l0, 1);
  looped.NewBond(l0, l1, 1);
  EXPECT_EQ(Captured([&] { EXPECT_TRUE(target.Copy(looped)); }),
            Warning("KxMiniMol::NewBond() : a bond needs two different atoms"));
  EXPECT_EQ(target.NumBonds(), 1u);
  // The refused self-bond must not have been entered in the atom's bond list either.
  EXPECT_EQ(Atoms(target)[0]->GetDegree(), 1u);
}

TEST(MiniMol, CopiesAndFactories) {
  KxDefaultMol src;
  Chain(src, 4);
  src.SetTitle("src");
  src.SetEnergy(3.5f);
  src.SetDimension(3);
  src.SetPerceived(KxPerceivedRings, true);
  src.NewGroup(1, Atoms(src));

  std::unique_ptr<KxMolBase> mini(KxCreateMol(src, 3));
  ASSERT_TRUE(mini->IsA(KxMiniMol::KxClassId));
  EXPECT_EQ(Graph(*mini), Graph(src));
  EXPECT_STREQ(mini->GetTitle(), "src");
  EXPECT_DOUBLE_EQ(mini->GetEnergy(), 3.5);
  EXPECT_EQ(mini->GetDimension(), 3u);
  EXPECT_TRUE(mini->IsPerceived(KxPerceivedRings));
  EXPECT_EQ(mini->NumGroups(), 1u);
  EXPECT_TRUE(mini->GetGroup(KxHasGroupType(1))->HasAtom(Atoms(*mini)[3]));
  // Copy replaces everything in its target, so a molecule copied onto itself must not be cleared
  // first, or its own source would be gone.
  EXPECT_TRUE(mini->Copy(*mini));  // onto itself: nothing changes
  EXPECT_EQ(Graph(*mini), Graph(src));

  std::unique_ptr<KxMolBase> empty(KxCreateMol(3));
  EXPECT_TRUE(empty->IsA(KxMiniMol::KxClassId));
  EXPECT_EQ(empty->NumAtoms(), 0u);
  KxGraphMol handle(*mini);
  EXPECT_TRUE(handle->IsA(KxMiniMol::KxClassId));
  EXPECT_EQ(Graph(*handle), Graph(src));
  KxGraphMol second(handle);
  EXPECT_TRUE(second->IsA(KxMiniMol::KxClassId));

  // And back into a default molecule.
  std::unique_ptr<KxMolBase> back(KxCreateMol(*mini, 1));
  EXPECT_EQ(Graph(*back), Graph(src));
  EXPECT_DOUBLE_EQ(back->GetEnergy(), 3.5);
  EXPECT_EQ(mini->Count(1), 4u);
  EXPECT_EQ(mini->Count(2), 3u);
  EXPECT_EQ(mini->Count(5), src.Count(5));
}

// A random edit sequence applied to a mini and a default molecule, compared after every step.
TEST(MiniMol, RandomEditsAgreeWithTheDefaultMolecule) {
  // The fixed seed makes a failing step repeatable.
  std::mt19937 rng(20240611);
  KxMiniMol mini;
  KxDefaultMol plain;
  auto pick = [&rng](const std::vector<KxAtomBase*>& v) { return unsigned(rng() % v.size()); };
  for (unsigned step = 0; step < 800; ++step) {
    // Fetched anew in each step, because a round of Compress and UnCompress replaces the mini
    // molecule's records. The same position in both lists names the same atom in both molecules.
    std::vector<KxAtomBase*> ma = Atoms(mini), pa = Atoms(plain);
    ASSERT_EQ(ma.size(), pa.size());
    const unsigned op = rng() % 100;
    // With fewer than two atoms the step adds one whatever op says, so pick never divides by zero
    // and a bond always has two candidates.
    if (op < 35 || ma.size() < 2) {
      unsigned num = 1 + rng() % 20;
      KxAtomBase* a = mini.NewAtom(num);
      KxAtomBase* b = plain.NewAtom(num);
      const float xyz[3] = {float(step), float(rng() % 50), -1.5f};
      mini.SetAtomCoords(a, xyz);
      plain.SetAtomCoords(b, xyz);
    } else if (op < 65) {
      unsigned i = pick(ma), j = pick(ma);
      if (i == j) continue;
      unsigned order = 1 + rng() % 3;
      if (rng() % 2) std::swap(i, j);
      // The pair may be bonded already. The results are not checked here; the comparison at the
      // end of the step requires both classes to treat that case alike.
      mini.NewBond(ma[i], ma[j], order);
      plain.NewBond(pa[i], pa[j], order);
    } else if (op < 75) {
      unsigned i = pick(ma);
      EXPECT_TRUE(mini.DeleteAtom(ma[i]));
      EXPECT_TRUE(plain.DeleteAtom(pa[i]));
    } else if (op < 85) {
      std::vector<KxBondBase*> mb = Bonds(mini), pb = Bonds(plain);
      if (mb.empty()) continue;
      unsigned k = unsigned(rng() % mb.size());
      EXPECT_TRUE(mini.DeleteBond(mb[k]));
      EXPECT_TRUE(plain.DeleteBond(pb[k]));
    } else if (op < 90) {
      unsigned i = pick(ma);
      int charge = int(rng() % 7) - 3;
      ma[i]->SetFormalCharge(charge);
      pa[i]->SetFormalCharge(charge);
      ma[i]->SetName("X" + std::to_string(step));
      pa[i]->SetName("X" + std::to_string(step));
    } else if (op < 95) {
      EXPECT_TRUE(mini.Sweep());
      EXPECT_TRUE(plain.Sweep());
    } else {
      // The default molecule takes no part in this step. Compress also drops the deleted slots,
      // which the comparison by position does not notice.
      ASSERT_TRUE(mini.Compress());
      ASSERT_EQ(Graph(mini), Graph(plain)) << "compressed, step " << step;
      ASSERT_TRUE(mini.UnCompress());
    }
    ASSERT_EQ(Graph(mini), Graph(plain)) << "step " << step << " op " << op;
    ASSERT_EQ(mini.NumBonds(), plain.NumBonds());
  }
  // Guards against a run that agrees only because both molecules stayed nearly empty.
  EXPECT_GT(plain.NumBonds(), 50u);
  EXPECT_GT(plain.NumAtoms(), 50u);
}

}  // namespace mini_mol_test
}  // namespace KxChem
