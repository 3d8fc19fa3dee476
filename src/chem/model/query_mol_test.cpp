/*
 * Tests query molecules built from one small fixture molecule: copying, deletion, iteration, class
 * ids, expressions and the builder slot. Acetic fills the molecule, GiveExprs puts a numbered
 * TestExpr on each query atom and bond, and ExprNum reads the number back, so a test can tell
 * whose expression landed where. The QueryMol fixture compares the number of live TestExpr objects
 * before and after each test. The combinators of the three-valued answer are tested on their own,
 * without a molecule.
 */
#include "chem/model/query_mol.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chem/model/group_base.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_factory.h"
#include "chem/model/query_mol_handle.h"

using namespace KxChem;
using KxSystem::KxIter;

namespace query_mol_test {

// Matches atoms of one atomic number; counts live instances so leaks and double deletes show.
class TestExpr : public KxExprBase {
 public:
  explicit TestExpr(unsigned num) : num(num) { ++live; }
  // Copies have to count themselves, because the destructor counts down for copies and originals
  // alike.
  TestExpr(const TestExpr& other) : KxExprBase(other), num(other.num) { ++live; }
  ~TestExpr() override { --live; }

  // A bond has no atomic number to compare, so the answer is neither yes nor no.
  const KxExprTriState& IsEquivalent(const KxBondBase*) const override { return KxExprTriState::Unknown; }
  const KxExprTriState& IsEquivalent(const KxAtomBase* atom) const override {
    // A null atom gives False instead of being dereferenced.
    return atom && atom->GetAtomicNum() == num ? KxExprTriState::True : KxExprTriState::False;
  }
  KxExprBase* CreateCopy() const override { return new TestExpr(*this); }
  int32_t GetKind() const override { return 5; }

  const unsigned num;
  static int live;
};
int TestExpr::live = 0;

class IsOxygen : public KxUnaryPredicate<KxAtomBase> {
 public:
  bool operator()(const KxAtomBase& atom) const override { return atom.GetAtomicNum() == 8; }
  IsOxygen* CreateCopy() const override { return new IsOxygen(*this); }
};

class IsDouble : public KxUnaryPredicate<KxBondBase> {
 public:
  bool operator()(const KxBondBase& bond) const override { return bond.GetOrder() == 2; }
  IsDouble* CreateCopy() const override { return new IsDouble(*this); }
};

// Answers 0 for no expression, so the tests give their expressions other numbers. The cast is
// valid because the expressions set in these tests are all TestExpr objects.
unsigned ExprNum(const KxExprBase* expr) { return expr ? static_cast<const TestExpr*>(expr)->num : 0; }

// Runs f with stderr captured, so that a warning can be compared word for word.
std::string Captured(const std::function<void()>& f) {
  testing::internal::CaptureStderr();
  f();
  return testing::internal::GetCapturedStderr();
}

// Collects what an iterator yields, in its order. The vector holds bare pointers, which must not
// be followed once the molecule has swept or cleared their objects.
template <class T>
std::vector<T*> Items(KxIterBase<T>* iter) {
  std::vector<T*> out;
  for (KxIter<T> it(iter); it; ++it) out.push_back(*it);
  return out;
}

// Acetic acid without hydrogens and a methyl radical's carbon: 5 atoms, 4 bonds, with
// coordinates, title, energy, dimension, molecule data and a group.
void Acetic(KxMolBase& mol) {
  // Carbons sit at 0, 1 and 4, oxygens at 2 and 3. The tests rely on these positions, so a change
  // of order here breaks their indices.
  const unsigned nums[] = {6, 6, 8, 8, 6};
  std::vector<KxAtomBase*> atoms;
  for (unsigned i = 0; i < 5; ++i) {
    KxAtomBase* a = mol.NewAtom(nums[i]);
    // Every atom gets its own position; atom 4, for instance, lies at (4, 2, -4).
    const float xyz[3] = {float(i), 0.5f * i, -1.0f * i};
    mol.SetAtomCoords(a, xyz);
    atoms.push_back(a);
  }
  // Only atom 2 gets a name and only atom 3 a charge, so the tests can check both that such data
  // is copied and that it does not turn up on other atoms.
  atoms[2]->SetName(" O1 ");
  atoms[3]->SetFormalCharge(-1);
  // Atom 1 is the centre, bound to 0, 2 and 3. Bond 1 is the only double bond, and bond 3 alone
  // holds atom 4, so deleting that atom costs exactly one bond.
  mol.NewBond(atoms[0], atoms[1], 1);
  mol.NewBond(atoms[1], atoms[2], 2);
  mol.NewBond(atoms[1], atoms[3], 1);
  mol.NewBond(atoms[0], atoms[4], 1);
  mol.SetTitle("acetate");
  mol.SetEnergy(-3.5);
  mol.SetDimension(3);
  mol.SetData<int>("source", 7);
  mol.NewGroup(5, std::vector<KxAtomBase*>{atoms[1], atoms[2], atoms[3]});
}

// Each query atom and bond gets a TestExpr of its atomic number (bonds: 100 + order).
void GiveExprs(KxQMolBase& query) {
  // On the Acetic graph the atoms get 6, 6, 8, 8, 6 and the bonds 101, 102, 101, 101. SetExpr
  // copies the temporary, so nine expressions stay alive afterwards.
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a) a->SetExpr(TestExpr(a->GetAtomicNum()));
  for (KxIter<KxQBondBase> b(query.GetQBonds()); b; ++b) b->SetExpr(TestExpr(100 + b->GetOrder()));
}

