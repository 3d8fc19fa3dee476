// Test helpers: molecules from SMILES, and calls with their messages captured.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chem/model/default_mol.h"
#include "chem/notation/smiles/smiles_parser.h"

namespace KxChemTest {

using namespace KxChem;

inline std::unique_ptr<KxDefaultMol> FromSmiles(const std::string& smiles) {
  auto mol = std::make_unique<KxDefaultMol>();
  EXPECT_TRUE(KxParseSmiles(*mol, smiles, false, false)) << smiles;
  return mol;
}

// The call's result with what it wrote to the standard error stream.
template <class Call>
auto Captured(std::string& messages, Call call) {
  testing::internal::CaptureStderr();
  auto result = call();
  messages = testing::internal::GetCapturedStderr();
  return result;
}

}  // namespace KxChemTest
