// Test helpers of the compact database molecules: captured warnings, the atoms of a molecule,
// and the comparison of two molecules as far as their records carry them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "chem/model/mol_base.h"
#include "kxb/binary_io_handler.h"
#include "kxb/mol_compare_test_util.h"
#include "system/iter_handle.h"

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