class QueryMol : public testing::Test {
 protected:
  // Takes the current count instead of assuming zero, so one test's leak is not reported again by
  // the next.
  void SetUp() override { live = TestExpr::live; }
  // Runs after the locals of the test body are destroyed, so the molecules have already deleted
  // their expressions when the counts are compared.
  void TearDown() override { EXPECT_EQ(TestExpr::live, live) << "expressions leaked or deleted twice"; }
  int live = 0;
};

TEST_F(QueryMol, MadeFromAMoleculeHoldsItsGraphAndPointsBack) {
  KxDefaultMol mol;
  Acetic(mol);
  std::unique_ptr<KxQMolBase> query(KxCreateQMol(mol, 1));
  EXPECT_EQ(query->GetClassId(), KxDefaultQMol::KxClassId);
  std::vector<KxQAtomBase*> qatoms = Items(query->GetQAtoms());
  std::vector<KxQBondBase*> qbonds = Items(query->GetQBonds());
  std::vector<KxAtomBase*> atoms = Items(mol.GetAtoms());
  std::vector<KxBondBase*> bonds = Items(mol.GetBonds());
  // These are ASSERTs because the loops below index five atoms and four bonds and must not run
  // over shorter lists.
  ASSERT_EQ(qatoms.size(), 5u);
  ASSERT_EQ(qbonds.size(), 4u);
  for (unsigned i = 0; i < 5; ++i) {
    EXPECT_EQ(qatoms[i]->GetSourceAtom(), atoms[i]);
    EXPECT_EQ(qatoms[i]->GetExpr(), nullptr);
    EXPECT_EQ(qatoms[i]->GetAtomicNum(), atoms[i]->GetAtomicNum());
    EXPECT_EQ(qatoms[i]->GetClassId(), KxDefaultQAtom::KxClassId);
    float a[3], b[3];
    query->GetAtomCoords(qatoms[i], a);
    mol.GetAtomCoords(atoms[i], b);
    // Bare arrays would be compared by address; the vectors compare the three values.
    EXPECT_EQ(std::vector<float>(a, a + 3), std::vector<float>(b, b + 3));
  }
  for (unsigned i = 0; i < 4; ++i) {
    EXPECT_EQ(qbonds[i]->GetSourceBond(), bonds[i]);
    EXPECT_EQ(qbonds[i]->GetExpr(), nullptr);
    EXPECT_EQ(qbonds[i]->GetOrder(), bonds[i]->GetOrder());
    // The ends are compared by index because the query bond joins the query's own atoms, not those
    // of mol.
    EXPECT_EQ(qbonds[i]->GetBgn()->GetIdx(), bonds[i]->GetBgn()->GetIdx());
  }
  EXPECT_STREQ(qatoms[2]->GetName(), " O1 ");
  EXPECT_EQ(qatoms[3]->GetFormalCharge(), -1);
  EXPECT_STREQ(query->GetTitle(), "acetate");
  EXPECT_EQ(query->GetEnergy(), -3.5);
  EXPECT_EQ(query->GetDimension(), 3u);
  EXPECT_EQ(query->GetData<int>("source"), 7);
  ASSERT_EQ(query->NumGroups(), 1u);
  std::vector<KxGroupBase*> groups = Items(query->GetGroups());
  std::vector<KxAtomBase*> members = Items(groups[0]->GetAtoms());
  // The copied group must list the query's atoms; pointers into mol would fail here.
  EXPECT_EQ(members, (std::vector<KxAtomBase*>{qatoms[1], qatoms[2], qatoms[3]}));
  // Atoms of the same storage bring their data along without empty entries for the rest.
  EXPECT_FALSE(qatoms[0]->HasData(KxTagPartialCharge));
  // Acetic names atom 2 only, so a name entry on atom 0 could come only from the copying.
  EXPECT_FALSE(qatoms[0]->HasData(KxTagAtomName));
}

