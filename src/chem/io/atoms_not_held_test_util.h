// Test helper of the writers that name the atoms their format cannot hold: one molecule written
// and read back through the dispatch, with what the writer said.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/io/write_status.h"
#include "chem/model/model_test_util.h"
#include "chem/model/mol_handles.h"
#include "chem/notation/smiles/smiles_parser.h"

namespace KxChem {

// The molecule of smiles, titled "m", is to come back from format with every atom's element,
// charge and hydrogens exactly when the writer says nothing; otherwise its one warning is
// `Warning: <what> cannot hold every atom of "m" as it is: ` and then warning. Atoms read back
// beyond the written ones (hydrogens the writer made atoms) are left out of the comparison.
inline void ExpectAtomsHeldOrNamed(unsigned format, const std::string& what, const char* smiles, const char* warning) {
  KxGraphMol mol;
  ASSERT_TRUE(KxParseSmiles(*mol, smiles, false, false)) << smiles;
  mol->SetTitle("m");
  kxmolostream out;
  ASSERT_TRUE(out.openstring());
  ASSERT_TRUE(out.SetFormat(format));
  testing::internal::CaptureStderr();
  ASSERT_EQ(KxWriteMoleculeByFormat(out, *mol), KxWriteStatus::Written) << smiles;
  const std::string messages = testing::internal::GetCapturedStderr();
  const std::string text = out.GetString();
  EXPECT_EQ(messages,
            warning ? "Warning: " + what + " cannot hold every atom of \"m\" as it is: " + warning + "\n" : "")
      << smiles << " as format " << format;
  kxmolistream in;
  ASSERT_TRUE(in.openstring(text));
  ASSERT_TRUE(in.SetFormat(format));
  KxGraphMol back;
  testing::internal::CaptureStderr();
  const bool read = KxReadMolecule(in, *back);
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(read) << smiles << "\n" << text;
  const std::vector<KxAtomBase*> a = Atoms(*mol), b = Atoms(*back);
  ASSERT_GE(b.size(), a.size()) << smiles;
  bool same = true;
  for (size_t i = 0; i < a.size(); ++i)
    same = same && a[i]->GetAtomicNum() == b[i]->GetAtomicNum() &&
           a[i]->GetFormalCharge() == b[i]->GetFormalCharge() && a[i]->GetTotalHCount() == b[i]->GetTotalHCount();
  EXPECT_EQ(same, warning == nullptr) << smiles << " as format " << format << "\n" << text;
}

}  // namespace KxChem
