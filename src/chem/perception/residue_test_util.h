// Test helper of residue records: every field as the getters give it, so that two records can be
// compared whole and a difference printed.
#pragma once

#include <string>

#include "chem/perception/residue.h"

namespace KxResidueTest {

inline std::string Fields(const KxChem::KxResidue& r) {
  return r.GetName() + "|" + std::to_string(r.GetOccupancy()) + "|" + std::to_string(r.GetBFactor()) + "|" +
         std::to_string(r.GetResidueNumber()) + "|" + std::to_string(r.GetSerialNumber()) + "|" +
         std::to_string(r.GetModelNumber()) + "|" + std::to_string(r.GetFragmentNumber()) + "|" +
         std::to_string(r.GetSecondaryStructure()) + "|" + r.GetAlternateLocation() + "|" + r.GetInsertCode() + "|" +
         (r.IsHetAtom() ? "H" : "-") + "|" + std::to_string(r.GetLabelSeqNumber()) + "|" + r.GetSubchainID() + "|" +
         r.GetChainID() + "|" + r.GetEntityID();
}

}  // namespace KxResidueTest