// Each IsA override tests its own id and then asks its base class, so an object answers yes along
// its whole chain. A query atom shares the default atom's storage but does not derive from its
// class, hence the no for KxDefaultAtom; the bond and the molecule behave alike.
TEST_F(QueryMol, ClassIdsAndIsAChains) {
  KxDefaultMol mol;
  Acetic(mol);
  KxDefaultQMol query(mol);
  KxQAtomBase* atom = Items(query.GetQAtoms())[0];
  KxQBondBase* bond = Items(query.GetQBonds())[0];
  struct Case {
    const KxBase* object;
    std::vector<uint64_t> yes, no;
  } cases[] = {
      {&query,
       {KxDefaultQMol::KxClassId, KxQMolBase::KxClassId, KxMolBase::KxClassId, KxBase::KxClassId},
       {KxDefaultMol::KxClassId, KxAtomBase::KxClassId}},
      {atom,
       {KxDefaultQAtom::KxClassId, KxQAtomBase::KxClassId, KxAtomBase::KxClassId, KxBase::KxClassId},
       {KxDefaultAtom::KxClassId, KxQBondBase::KxClassId}},
      {bond,
       {KxDefaultQBond::KxClassId, KxQBondBase::KxClassId, KxBondBase::KxClassId, KxBase::KxClassId},
       {KxDefaultBond::KxClassId, KxQAtomBase::KxClassId}},
  };
  for (const Case& c : cases) {
    for (uint64_t id : c.yes) EXPECT_TRUE(c.object->IsA(id)) << std::hex << id;
    for (uint64_t id : c.no) EXPECT_FALSE(c.object->IsA(id)) << std::hex << id;
  }
  // The id is a hash of the type text, so even a changed space in that text would give another id.
  EXPECT_EQ(KxDefaultQMol::KxClassId, KxSystem::KxFnv1a64(
      "class KxChem::KxQMolTmplt<class KxChem::KxMolBaseImpl<class KxChem::KxQAtomTmplt<class "
      "KxChem::KxAtomBaseImpl>,class KxChem::KxQBondTmplt<class KxChem::KxBondBaseImpl> > >"));
}

TEST_F(QueryMol, FactoriesWarnOnOtherTypes) {
  KxDefaultMol mol;
  Acetic(mol);
  std::unique_ptr<KxQMolBase> query;
  EXPECT_EQ(Captured([&] { query.reset(KxCreateQMol(1)); }), "");
  EXPECT_EQ(query->NumAtoms(), 0u);
  EXPECT_EQ(Captured([&] { query.reset(KxCreateQMol(2)); }), "Warning: nonexistent KxQMolBase type requested\n");
  EXPECT_EQ(query->GetClassId(), KxDefaultQMol::KxClassId);
  EXPECT_EQ(query->NumAtoms(), 0u);
  // The copying form falls back in the same way and still brings the graph along.
  EXPECT_EQ(Captured([&] { query.reset(KxCreateQMol(mol, 0)); }), "Warning: nonexistent KxQMolBase type requested\n");
  EXPECT_EQ(query->GetClassId(), KxDefaultQMol::KxClassId);
  EXPECT_EQ(query->NumAtoms(), 5u);
  EXPECT_EQ(query->NumBonds(), 4u);
}

