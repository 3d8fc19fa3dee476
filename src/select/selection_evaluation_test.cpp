/*
 * Checks which atoms selection texts and hand-built predicate trees pick, mostly on a four-atom
 * fixture laid out around a radius of 5. Most tests go through Selected, which asks a functor
 * about the molecule's atoms one by one and collects the accepted indices, so expected lists
 * follow atom order. Others call the spatial index, the neighbour grid, the evaluation context and
 * the index set directly. Two kinds of kept state run through the tests: component labels stored
 * on the molecule, which must follow edits, and the sets a functor has built, which stay as they
 * are for that functor's life. The generated structure is compared with plain loops over atom
 * pairs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <cmath>
#include <array>
#include <functional>
#include <tuple>
#include <map>
#include <set>
#include <unordered_set>

#include "chem/model/conf_base.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_factory.h"
#include "select/cache_key.h"
#include "select/components.h"
#include "select/distance_predicates.h"
#include "select/evaluation_context.h"
#include "select/expansion_predicates.h"
#include "select/keyword_predicates.h"
#include "select/logical_predicates.h"
#include "select/neighbour_grid.h"
#include "select/numeric_predicates.h"
#include "select/select.h"
#include "select/select_test_fixtures.h"
#include "select/selection_error.h"
#include "select/spatial_index.h"
#include "select/text_predicates.h"
#include "system/bit_vector.h"
#include "system/tag_registry.h"

using namespace KxSelTest;
using KxChem::KxDefaultMol;
using KxSel::KxSelect;
using KxSel::KxSelection;

namespace {

// Takes the functor by reference, so sets it built in an earlier call are still in use; the test
// of kept sets depends on this.
std::vector<unsigned> Selected(const KxSelect& select) {
  std::vector<unsigned> out;
  for (KxAtomBase* atom : Atoms(select.GetMol()))
    if (select(*atom)) out.push_back(atom->GetIdx());
  return out;
}

// Makes a new functor for each call. Nothing cached in an earlier functor can reach the answer;
// what carries over is data on the molecule itself, such as the component labels.
std::vector<unsigned> Selected(KxMolBase& mol, const std::string& text) {
  return Selected(KxSelect(mol, text));
}

// C of a ligand at the origin, N of alanine just inside 5, O of water exactly at 5, and an
// atom without a residue record far away.
struct Fixture {
  // Owns the atoms behind the four pointers, so a pointer is good only while the fixture lives and
  // its atom has not been deleted.
  KxDefaultMol mol;
  KxAtomBase *c, *n, *o, *bare;
  Fixture() {
    // Creation order fixes the indices the expected lists use: c is 0, n is 1, o is 2 and bare is
    // 3.
    KxResidue lig = Residue("LIG", 1), ala = Residue("ALA", 2), hoh = Residue("HOH", 3);
    c = AddAtom(mol, 6, 0, 0, 0, "C1", &lig);
    n = AddAtom(mol, 7, 4.999f, 0, 0, "N", &ala);
    o = AddAtom(mol, 8, 5, 0, 0, "O", &hoh);
    bare = AddAtom(mol, 6, 100, 0, 0);
  }
};

using Idx = std::vector<unsigned>;

}  // namespace

// Distances are compared strictly. With radius 5 the atom at 4.999 is near and the one at exactly
// 5 is not, so "around" gives {1}, "expand" adds the child atom 0 and "beyond" gives {2, 3}. At
// radius 0 even a child atom is not near itself, since 0 < 0 is false; hence "expand 0" is empty
// and "beyond 0" takes all four atoms.
TEST(SelectionEvaluation, DistanceComponentsOnTheFixture) {
  Fixture f;
  const struct {
    const char* text;
    Idx expected;
  } cases[] = {
      {"resn LIG around 5", {1}},
      {"resn LIG expand 5", {0, 1}},
      {"resn LIG beyond 5", {2, 3}},
      {"resn LIG around 0", {}},
      {"resn LIG expand 0", {}},
      {"resn LIG beyond 0", {0, 1, 2, 3}},
      {"none around 5", {}},
      {"none beyond 5", {0, 1, 2, 3}},
      {"water", {2}},
      {"solvent", {2}},
      {"protein", {1}},
      {"ligand", {0, 3}},
      {"(ligand and resn LIG) around 5", {1}},
      {"(ligand and resn LIG) expand 5", {0, 1}},
      {"(ligand and resn LIG) beyond 5", {2, 3}},
      {"byres ligand", {0, 3}},
      {"all", {0, 1, 2, 3}},
      {"", {0, 1, 2, 3}},
  };
  // Streams the text because the rows share one expectation line; without it a failure would not
  // tell which row it came from.
  for (const auto& c : cases) EXPECT_EQ(Selected(f.mol, c.text), c.expected) << c.text;
}

// The atoms are made without coordinates and so coincide. Atoms 1 and 2 are within 0.1 of atom 0,
// "around" leaves out atom 0 as the child, and "beyond" finds nothing.
TEST(SelectionEvaluation, AtomsWithoutCoordinatesAreAtDistanceZero) {
  KxDefaultMol mol;
  for (int i = 0; i < 3; ++i) mol.NewAtom(6);
  EXPECT_EQ(Selected(mol, "index 0 around 0.1"), (Idx{1, 2}));
  EXPECT_EQ(Selected(mol, "index 0 beyond 0.1"), (Idx{}));
}

// An index over no atoms must still be buildable, and a search in it returns an empty list instead
// of failing.
TEST(SelectionEvaluation, EmptyMoleculeSelectsNothing) {
  KxDefaultMol mol;
  auto index = KxSel::BuildSpatialIndex(mol);
  EXPECT_EQ(index->NumPoints(), 0u);
  EXPECT_TRUE(KxSel::RadiusSearchAt(*index, 0, 0, 0, 10).empty());
}

// The atoms lie at x = 3, 1 and 2. A search of radius 3 from the origin drops atom 0, which is
// exactly at the radius. A search from atom 0 lists atom 0 itself first, at distance 0, then atom
// 2 at distance 1; atom 1 at distance 2 is outside 1.5.
TEST(SelectionEvaluation, RadiusSearchIsStrictAndNearestFirst) {
  KxDefaultMol mol;
  AddAtom(mol, 6, 3, 0, 0);
  AddAtom(mol, 6, 1, 0, 0);
  AddAtom(mol, 6, 2, 0, 0);
  auto index = KxSel::BuildSpatialIndex(mol);
  EXPECT_EQ(KxSel::RadiusSearchAt(*index, 0, 0, 0, 3), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(KxSel::RadiusSearch(*index, *Atoms(mol)[0], 1.5f), (std::vector<uint32_t>{0, 2}));
}

// The grid that neighbour sets are built with marks what the tree's sorted search lists: every
// query point and radius of a jittered grid with ties at the radius, query points outside the
// points' box, indices at or above the limit, and points that are not finite.
TEST(SelectionEvaluation, GridMarksTheSearchResults) {
  // Builds a 4 x 4 x 4 lattice with y shifted by 0, 0.25 or 0.5. For i = 23 this gives x = 3, y =
  // 1 + 0.5 and z = 1. Multiples of 0.25 are exact in float, so some distances equal a tested
  // radius exactly and show whether the comparison is strict.
  KxDefaultMol mol;
  for (int i = 0; i < 64; ++i)
    AddAtom(mol, 6, static_cast<float>(i % 4), static_cast<float>(i / 4 % 4) + 0.25f * (i % 3),
            static_cast<float>(i / 16));
  const float inf = std::numeric_limits<float>::infinity();
  AddAtom(mol, 6, std::nanf(""), 0, 0);
  AddAtom(mol, 6, inf, 0, 0);
  // Finite coordinates, but their squares exceed the float range, so a squared distance computed
  // in float becomes infinite.
  AddAtom(mol, 6, 1e30f, -1e30f, 0);
  auto index = KxSel::BuildSpatialIndex(mol);
  std::vector<std::array<float, 3>> queries;
  // Each atom is also a query point, so the search starts from the NaN, infinite and huge
  // positions as well as meeting them among the points.
  for (KxAtomBase* atom : Atoms(mol)) {
    std::array<float, 3> xyz;
    mol.GetAtomCoords(atom, xyz.data());
    queries.push_back(xyz);
  }
  queries.push_back({-3.0f, 1.5f, 0.5f});
  queries.push_back({2.0f, 8.0f, 1.0f});
  queries.push_back({-inf, 0.0f, 0.0f});
  const unsigned n = mol.GetMaxAtomIdx();
  // Besides ordinary radii the list holds zero, a negative one, and two whose squares leave the
  // float range: 1e-30 squared underflows to 0 and 1e20 squared overflows to infinity.
  for (float radius : {0.0f, -1.0f, 1e-30f, 0.5f, 1.0f, 1.25f, 2.0f, 3.5f, 4.0f, 100.0f, 1e20f}) {
    const KxSel::NeighbourGrid grid(*index, radius);
    for (const auto& xyz : queries) {
      // The molecule has 67 atoms, so a limit of 40 leaves out points 40 to 66, the non-finite
      // ones among them.
      for (unsigned limit : {n, 40u}) {
        KxSystem::KxBitVector bits(limit);
        grid.Mark(xyz.data(), limit, bits);
        std::vector<uint32_t> want;
        for (uint32_t idx : KxSel::RadiusSearchAt(*index, xyz[0], xyz[1], xyz[2], radius))
          if (idx < limit) want.push_back(idx);
        // The tree lists hits nearest first while the bits are read in index order, so the
        // reference has to be sorted before the two can be compared.
        std::sort(want.begin(), want.end());
        std::vector<uint32_t> got;
        for (unsigned i = 0; i < limit; ++i)
          if (bits.IsBitOn(i)) got.push_back(i);
        EXPECT_EQ(got, want) << radius << " at " << xyz[0] << " " << xyz[1] << " " << xyz[2]
                             << " below " << limit;
        // Hits at or above the limit must be dropped, not make room for themselves by growing the
        // bit vector.
        EXPECT_EQ(bits.GetSize(), limit);
      }
    }
    // A run of queries marks what their searches list together; the grid is left as it was.
    for (unsigned limit : {n, 40u}) {
      // The run state starts together with an empty bit vector and serves one limit only. Mark
      // adds to "each" without clearing it, so after the loop that vector holds the union of the
      // single searches, which is what the run must equal.
      KxSystem::KxBitVector run(limit), each(limit);
      KxSel::NeighbourGrid::Run state;
      for (const auto& xyz : queries) {
        grid.MarkNew(xyz.data(), limit, run, state);
        grid.Mark(xyz.data(), limit, each);
      }
      for (unsigned i = 0; i < limit; ++i) EXPECT_EQ(run.IsBitOn(i), each.IsBitOn(i)) << radius << " " << i;
    }
  }
}

// The per-node shortcut answers only for the node and key it was given, so a node built later
// at a freed address, or one with another key, goes back to the keyed caches.
TEST(SelectionEvaluation, NodeShortcutNeedsAddressAndKey) {
  Fixture f;
  KxSel::EvaluationContext context(f.mol);
  // Two nodes of equal content at different addresses, so a hit on one cannot be explained by the
  // contents of the other.
  auto node = std::make_shared<KxSel::ExpandPredicate>(5.0f, std::make_shared<KxSel::WaterPredicate>());
  auto other = std::make_shared<KxSel::ExpandPredicate>(5.0f, std::make_shared<KxSel::WaterPredicate>());
  KxSystem::KxBitVector bits(4);
  KxSel::AtomIndexSet set{2};
  context.RememberNode(*node, "around_5_[water]", bits);
  context.RememberNode(*other, "byres_[water]", set);
  // The context gives back the address it was handed, not a copy, so the remembered bits and set
  // have to outlive its use of them.
  EXPECT_EQ(context.FindNodeAround(*node, "around_5_[water]"), &bits);
  EXPECT_EQ(context.FindNodeAround(*node, "around_6_[water]"), nullptr);
  // An entry remembered as a bit vector is not found as an index set, nor the reverse, even when
  // node and key both match.
  EXPECT_EQ(context.FindNodeExpansion(*node, "around_5_[water]"), nullptr);
  EXPECT_EQ(context.FindNodeExpansion(*other, "byres_[water]"), &set);
  EXPECT_EQ(context.FindNodeAround(*other, "byres_[water]"), nullptr);
  EXPECT_EQ(context.FindNodeAround(KxSel::WaterPredicate(), "around_5_[water]"), nullptr);
}

TEST(SelectionEvaluation, AtomIndexSetMembership) {
  KxSel::AtomIndexSet set;
  EXPECT_TRUE(set.empty());
  // 64 is inserted twice and counts once, hence the size of 4. The values 63, 64 and 65 probe both
  // sides of a multiple of 64.
  for (uint32_t i : {0u, 63u, 64u, 1000u, 64u}) set.insert(i);
  EXPECT_EQ(set.size(), 4u);
  for (uint32_t i : {0u, 63u, 64u, 1000u}) EXPECT_EQ(set.count(i), 1u) << i;
  // Indices far above the largest member, such as 100000, must be answered as absent rather than
  // looked up out of range.
  for (uint32_t i : {1u, 65u, 999u, 1001u, 100000u}) EXPECT_EQ(set.count(i), 0u) << i;
  KxSel::AtomIndexSet reserved;
  // Neither reserved room nor insertion order may influence equality, and the comparison is made
  // in both directions because either side can be the roomier one.
  reserved.Reserve(5000);
  for (uint32_t i : {1000u, 64u, 63u, 0u}) reserved.insert(i);
  EXPECT_EQ(reserved, set);
  EXPECT_EQ(set, reserved);
  // 4999 lies inside the reserved range but beyond the other set's largest member, so the unequal
  // tail must be noticed.
  reserved.insert(4999);
  EXPECT_NE(reserved, set);
  EXPECT_NE(set, (KxSel::AtomIndexSet{0, 63, 64, 1001}));
}

// Sets are sized by the largest atom index: after deletions live atoms with high indices are
// still found.
TEST(SelectionEvaluation, AtomsAboveTheAtomCountAfterDeletionAreFound) {
  KxDefaultMol mol;
  std::vector<KxAtomBase*> atoms;
  for (int i = 0; i < 6; ++i) atoms.push_back(AddAtom(mol, 6, 10.0f * i, 0, 0));
  AddAtom(mol, 8, 50.5f, 0, 0);  // index 6, beside index 5
  // Leaves three atoms with indices 4, 5 and 6. A set sized by the atom count of 3 would have no
  // place for any of them.
  for (int i = 0; i < 4; ++i) mol.DeleteAtom(atoms[i]);
  ASSERT_LT(mol.NumAtoms(), 7u);
  // The remaining carbons are at x = 40 and 50, and the oxygen at 50.5 is within 1 of the second,
  // so index 6 is found.
  EXPECT_EQ(Selected(mol, "elem C around 1"), (Idx{6}));
  EXPECT_EQ(Selected(mol, "elem O expand 1"), (Idx{5, 6}));
  EXPECT_EQ(Selected(mol, "elem O beyond 1"), (Idx{4}));
}

// Component labels are written on demand, and "KxSel_Tagged" is the mark they leave. Once "none"
// fails an "and", or "all" satisfies an "or", "protein" is not asked and the mark must stay
// absent.
TEST(SelectionEvaluation, ShortCircuitLeavesTheMoleculeUntagged) {
  Fixture f;
  EXPECT_EQ(Selected(f.mol, "none and protein"), Idx{});
  EXPECT_FALSE(f.mol.HasData("KxSel_Tagged"));
  EXPECT_EQ(Selected(f.mol, "all or protein"), (Idx{0, 1, 2, 3}));
  EXPECT_FALSE(f.mol.HasData("KxSel_Tagged"));
  // Organic tests carbon first, so a molecule without carbon is never tagged by it.
  KxDefaultMol water;
  AddAtom(water, 8, 0, 0, 0);
  EXPECT_EQ(Selected(water, "organic"), Idx{});
  EXPECT_FALSE(water.HasData("KxSel_Tagged"));
  EXPECT_EQ(Selected(f.mol, "protein"), Idx{1});
  // Here the component keyword has to be evaluated, so the mark appears; this also shows that the
  // checks above look for the right name.
  EXPECT_TRUE(f.mol.HasData("KxSel_Tagged"));
}

// After any edit of atoms or residue records a fresh selection answers as on a molecule built
// with the edited contents; the fixture is tagged before each edit.
TEST(SelectionEvaluation, ComponentTagsFollowEdits) {
  struct Case {
    const char* edit;
    std::function<void(Fixture&)> apply;
    // "water" is answered from component labels, while "resn HOH" asks for the residue name. The
    // two lists agree in each row, so a stale label shows up as a difference. "solvent" takes in
    // water as well as names such as GOL.
    Idx water, protein, ligand, solvent, resnHOH;
  } cases[] = {
      {"add a water oxygen",
       [](Fixture& f) {
         // The added atom gets index 4, the next one after the fixture's four, which is why 4
         // appears in this row.
         KxResidue hoh = Residue("HOH", 9);
         AddAtom(f.mol, 8, 0, 9, 0, "O", &hoh);
       },
       {2, 4}, {1}, {0, 3}, {2, 4}, {2, 4}},
      {"add a carbon without residue record", [](Fixture& f) { AddAtom(f.mol, 6, 0, 9, 0); },
       {2}, {1}, {0, 3, 4}, {2}, {2}},
      {"delete the water", [](Fixture& f) { f.mol.DeleteAtom(f.o); }, {}, {1}, {0, 3}, {}, {}},
      {"delete the ligand and sweep",
       [](Fixture& f) {
         f.mol.DeleteAtom(f.c);
         // Sweep closes the gap left by the deleted atom: the old indices 1, 2 and 3 become 0, 1
         // and 2, and the expected lists use the new numbers.
         f.mol.Sweep();
       },
       {1}, {0}, {2}, {1}, {1}},
      {"rename the water", [](Fixture& f) { KxChem::KxAtomSetResidue(*f.o, Residue("LIG", 3)); },
       {}, {1}, {0, 2, 3}, {}, {}},
      {"rename the alanine", [](Fixture& f) { KxChem::KxAtomSetResidue(*f.n, Residue("HOH", 2)); },
       {1, 2}, {}, {0, 3}, {1, 2}, {1, 2}},
      {"give the bare atom a solvent record",
       [](Fixture& f) { KxChem::KxAtomSetResidue(*f.bare, Residue("GOL", 4)); },
       {2}, {1}, {0}, {2, 3}, {2}},
      {"clear every residue record", [](Fixture& f) { KxChem::KxClearResidueInfo(f.mol); },
       {}, {}, {0, 1, 2, 3}, {}, {}},
      {"clear the molecule", [](Fixture& f) { f.mol.Clear(); }, {}, {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    // A new fixture for each row keeps the edits from adding up.
    Fixture f;
    // Labels the molecule before the edit. Without this the edit would meet an untagged molecule,
    // and the row would not show whether old labels are replaced.
    ASSERT_EQ(Selected(f.mol, "water"), Idx{2});
    c.apply(f);
    EXPECT_EQ(Selected(f.mol, "water"), c.water) << c.edit;
    EXPECT_EQ(Selected(f.mol, "protein"), c.protein) << c.edit;
    EXPECT_EQ(Selected(f.mol, "ligand"), c.ligand) << c.edit;
    EXPECT_EQ(Selected(f.mol, "solvent"), c.solvent) << c.edit;
    EXPECT_EQ(Selected(f.mol, "resn HOH"), c.resnHOH) << c.edit;
  }
}

// An unchanged molecule is labelled once: a label changed behind the selection's back (generic
// data writes are no edit) is what later selections read, until an edit or a removed mark.
TEST(SelectionEvaluation, UnchangedMoleculeIsLabelledOnce) {
  Fixture f;
  EXPECT_EQ(Selected(f.mol, "water"), Idx{2});
  // Plants a water label on the alanine nitrogen. Its residue record still says ALA, so its
  // appearance in the next result proves that the label was read and not worked out again.
  f.n->SetData<unsigned>("KxSel_Component", KxSel::ComponentWater);
  EXPECT_EQ(Selected(f.mol, "water"), (Idx{1, 2}));
  // Without the mark the molecule counts as unlabelled, so the next selection labels it again and
  // the planted value disappears.
  f.mol.DeleteData("KxSel_Tagged");
  EXPECT_EQ(Selected(f.mol, "water"), Idx{2});
  f.n->SetData<unsigned>("KxSel_Component", KxSel::ComponentWater);
  // An atom name has no say in whether the residue is water, yet setting it is an edit, and any
  // such edit makes the labels stale.
  f.n->SetName("CA");
  EXPECT_EQ(Selected(f.mol, "water"), Idx{2});
}

// A copy carries the original's labels and mark but is a state of its own.
TEST(SelectionEvaluation, CopiesAreLabelledForTheirOwnContents) {
  Fixture f;
  EXPECT_EQ(Selected(f.mol, "water"), Idx{2});
  KxDefaultMol copy(f.mol);
  // The fixture's pointers belong to the original, so the copy's atoms must be fetched from the
  // copy.
  std::vector<KxAtomBase*> atoms = Atoms(copy);
  // The copy arrives already marked as labelled. Its own edit must still lead to new labels there,
  // while the original goes on answering {2}.
  KxChem::KxAtomSetResidue(*atoms[1], Residue("HOH", 2));
  EXPECT_EQ(Selected(copy, "water"), (Idx{1, 2}));
  EXPECT_EQ(Selected(f.mol, "water"), Idx{2});
}

// A functor on a conformer answers for the conformer's molecule and its atoms.
TEST(SelectionEvaluation, ConformerFunctorsFollowTheirMoleculesEdits) {
  // The factory returns a raw pointer that the caller owns; the conformer fetched below stays with
  // the molecule and is not deleted here.
  std::unique_ptr<KxChem::KxMCMolBase> mol(KxChem::KxCreateMCMol(1));
  KxResidue hoh = Residue("HOH", 1), ala = Residue("ALA", 2);
  AddAtom(*mol, 8, 0, 0, 0, "O", &hoh);
  KxAtomBase* n = AddAtom(*mol, 7, 3, 0, 0, "N", &ala);
  KxChem::KxConfBase* conf = mol->GetActive();
  ASSERT_NE(conf, nullptr);
  EXPECT_EQ(Selected(*conf, "water"), Idx{0});
  // The edit is made on an atom of the molecule while the selection runs on the conformer, so the
  // conformer has to see the change in its parent.
  KxChem::KxAtomSetResidue(*n, Residue("HOH", 2));
  EXPECT_EQ(Selected(*conf, "water"), (Idx{0, 1}));
  EXPECT_TRUE(KxSelect(*conf, "all").HoldsAtom(*n));
}

// The caches are indexed by atom index, so an atom of another molecule is refused.
TEST(SelectionEvaluation, AtomsOfAnotherMoleculeAreRefused) {
  // Both fixtures have an atom with index 1. A lookup by index alone would therefore answer for
  // the wrong atom instead of failing visibly.
  Fixture f, other;
  for (const char* text : {"all", "resn LIG around 5", "byres resi 2", "water"}) {
    KxSelect select(f.mol, text);
    // A refusal is a false result plus one warning on stderr, not an exception, so the stream is
    // captured and compared whole.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(select(*other.n)) << text;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: KxSel::KxSelect::operator() : the atom belongs to another molecule\n");
    EXPECT_TRUE(select.HoldsAtom(*f.n));
    EXPECT_FALSE(select.HoldsAtom(*other.n));
  }
}

// White space around a name is ignored but case matters: "HOH" with a leading blank or a trailing
// tab gives 32, whereas "hoh" gives 2, the same code as an unknown name such as "UNL".
TEST(SelectionEvaluation, ResidueComponents) {
  const struct {
    const char* name;
    unsigned code;
  } cases[] = {
      {"HOH", 32}, {" HOH", 32}, {"HOH\t", 32}, {"hoh", 2},   {"Hoh", 2},  {"TIP3", 32},
      {"GOL", 4},  {"HEM", 8},   {"ZN", 8},     {"CA", 8},    {"ACE", 1},  {"NME", 1},
      {"MSE", 1},  {"  A", 16},  {" DA", 16},   {"UNL", 2},   {"", 2},     {"LIG", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(KxSel::GetResidueComponent(c.name), c.code) << c.name;
}

TEST(SelectionEvaluation, FunctorKeepsItsSetsAndCopiesStartAfresh) {
  Fixture f;
  KxSelect around(f.mol, "resn LIG around 5");
  KxSelect byres(f.mol, "byres resi 2");
  // The first use builds the sets; the edits below come after it on purpose.
  EXPECT_EQ(Selected(around), Idx{1});
  EXPECT_EQ(Selected(byres), Idx{1});
  const float far[3] = {50, 0, 0};
  // Moves the nitrogen out of the radius and gives atom 0 residue number 2. Evaluated anew,
  // "around" would find nothing and "byres" would give {0, 1}, but the two existing functors must
  // keep answering {1}.
  f.mol.SetAtomCoords(f.n, far);
  KxResidue moved = Residue("LIG", 2);
  KxChem::KxAtomSetResidue(*f.c, moved);
  EXPECT_EQ(Selected(around), Idx{1});
  EXPECT_EQ(Selected(byres), Idx{1});
  // A copy shares the predicate tree, as the equal roots show, but not the sets, so it answers for
  // the molecule as it is now.
  KxSelect aroundCopy(around);
  std::unique_ptr<KxSel::KxSelect> byresCopy(byres.CreateCopy());
  EXPECT_EQ(&aroundCopy.GetMol(), &f.mol);
  EXPECT_EQ(aroundCopy.GetSelection().GetRoot(), around.GetSelection().GetRoot());
  EXPECT_EQ(Selected(aroundCopy), Idx{});
  EXPECT_EQ(Selected(*byresCopy), (Idx{0, 1}));
}

TEST(SelectionEvaluation, CacheKeysNeverMixTreesThatSelectDifferently) {
  Fixture f;
  using namespace KxSel;
  auto name = std::make_shared<NamePredicate>("N");
  // The child is every atom not named N. Atom 1 is the one atom outside it and lies 4.999 from
  // atom 0, so this tree selects {1}.
  auto aroundNot = std::make_shared<AroundPredicate>(5.0f, std::make_shared<NotPredicate>(name));
  // Within 5 of N are atoms 0 and 2, and the negation leaves {1, 3}.
  auto notAround = std::make_shared<NotPredicate>(std::make_shared<AroundPredicate>(5.0f, name));
  // The two trees print the same text although they select differently, so ToString cannot serve
  // as the cache key.
  ASSERT_EQ(aroundNot->ToString(), notAround->ToString());
  // One functor evaluates both sub-trees; each must answer as it does alone.
  auto both = std::make_shared<AndPredicate>(PredicateList{aroundNot, notAround});
  KxSelect together(f.mol, KxSelection(both));
  KxSelect first(f.mol, KxSelection(aroundNot)), second(f.mol, KxSelection(notAround));
  // The expected answer comes from two separate functors, each with its own caches, so they cannot
  // disturb one another.
  Idx expected;
  for (KxAtomBase* a : Atoms(f.mol))
    if (first(*a) && second(*a)) expected.push_back(a->GetIdx());
  EXPECT_EQ(Selected(first), (Idx{1}));
  EXPECT_EQ(Selected(second), (Idx{1, 3}));
  EXPECT_EQ(Selected(together), expected);

  // Radii that print alike: an atom between them is within only the larger one.
  KxDefaultMol mol;
  AddAtom(mol, 6, 0, 0, 0);
  // Floats just above 5 are about 4.8e-7 apart. The smaller radius, this coordinate and the larger
  // radius are three successive values, which puts the atom strictly between the radii.
  AddAtom(mol, 7, 5.0000005f, 0, 0);
  // The wildcard accepts both atoms whatever their element; it serves only to wrap each radius in
  // an "and" of its own.
  auto carbon = std::make_shared<NamePredicate>("*");
  auto small = std::make_shared<ExpandPredicate>(5.0f, std::make_shared<ElemPredicate>("C"));
  auto large = std::make_shared<ExpandPredicate>(5.000001f, std::make_shared<ElemPredicate>("C"));
  ASSERT_EQ(small->ToString(), large->ToString());
  KxSelect pair(mol, KxSelection(std::make_shared<OrPredicate>(PredicateList{
                         std::make_shared<AndPredicate>(PredicateList{small, carbon}),
                         std::make_shared<AndPredicate>(PredicateList{large, carbon})})));
  EXPECT_EQ(Selected(pair), (Idx{0, 1}));
  // The opposite mix-up: if the smaller radius were answered from the larger one's set, atom 1
  // would be selected too.
  KxSelect smallFirst(mol, KxSelection(std::make_shared<AndPredicate>(PredicateList{small, large})));
  EXPECT_EQ(Selected(smallFirst), (Idx{0}));
}

TEST(SelectionEvaluation, ReorderedChildrenShareOneCacheEntry) {
  Fixture f;
  KxSel::EvaluationContext context(f.mol);
  KxSelection a = KxSelection::Parse("byres (name N and resn ALA)");
  KxSelection b = KxSelection::Parse("byres (resn ALA and name N)");
  // Evaluating the first tree fills the cache entry that the second tree, with its children
  // swapped, is expected to find.
  a.GetRoot()->Evaluate(context, *f.n);
  auto& byres = static_cast<const KxSel::ByResPredicate&>(*b.GetRoot());
  // Compares addresses rather than contents, since an equal set built a second time would not show
  // that the entry is shared.
  const KxSel::AtomIndexSet* stored = &byres.GetBits(context);
  EXPECT_EQ(stored, &static_cast<const KxSel::ByResPredicate&>(*a.GetRoot()).GetBits(context));
  EXPECT_EQ(*stored, (KxSel::AtomIndexSet{1}));
}

TEST(SelectionEvaluation, ByResAndByChainKeys) {
  KxDefaultMol mol;
  // lig and pro share chain A and number 101 under different names, and "byres" joins them. ins
  // and plain differ only in the insertion code, which keeps them apart.
  KxResidue lig = Residue("LIG", 101, "A"), pro = Residue("ALA", 101, "A"),
            ins = Residue("ALA", 52, "A", 'A'), plain = Residue("ALA", 52, "A"),
            ab = Residue("GLY", 7, "AB"), other = Residue("GLY", 8, "a");
  // The same residue in another model. "byres resn LIG" still reaches it as atom 7, so the model
  // number is not part of the key.
  KxResidue model2 = pro;
  model2.SetModelNumber(2);
  // The alternate location is not part of the key either: atoms 3 and 4 are selected together.
  KxResidue alt = plain;
  alt.SetAlternateLocation('B');
  AddAtom(mol, 6, 0, 0, 0, "C1", &lig);     // 0
  AddAtom(mol, 6, 0, 0, 0, "CA", &pro);     // 1
  AddAtom(mol, 6, 0, 0, 0, "CA", &ins);     // 2
  AddAtom(mol, 6, 0, 0, 0, "CB", &plain);   // 3
  AddAtom(mol, 6, 0, 0, 0, "CG", &alt);     // 4
  // Only the first character of a chain ID counts, so "AB" falls in with chain A, while the
  // lower-case "a" of atom 6 stays a chain of its own.
  AddAtom(mol, 6, 0, 0, 0, "CA", &ab);      // 5
  AddAtom(mol, 6, 0, 0, 0, "CA", &other);   // 6
  AddAtom(mol, 6, 0, 0, 0, "CB", &model2);  // 7
  AddAtom(mol, 6, 0, 0, 0);                 // 8, no record
  // Number 1 with a blank chain is the key an atom without a record gets as well, so atoms 8 and 9
  // find each other in both expansions.
  KxResidue unl = Residue("UNL", 1, " ");
  AddAtom(mol, 6, 0, 0, 0, "X", &unl);      // 9
  const struct {
    const char* text;
    Idx expected;
  } cases[] = {
      {"byres resn LIG", {0, 1, 7}},
      {"byres name CB and resi 52", {3, 4}},
      {"byres name CA and resi 52", {2}},
      {"byres index 8", {8, 9}},
      {"bychain resn GLY and chain A", {0, 1, 2, 3, 4, 5, 7}},
      {"bychain index 8", {8, 9}},
      {"byres none", {}},
      {"bychain none", {}},
      {"byres all", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const auto& c : cases) EXPECT_EQ(Selected(mol, c.text), c.expected) << c.text;
}

// Every pair, no tree: the reference for distances and expansions.
TEST(SelectionEvaluation, AgreesWithBruteForceOnAGeneratedStructure) {
  KxDefaultMol mol;
  Generate(mol, 20000, 4, 7);
  const std::vector<KxAtomBase*> atoms = Atoms(mol);
  const unsigned n = mol.GetMaxAtomIdx();
  std::vector<bool> water(n), ca(n);
  for (KxAtomBase* a : atoms) {
    water[a->GetIdx()] = KxChem::KxAtomGetResidue(*a).GetName() == "HOH";
    ca[a->GetIdx()] = std::string(a->GetName()) == "CA" &&
                      KxChem::KxAtomGetResidue(*a).GetChainID() == "B";
  }
  // Child atoms are few, so all pairs stay affordable.
  std::vector<KxAtomBase*> seeds;
  for (KxAtomBase* a : atoms)
    if (ca[a->GetIdx()]) seeds.push_back(a);
  ASSERT_GT(seeds.size(), 20u);
  // The squared distance of every atom to its nearest seed, computed in float.
  std::vector<float> xyz(3 * n);
  ASSERT_TRUE(mol.GetCoords(xyz.data()));
  // Starts above any squared distance in the structure, so the first seed replaces it.
  std::vector<float> nearest(n, 1e30f);
  for (KxAtomBase* s : seeds) {
    const float* p = &xyz[3 * s->GetIdx()];
    for (KxAtomBase* a : atoms) {
      const float* q = &xyz[3 * a->GetIdx()];
      const float d = (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                      (p[2] - q[2]) * (p[2] - q[2]);
      nearest[a->GetIdx()] = std::min(nearest[a->GetIdx()], d);
    }
  }
  for (float radius : {0.5f, 1.5f, 3.0f, 4.5f, 8.0f, 12.0f}) {
    std::vector<bool> near(n);
    // Squares are compared with a strict less-than. A seed is at distance 0 from itself and
    // therefore near at each radius, so "beyond" comes out as the complement of "expand", and
    // "around" is "expand" without the seeds.
    for (KxAtomBase* a : atoms) near[a->GetIdx()] = nearest[a->GetIdx()] < radius * radius;
    Idx around, expand, beyond;
    for (KxAtomBase* a : atoms) {
      const unsigned i = a->GetIdx();
      if (near[i] && !ca[i]) around.push_back(i);
      if (near[i]) expand.push_back(i);
      if (!near[i]) beyond.push_back(i);
    }
    // The radius in the text has to parse back to the very float used in the reference, or atoms
    // close to the limit could differ.
    const std::string r = " " + KxSel::ExactFloatText(radius);
    EXPECT_EQ(Selected(mol, "(name CA and chain B) around" + r), around) << radius;
    EXPECT_EQ(Selected(mol, "(name CA and chain B) expand" + r), expand) << radius;
    EXPECT_EQ(Selected(mol, "(name CA and chain B) beyond" + r), beyond) << radius;
  }
  // Expansions against keys gathered by hand: water oxygens of every fiftieth residue number
  // for "byres", two atoms in the first and last chain for "bychain".
  std::set<std::tuple<std::string, int, char>> residues;
  for (KxAtomBase* a : atoms) {
    const KxResidue& r = KxChem::KxAtomGetResidue(*a);
    if (water[a->GetIdx()] && std::string(a->GetName()) == "O" && r.GetResidueNumber() % 50 == 0)
      residues.insert({r.GetChainID(), r.GetResidueNumber(), r.GetInsertCode()});
  }
  const std::set<char> chains = {KxChem::KxAtomGetResidue(*atoms[5]).GetChainID()[0],
                                 KxChem::KxAtomGetResidue(*atoms[19000]).GetChainID()[0]};
  Idx byres, bychain;
  for (KxAtomBase* a : atoms) {
    const KxResidue& r = KxChem::KxAtomGetResidue(*a);
    if (residues.count({r.GetChainID(), r.GetResidueNumber(), r.GetInsertCode()}))
      byres.push_back(a->GetIdx());
    if (chains.count(r.GetChainID()[0])) bychain.push_back(a->GetIdx());
  }
  // Guards against an empty comparison: with hardly any residues gathered, the two lists could
  // agree without testing much.
  ASSERT_GT(residues.size(), 5u);
  std::string resis;
  // Produces "resi 50 or resi 100" and so on up to 500. This matches the remainder test above as
  // long as no water in the structure has a residue number of 550 or more.
  for (int res = 50; res <= 500; res += 50)
    resis += (resis.empty() ? "resi " : " or resi ") + std::to_string(res);
  EXPECT_EQ(Selected(mol, "byres (water and name O and (" + resis + "))"), byres);
  EXPECT_EQ(Selected(mol, "bychain (index 5 or index 19000)"), bychain);
  // The two atoms must come from different chains, and together those chains must not be the whole
  // structure, or "bychain" would not be put to the test.
  EXPECT_EQ(chains.size(), 2u);
  EXPECT_LT(bychain.size(), atoms.size());
}

// A radius that takes in the whole structure: every query reaches every point, yet a set costs
// about one test per point still unmarked per query (it was one per pair: minutes at this size).
TEST(SelectionEvaluation, RadiusOverTheWholeStructure) {
  KxDefaultMol mol;
  AddAtom(mol, 8, 5000, 0, 0);  // farther than the radius from everything else
  // Fills a block of 50 x 50 x 40 carbons at spacing 0.8. Its diagonal is about 64, so a radius of
  // 1000 covers all carbon pairs, while the oxygen at x = 5000 remains out of reach.
  for (int i = 0; i < 100000; ++i)
    AddAtom(mol, 6, (i % 50) * 0.8f, (i / 50 % 50) * 0.8f, (i / 2500) * 0.8f);
  // Everything except atom 1 is the child, so atom 1 is the only atom that "around" can still
  // return.
  EXPECT_EQ(Selected(mol, "(not index 1) around 1000"), Idx{1});
  // The count includes the distant oxygen, which is a child here and at distance 0 from itself.
  EXPECT_EQ(KxSelect(mol, "all expand 1000").SelectAll().Count(), 100001u);
  EXPECT_EQ(KxSelect(mol, "elem O expand 1000").SelectedIndices(), std::vector<uint32_t>{0});
  EXPECT_EQ(KxSelect(mol, "elem C beyond 1000").SelectedIndices(), std::vector<uint32_t>{0});
  EXPECT_EQ(KxSelect(mol, "elem O beyond 1000").SelectAll().Count(), 100000u);
}
