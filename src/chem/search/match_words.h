// Feature words of target atoms and bonds, and query expressions compiled into tests on them, so
// that the walk of a substructure search answers the common expressions ([#6], c, A, R, D3, H1,
// -, :, ~, @ and their conjunctions) from one word without asking the expression tree.
//
// A word packs what the compiled tests read: for an atom its element, aromatic and ring flags,
// degree, heavy degree, total degree, total and implicit hydrogen counts, formal charge, ring
// bond count and valence; for a bond its order and its aromatic and ring flags. A property that
// does not fit its field makes the word inexact (KxWordInexact set): every compiled test fails on
// such a word, and the walk asks the expression instead.
#pragma once

#include <cstdint>

namespace KxChem {

class KxAtomBase;
class KxBondBase;
class KxExprBase;

constexpr uint64_t KxWordInexact = uint64_t(1) << 63;

// Passes the words w with (w & mask) == value. The mask always holds KxWordInexact and the
// value never does.
struct KxWordTest {
  uint64_t mask = KxWordInexact;
  uint64_t value = 0;
  bool Passes(uint64_t word) const { return (word & mask) == value; }
};

// The words, read through the atom's and the bond's own interfaces; ringBonds, where given, is
// the number of the atom's bonds (GetBonds) in a ring, known to a caller that walked them.
uint64_t KxAtomWord(const KxAtomBase& atom);
uint64_t KxAtomWord(const KxAtomBase& atom, unsigned ringBonds);
uint64_t KxBondWord(const KxBondBase& bond);

// Compiles expr as a test of atoms (bonds): false when the tree holds a node the words do not
// answer. Else, for every exact word, the test passes exactly when IsEquivalent of the atom
// (bond) the word was made from is not False.
bool KxCompileAtomTest(const KxExprBase* expr, KxWordTest& test);
bool KxCompileBondTest(const KxExprBase* expr, KxWordTest& test);

// A test that passes no exact word.
KxWordTest KxNeverTest();

// The test with its constraint on the element taken out when that constraint is exactly
// element z (the caller having checked the element), else test unchanged.
KxWordTest KxWithoutElement(const KxWordTest& test, uint32_t z);

// Whether the test constrains nothing but exactness.
inline bool KxIsOpenTest(const KxWordTest& test) { return test.mask == KxWordInexact && test.value == 0; }

}  // namespace KxChem