TEST_F(QueryMol, CopiesCarryEqualButSeparateExpressions) {
  KxDefaultMol mol;
  Acetic(mol);
  KxDefaultQMol query(mol);
  GiveExprs(query);
  const KxMolBase& asMol = query;
  std::unique_ptr<KxMolBase> viaMol(asMol.CreateCopy());  // the molecule slot gives a query too
  ASSERT_TRUE(viaMol->IsA(KxQMolBase::KxClassId));
  // The IsA check just above is what makes this downcast valid.
  auto* copy = static_cast<KxQMolBase*>(viaMol.get());

  std::vector<KxQAtomBase*> from = Items(query.GetQAtoms()), to = Items(copy->GetQAtoms());
  ASSERT_EQ(to.size(), 5u);
  for (unsigned i = 0; i < 5; ++i) {
    ASSERT_NE(to[i]->GetExpr(), nullptr);
    // Different objects with equal numbers: the expression was copied, not shared.
    EXPECT_NE(to[i]->GetExpr(), from[i]->GetExpr());
    EXPECT_EQ(ExprNum(to[i]->GetExpr()), ExprNum(from[i]->GetExpr()));
    EXPECT_EQ(to[i]->GetSourceAtom(), from[i]);  // the copy points at the query it came from
  }
  std::vector<KxQBondBase*> fromBonds = Items(query.GetQBonds()), toBonds = Items(copy->GetQBonds());
  for (unsigned i = 0; i < 4; ++i) {
    EXPECT_EQ(ExprNum(toBonds[i]->GetExpr()), ExprNum(fromBonds[i]->GetExpr()));
    EXPECT_EQ(toBonds[i]->GetSourceBond(), fromBonds[i]);
  }
  // Replacing the copy's expression must leave the original's 6 untouched.
  to[0]->SetExpr(TestExpr(99));
  EXPECT_EQ(ExprNum(from[0]->GetExpr()), 6u);
  EXPECT_EQ(ExprNum(to[0]->GetExpr()), 99u);

  // The copy constructor and the assignment take different routes: the first builds from the
  // source and then calls CopyExprs, the second goes through CopyMol.
  KxDefaultQMol byValue(query);
  EXPECT_EQ(ExprNum(Items(byValue.GetQAtoms())[2]->GetExpr()), 8u);
  KxDefaultQMol assigned;
  assigned = query;
  // Bond 1 is the double bond, so its number is 100 + 2 = 102.
  EXPECT_EQ(ExprNum(Items(assigned.GetQBonds())[1]->GetExpr()), 102u);
}

