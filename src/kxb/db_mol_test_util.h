// Test helpers of the compact database molecules: captured warnings, the atoms of a molecule,
// a small molecule that holds a bit of everything, and the comparison of two molecules as far as their records carry them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "chem/model/mol_base.h"
#include "kxb/binary_io_handler.h"
#include "kxb/mol_compare_test_util.h"
#include "system/iter_handle.h"
#include "system/tag_data.h"

namespace KxChem {
namespace db_mol_test_util {

inline std::string Captured(const std::function<void()>& f) {
  testing::internal::CaptureStderr();
  f();
  return testing::internal::GetCapturedStderr();
}

inline std::vector<KxAtomBase*> AtomsOf(const KxMolBase& mol) {
  std::vector<KxAtomBase*> out;
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) out.push_back(*it);
  return out;
}

// Ethanol with coordinates, an energy, atom names, a title, an SD pair, a named value and a
// group of its carbons: something of every kind a molecule keeps on itself.
inline void FillEthanol(KxMolBase& mol) {
  KxAtomBase* c1 = mol.NewAtom(6);
  KxAtomBase* c2 = mol.NewAtom(6);
  KxAtomBase* o = mol.NewAtom(8);
  mol.NewBond(c1, c2, 1);
  mol.NewBond(c2, o, 1);
  const float xyz[9] = {0, 0, 0, 1.5f, 0, 0, 2, 1.2f, 0};
  mol.SetCoords(xyz);
  mol.SetDimension(3);
  mol.SetEnergy(-1.5);
  c1->SetName("C1");
  c2->SetName("C2");
  o->SetName("O");
  mol.SetTitle("ethanol");
  KxAddSDData(mol, "source", "hand made");
  mol.SetData<int>("kept", 7);
  mol.NewGroup(1, std::vector<KxAtomBase*>{c1, c2});
}

// A handler filled as the molecules' own, for the comparator's reading of generic data.
inline const KxSystem::KxBinaryIOHandler& CompareHandler() {
  static const KxSystem::KxBinaryIOHandler* handler = [] {
    auto* h = new KxSystem::KxBinaryIOHandler;
    h->SetupDefaults(true, false);
    return h;
  }();
  return *handler;
}

inline std::vector<std::string> Differences(const KxMolBase& a, const KxMolBase& b,
                                            const KxSystem::kxb_test::KxMolCompareSkip& skip = {}) {
  return KxSystem::kxb_test::KxCompareMols(a, b, skip, CompareHandler());
}

}  // namespace db_mol_test_util
}  // namespace KxChem
