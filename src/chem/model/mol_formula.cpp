/*
 * Computes the molecular weight and the formula text. Each calculation is a template over a small
 * atom source, either a whole molecule or a list of atom pointers, so the public overloads share
 * one algorithm. The formula is made in two passes: the atoms are first tallied by atomic number
 * together with their charge, then the tallies are written in Hill or alphabetical order. Nothing
 * is kept between calls but the sorted symbol order, which is built once.
 */
#include "chem/model/mol_formula.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "chem/model/elements.h"
#include "chem/model/isotopes.h"
#include "system/iter_handle.h"

namespace KxChem {

namespace {

constexpr unsigned kNumIndices = 119;

// Index 0 collects the atoms without a usable element.
const char* FormulaSymbol(unsigned index) { return index == 0 ? "X" : KxGetAtomicSymbol(index); }

// Indices 0 to 118 in alphabetical order of their formula symbols.
const std::array<unsigned, kNumIndices>& AlphabeticalOrder() {
  static const std::array<unsigned, kNumIndices> order = [] {
    std::array<unsigned, kNumIndices> o{};
    for (unsigned i = 0; i < kNumIndices; ++i) o[i] = i;
    // Plain byte order, in which a symbol comes before a longer one that it starts, so "X"
    // precedes "Xe".
    std::sort(o.begin(), o.end(),
              [](unsigned a, unsigned b) { return std::strcmp(FormulaSymbol(a), FormulaSymbol(b)) < 0; });
    return o;
  }();
  return order;
}

void AppendCount(std::string& text, const char* symbol, unsigned count) {
  // A zero count writes nothing, and a count of 1 writes the symbol alone.
  if (count == 0) return;
  text += symbol;
  if (count > 1) text += std::to_string(count);
}

// The atoms of a molecule, or a list of them, one by one.
struct MolAtoms {
  const KxMolBase& mol;
  template <class F>
  void ForEach(F&& f) const {
    for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) f(**it);
  }
};

struct ListedAtoms {
  // Refers to the caller's list, which must outlive this object.
  const std::vector<const KxAtomBase*>& atoms;
  template <class F>
  void ForEach(F&& f) const {
    for (const KxAtomBase* atom : atoms) f(*atom);
  }
};

template <class Atoms>
double Weight(const Atoms& atoms, bool isotopic) {
  // Implicit hydrogens are counted apart and weighed together at the end, with the average
  // hydrogen mass even when isotopic is set.
  unsigned hydrogens = 0;
  double mass = 0.0;
  atoms.ForEach([&](const KxAtomBase& atom) {
    const unsigned z = atom.GetAtomicNum();
    hydrogens += atom.GetImplicitHCount();
    if (!isotopic) {
      mass += KxGetAverageMass(z);
      return;
    }
    if (z == 0) return;
    const unsigned isotope = atom.GetIsotope();
    // An isotope of 0, or one that is not known for the element, falls back to the average mass.
    mass += isotope != 0 && KxIsKnownIsotope(z, isotope) ? KxGetIsotopeMass(z, isotope) : KxGetAverageMass(z);
  });
  return KxGetAverageMass(1) * hydrogens + mass;
}

template <class Atoms>
std::string Formula(const Atoms& atoms, bool isotopes) {
  std::array<unsigned, kNumIndices> counts{};
  unsigned deuterium = 0, tritium = 0;
  long charge = 0;
  atoms.ForEach([&](const KxAtomBase& atom) {
    const unsigned z = atom.GetAtomicNum();
    charge += atom.GetFormalCharge();
    // Implicit hydrogens share slot 1 with explicit hydrogen atoms.
    counts[1] += atom.GetImplicitHCount();
    if (isotopes && z == 1) {
      // Deuterium and tritium are counted in slot 1 as well, so the subtraction made when writing
      // cannot go below zero.
      if (atom.GetIsotope() == 2) ++deuterium;
      if (atom.GetIsotope() == 3) ++tritium;
    }
    // Numbers past the table, such as 200, go to slot 0, which keeps the index inside the array.
    ++counts[z < kNumIndices ? z : 0];
  });

  std::string text;
  auto put = [&](unsigned index) {
    if (counts[index] == 0) return;
    // For D2O slot 1 holds 2 and deuterium is 2, so H gets 0 and is left out, and "D2" follows.
    if (index == 1 && isotopes) {
      AppendCount(text, "H", counts[1] - deuterium - tritium);
      AppendCount(text, "D", deuterium);
      AppendCount(text, "T", tritium);
      return;
    }
    AppendCount(text, FormulaSymbol(index), counts[index]);
  };
  // Without carbon, hydrogen keeps its alphabetical place, which gives "ClH" rather than "HCl".
  const bool hill = counts[6] != 0;
  if (hill) {
    put(6);
    put(1);
  }
  for (unsigned index : AlphabeticalOrder())
    if (!hill || (index != 6 && index != 1)) put(index);

  if (charge > 0) {
    text += '+';
    if (charge > 1) text += std::to_string(charge);
  } else if (charge == -1) {
    text += '-';
  } else if (charge < -1) {
    // The number brings its own minus sign, so -2 prints as "-2"; -1 has its own branch to avoid
    // printing "-1".
    text += std::to_string(charge);
  }
  return text;
}

}  // namespace

double KxCalculateMolecularWeight(const KxMolBase& mol, bool isotopic) { return Weight(MolAtoms{mol}, isotopic); }

double KxCalculateMolecularWeight(const std::vector<const KxAtomBase*>& atoms, bool isotopic) {
  return Weight(ListedAtoms{atoms}, isotopic);
}

std::string KxGetMolecularFormula(const KxMolBase& mol, bool isotopes) { return Formula(MolAtoms{mol}, isotopes); }

std::string KxGetMolecularFormula(const std::vector<const KxAtomBase*>& atoms, bool isotopes) {
  return Formula(ListedAtoms{atoms}, isotopes);
}

}  // namespace KxChem