TEST_F(QueryMol, CopyMolAndPlainCopy) {
  KxDefaultMol mol;
  Acetic(mol);
  KxDefaultQMol query(mol);
  GiveExprs(query);

  KxDefaultQMol target(mol);
  KxDefaultQMol empty;
  // False here means that the result has no atoms; the target is emptied all the same.
  EXPECT_FALSE(target.CopyMol(empty));
  EXPECT_EQ(target.NumAtoms(), 0u);

  EXPECT_TRUE(target.CopyMol(query));
  EXPECT_EQ(ExprNum(Items(target.GetQAtoms())[4]->GetExpr()), 6u);
  // With itself as source, CopyExprs hands an atom its own expression, which KxExprHolder::Set
  // copies before it frees the old one.
  EXPECT_TRUE(target.CopyMol(target));  // itself: nothing changes, nothing is freed early
  EXPECT_EQ(ExprNum(Items(target.GetQAtoms())[4]->GetExpr()), 6u);

  KxDefaultQMol plain;
  EXPECT_TRUE(plain.Copy(query));  // the molecule copy takes the graph, not the expressions
  EXPECT_EQ(plain.NumAtoms(), 5u);
  for (KxQAtomBase* a : Items(plain.GetQAtoms())) EXPECT_EQ(a->GetExpr(), nullptr);
  for (KxQBondBase* b : Items(plain.GetQBonds())) EXPECT_EQ(b->GetExpr(), nullptr);

  // Counterparts without an expression leave theirs without one.
  Items(query.GetQAtoms())[0]->SetExpr(nullptr);
  // CopyExprs skips a counterpart without an expression and clears nothing. Atom 0 ends up without
  // one because the graph copy that runs first has already dropped the target's old expressions.
  EXPECT_TRUE(target.CopyMol(query));
  EXPECT_EQ(Items(target.GetQAtoms())[0]->GetExpr(), nullptr);
  // The graph is already there from the plain copy, so CopyExprs only has to add the expressions.
  EXPECT_TRUE(plain.CopyExprs(query));
  EXPECT_EQ(ExprNum(Items(plain.GetQAtoms())[1]->GetExpr()), 6u);
  // Both walks end at once, and the false answer says only that this molecule has no atoms.
  EXPECT_FALSE(empty.CopyExprs(query));
}

TEST_F(QueryMol, SetExprStoresCopies) {
  KxDefaultQMol query;
  // A query molecule makes its atoms as query atoms, which is what allows this downcast.
  KxQAtomBase* atom = static_cast<KxQAtomBase*>(query.NewAtom(7));
  TestExpr mine(7);
  EXPECT_TRUE(atom->SetExpr(mine));
  ASSERT_NE(atom->GetExpr(), nullptr);
  EXPECT_NE(atom->GetExpr(), &mine);
  EXPECT_EQ(atom->GetExpr()->IsEquivalent(atom), KxExprTriState::True);
  // Given the expression it already owns, the atom copies before it lets go.
  EXPECT_TRUE(atom->SetExpr(*atom->GetExpr()));
  EXPECT_EQ(ExprNum(atom->GetExpr()), 7u);
  // The pointer overload runs through the same KxExprHolder::Set, so it too may be given the held
  // expression.
  EXPECT_TRUE(atom->SetExpr(atom->GetExpr()));
  EXPECT_EQ(ExprNum(atom->GetExpr()), 7u);
  // The false answer means that no copy was stored; the old expression is removed as asked.
  EXPECT_FALSE(atom->SetExpr(nullptr));
  EXPECT_EQ(atom->GetExpr(), nullptr);
  const KxQAtomBase* constAtom = atom;
  EXPECT_EQ(constAtom->GetExpr(), nullptr);

  KxQBondBase* bond = static_cast<KxQBondBase*>(query.NewBond(atom, query.NewAtom(6), 1));
  // A bond made from two atoms was copied from nothing, so it has no source.
  EXPECT_EQ(bond->GetSourceBond(), nullptr);
  EXPECT_TRUE(bond->SetExpr(&mine));
  EXPECT_EQ(ExprNum(bond->GetExpr()), 7u);
  EXPECT_EQ(atom->GetSourceAtom(), nullptr);  // made from an atomic number
}

