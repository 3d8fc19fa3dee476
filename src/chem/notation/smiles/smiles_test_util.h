// Test helpers: a parse with its captured messages, and molecules written out compactly.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/elements.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/perception/perception_test_mols.h"
#include "system/iter_handle.h"

namespace KxChemTest {

using namespace KxChem;

// The molecule is created with the result, so tests can look into it even when ok is false.
struct Parsed {
  bool ok = false;
  std::string messages;  // what went to the standard error stream
  std::unique_ptr<KxDefaultMol> mol = std::make_unique<KxDefaultMol>();
};

// Arguments are positional and in a different order from the assignments below: Options(false,
// false, true) sets only Quiet.
inline KxParseSmilesOptions Options(bool strict = false, bool cxsmiles = false, bool quiet = false,
                                    bool skipKekule = false) {
  KxParseSmilesOptions o;
  o.SkipKekule = skipKekule;
  o.Strict = strict;
  o.Quiet = quiet;
  o.CXSmiles = cxsmiles;
  return o;
}

inline Parsed ParseText(const std::string& text, const KxParseSmilesOptions& options = {}) {
  Parsed p;
  // Capture must start before the parse and end right after it, so messages holds just this
  // parse's output; googletest allows one stderr capture at a time, so calls cannot nest.
  testing::internal::CaptureStderr();
  p.ok = KxParseSmiles(*p.mol, text, options);
  p.messages = testing::internal::GetCapturedStderr();
  return p;
}

// Atoms as "symbol[isotope][charge][Hn][ar][:map]" ("*" for 0), then bonds as "i-j/code",
// everything blank-separated: "C C O 0-1/1 1-2/1".
inline std::string Describe(const KxMolBase& mol) {
  std::string out;
  for (KxAtomBase* a : Atoms(mol)) {
    if (!out.empty()) out += ' ';
    out += a->GetAtomicNum() ? KxGetAtomicSymbol(a->GetAtomicNum()) : "*";
    if (a->GetIsotope()) out += "i" + std::to_string(a->GetIsotope());
    // to_string already writes the minus sign, so only a plus is added: 1 gives "+1" and -1 gives
    // "-1".
    if (int q = a->GetFormalCharge()) out += (q > 0 ? "+" : "") + std::to_string(q);
    if (a->GetImplicitHCount()) out += "H" + std::to_string(a->GetImplicitHCount());
    if (a->IsAromatic()) out += "ar";
    if (a->GetMapIdx()) out += ":" + std::to_string(a->GetMapIdx());
  }
  // Begin and end are written as stored, not sorted, so an expected string also fixes each bond's
  // direction.
  for (KxBondBase* b : Bonds(mol))
    out += " " + std::to_string(b->GetBgnIdx()) + "-" + std::to_string(b->GetEndIdx()) + "/" +
           std::to_string(b->GetIntType());
  return out;
}

}  // namespace KxChemTest
