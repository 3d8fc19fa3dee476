#include "chem/model/mdl_parity.h"

#include "chem/model/mol_base.h"
#include "system/tag_registry.h"

namespace KxChem {

const char* KxGetMDLParityTagName() { return "MDLParity"; }

unsigned KxGetMDLParityTag() {
  static const unsigned tag = KxSystem::KxGetTag(KxGetMDLParityTagName());
  return tag;
}

bool KxHasMDLParity(const KxMolBase& mol) { return mol.HasData(KxGetMDLParityTag()); }

bool KxSetMDLParity(KxMolBase& mol, bool absolute) {
  return mol.SetData<bool>(KxGetMDLParityTag(), absolute);
}

}  // namespace KxChem