TEST_F(QueryMol, AtomAndBondCopiesAreStandAlone) {
  KxDefaultMol mol;
  Acetic(mol);
  KxDefaultQMol query(mol);
  GiveExprs(query);
  KxQAtomBase* atom = Items(query.GetQAtoms())[2];
  std::unique_ptr<KxQAtomBase> atomCopy(atom->CreateCopy());
  EXPECT_EQ(atomCopy->GetSourceAtom(), atom);
  // The copy still names the query as its parent but is not among its atoms: its degree is 0 and
  // the query still counts 5.
  EXPECT_EQ(atomCopy->GetParent(), &query);
  EXPECT_EQ(atomCopy->GetDegree(), 0u);
  EXPECT_STREQ(atomCopy->GetName(), " O1 ");
  EXPECT_NE(atomCopy->GetExpr(), atom->GetExpr());
  EXPECT_EQ(ExprNum(atomCopy->GetExpr()), 8u);
  EXPECT_EQ(query.NumAtoms(), 5u);

  KxQBondBase* bond = Items(query.GetQBonds())[1];
  std::unique_ptr<KxQBondBase> bondCopy(bond->CreateCopy());
  // The bond's copy constructor takes over m_source, whereas the atom's CreateCopy uses a
  // constructor that records the copied atom itself.
  EXPECT_EQ(bondCopy->GetSourceBond(), bond->GetSourceBond());  // the copied bond's own source
  EXPECT_EQ(bondCopy->GetSourceBond(), Items(mol.GetBonds())[1]);
  EXPECT_EQ(ExprNum(bondCopy->GetExpr()), 102u);
  EXPECT_EQ(bondCopy->GetOrder(), 2u);

  // Copy records its argument as the source and leaves the expression alone.
  KxAtomBase* other = Items(mol.GetAtoms())[4];
  // Atom 2 turns from oxygen into carbon but keeps its expression numbered 8. Whoever calls Copy
  // must set a new expression if it is to fit the new properties.
  EXPECT_TRUE(atom->Copy(*other));
  EXPECT_EQ(atom->GetSourceAtom(), other);
  EXPECT_EQ(atom->GetAtomicNum(), 6u);
  EXPECT_EQ(ExprNum(atom->GetExpr()), 8u);
  // NewAtom from an atom records it too.
  auto* added = static_cast<KxQAtomBase*>(query.NewAtom(*other));
  EXPECT_EQ(added->GetSourceAtom(), other);
  EXPECT_EQ(added->GetExpr(), nullptr);
}

TEST_F(QueryMol, DeletedMembersAreSkippedAndSweptWithTheirExpressions) {
  KxDefaultMol mol;
  Acetic(mol);
  KxDefaultQMol query(mol);
  GiveExprs(query);
  const int before = TestExpr::live;
  std::vector<KxQAtomBase*> atoms = Items(query.GetQAtoms());
  // Atom 4 takes bond 3 with it, which leaves atom 0 with atom 1 as its only neighbour.
  ASSERT_TRUE(query.DeleteAtom(atoms[4]));
  std::vector<KxQAtomBase*> kept = Items(query.GetQAtoms());
  EXPECT_EQ(kept, (std::vector<KxQAtomBase*>(atoms.begin(), atoms.begin() + 4)));
  EXPECT_EQ(Items(query.GetQBonds()).size(), 3u);
  EXPECT_EQ(Items(atoms[0]->GetQAtoms()), (std::vector<KxQAtomBase*>{atoms[1]}));
  // The deleted atom and bond are skipped by the iterators but keep their expressions until Sweep
  // destroys them.
  EXPECT_EQ(TestExpr::live, before);
  query.Sweep();
  EXPECT_EQ(TestExpr::live, before - 2);  // the atom's and its bond's
  query.Clear();
  // Sweep removed 2 expressions and Clear the other 7, which makes the 9 of five atoms and four
  // bonds.
  EXPECT_EQ(TestExpr::live, before - 9);
  EXPECT_EQ(query.NumAtoms(), 0u);
}

TEST_F(QueryMol, NeighboursAsQueryAtomsAndBonds) {
  KxDefaultMol mol;
  Acetic(mol);
  KxDefaultQMol query(mol);
  std::vector<KxQAtomBase*> atoms = Items(query.GetQAtoms());
  std::vector<KxQBondBase*> bonds = Items(query.GetQBonds());
  // Neighbours and bonds come in the order in which the bonds were made, and they are the same
  // objects that the molecule's own iterators give.
  EXPECT_EQ(Items(atoms[1]->GetQAtoms()), (std::vector<KxQAtomBase*>{atoms[0], atoms[2], atoms[3]}));
  EXPECT_EQ(Items(atoms[1]->GetQBonds()), (std::vector<KxQBondBase*>{bonds[0], bonds[1], bonds[2]}));
  const IsOxygen oxygen;
  EXPECT_EQ(Items(atoms[1]->GetQAtoms(oxygen)), (std::vector<KxQAtomBase*>{atoms[2], atoms[3]}));
  // Both oxygens are neighbours of atom 1, so the walk over the whole molecule finds the same two.
  EXPECT_EQ(Items(query.GetQAtoms(oxygen)), (std::vector<KxQAtomBase*>{atoms[2], atoms[3]}));
  const IsDouble doubleBond;
  EXPECT_EQ(Items(atoms[1]->GetQBonds(doubleBond)), (std::vector<KxQBondBase*>{bonds[1]}));
  EXPECT_EQ(Items(query.GetQBonds(doubleBond)), (std::vector<KxQBondBase*>{bonds[1]}));
}

TEST_F(QueryMol, MoleculeCopyIsADefaultMolecule) {
  KxDefaultMol mol;
  Acetic(mol);
  KxDefaultQMol query(mol);
  GiveExprs(query);
  std::unique_ptr<KxMolBase> copy(query.CreateMolCopy());
  // CreateCopy would give another query molecule; CreateMolCopy gives a default one, which has
  // nowhere to keep expressions.
  EXPECT_EQ(copy->GetClassId(), KxDefaultMol::KxClassId);
  EXPECT_FALSE(copy->IsA(KxQMolBase::KxClassId));
  EXPECT_EQ(copy->NumAtoms(), 5u);
  EXPECT_EQ(copy->NumBonds(), 4u);
  EXPECT_EQ(copy->NumGroups(), 1u);
  EXPECT_STREQ(copy->GetTitle(), "acetate");
  std::vector<KxAtomBase*> atoms = Items(copy->GetAtoms());
  EXPECT_EQ(atoms[3]->GetFormalCharge(), -1);
  EXPECT_FALSE(atoms[3]->HasData(KxTagPartialCharge));
  float xyz[3];
  copy->GetAtomCoords(atoms[4], xyz);
  // Atom 4's second coordinate is 0.5 * 4 = 2, which a float holds exactly, so plain equality will
  // do.
  EXPECT_EQ(xyz[1], 2.0f);
}

TEST_F(QueryMol, RefusalsAndTitle) {
  KxDefaultMol mol;
  Acetic(mol);
  KxDefaultQMol query(mol);
  EXPECT_FALSE(query.Compress());
  EXPECT_FALSE(query.UnCompress());
  EXPECT_FALSE(query.Reserved());
  EXPECT_EQ(query.NumAtoms(), 5u);
  // The cast selects the overload that takes a character pointer.
  EXPECT_TRUE(query.SetTitle(static_cast<const char*>(nullptr)));
  EXPECT_STREQ(query.GetTitle(), "");
  EXPECT_TRUE(query.SetTitle(std::string(5000, 'x')));
  // A long title is cut, not refused: 5000 characters go in, 4091 come back, and SetTitle still
  // answers true.
  EXPECT_EQ(std::string(query.GetTitle()).size(), 4091u);
}

// Works the option values into the expression numbers, so the test can see that both reach the
// builder unchanged and in the right order.
bool ElementBuilder(KxQMolBase& query, unsigned atomOptions, unsigned bondOptions) {
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a) a->SetExpr(TestExpr(a->GetAtomicNum() + atomOptions));
  for (KxIter<KxQBondBase> b(query.GetQBonds()); b; ++b) b->SetExpr(TestExpr(bondOptions));
  return true;
}

TEST_F(QueryMol, BuildQueryExprsRunsTheRegisteredBuilder) {
  KxDefaultMol mol;
  Acetic(mol);
  KxDefaultQMol query(mol);
  // The substructure search registers its builder at start-up; it is withdrawn here and put back.
  const KxQueryExprBuilder registered = KxRegisterQueryExprBuilder(nullptr);
  // Starts as true, so the false checked below must come from the call.
  bool built = true;
  EXPECT_EQ(Captured([&] { built = query.BuildQueryExprs(0, 0); }),
            "Warning: KxQMolBase::BuildQueryExprs() : no query expression builder is registered\n");
  EXPECT_FALSE(built);
  // The null returned shows that the slot was empty during the call above.
  EXPECT_EQ(KxRegisterQueryExprBuilder(ElementBuilder), nullptr);
  EXPECT_TRUE(query.BuildQueryExprs(1000, 7));
  // The slot is shared by the whole process, so the earlier builder goes back for other tests. The
  // checks before this line are EXPECTs, which carry on after a failure and so do not skip it.
  EXPECT_EQ(KxRegisterQueryExprBuilder(registered), &ElementBuilder);
  // Atom 2 is oxygen: 8 + 1000 = 1008.
  EXPECT_EQ(ExprNum(Items(query.GetQAtoms())[2]->GetExpr()), 1008u);
  EXPECT_EQ(ExprNum(Items(query.GetQBonds())[3]->GetExpr()), 7u);
}

TEST_F(QueryMol, HandleOwnsOneQuery) {
  KxDefaultMol mol;
  Acetic(mol);
  std::string err = Captured([] { KxNewQMol warned(2); });
  EXPECT_EQ(err, "Warning: nonexistent KxQMolBase type requested\n");
  KxNewQMol a = KxNewQMolFromMol(mol);
  EXPECT_EQ(a->NumAtoms(), 5u);
  EXPECT_EQ(a->GetClassId(), KxDefaultQMol::KxClassId);
  GiveExprs(*a);
  KxNewQMol b(a);
  EXPECT_NE(b.Get(), a.Get());
  EXPECT_EQ(ExprNum(Items(b->GetQAtoms())[2]->GetExpr()), 8u);
  KxNewQMol c;
  EXPECT_EQ(c->NumAtoms(), 0u);
  // The empty molecule that c held is deleted and replaced by a copy of a's.
  c = a;
  KxQMolBase* held = c.Get();
  // Assigning a handle to itself returns early, so a pointer to its molecule stays valid.
  c = c;
  EXPECT_EQ(c.Get(), held);
  // Uses the handle's implicit conversion, which lets it be passed where a KxQMolBase reference is
  // expected.
  KxQMolBase& ref = c;
  EXPECT_EQ(ref.NumBonds(), 4u);
}

TEST(ExprTriState, Combinators) {
  const KxExprTriState &F = KxExprTriState::False, &T = KxExprTriState::True, &U = KxExprTriState::Unknown;
  // Each row gives a, b, a && b and a || b; the nine rows cover every pair of the three values.
  struct Case {
    const KxExprTriState &a, &b, &andAB, &orAB;
  } cases[] = {
      {F, F, F, F}, {F, T, F, T}, {F, U, F, U}, {T, F, F, T}, {T, T, T, T},
      {T, U, U, T}, {U, F, F, U}, {U, T, U, T}, {U, U, U, U},
  };
  for (const Case& c : cases) {
    // Addresses are compared, not values, because the combinators promise to return one of the
    // three shared constants.
    EXPECT_EQ(&(c.a && c.b), &c.andAB) << c.a.GetValue() << " && " << c.b.GetValue();
    EXPECT_EQ(&(c.a || c.b), &c.orAB) << c.a.GetValue() << " || " << c.b.GetValue();
  }
  EXPECT_EQ(&!T, &F);
  EXPECT_EQ(&!F, &T);
  EXPECT_EQ(&!U, &U);
  EXPECT_EQ(F.GetValue(), 0);
  EXPECT_EQ(T.GetValue(), 1);
  EXPECT_EQ(U.GetValue(), 2);
  const KxExprTriState written(1);  // a plain value, as the analyses store it
  EXPECT_EQ(written, T);
  EXPECT_NE(written, U);
  // The value equals True without being that constant, and && still treats it as true and so
  // answers with its right side.
  EXPECT_EQ(&(written && U), &U);
  // The number 7 matches neither True nor False, so it cannot settle the || and the result stays
  // Unknown.
  EXPECT_EQ(&(U || KxExprTriState(7)), &U);
}

}  // namespace query_mol_test
