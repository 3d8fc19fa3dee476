/*
 * Holds the few members of the conformer interface that need a body, plus its title tag.
 */
#include "chem/model/conf_base.h"

#include "chem/model/mol_factory.h"
#include "system/tag_registry.h"

namespace KxChem {

// Pure virtual, yet derived destructors call it, so it needs a body.
KxConfBase::~KxConfBase() = default;

bool KxConfBase::IsA(uint64_t id) const { return id == KxClassId || KxMolBase::IsA(id); }

KxMolBase* KxConfBase::CreateMolCopy() const { return KxCreateMol(*this, 1); }

unsigned KxGetConfTitleTag() {
  static const unsigned tag = KxSystem::KxGetTag("KxConfTitle");
  return tag;
}

}  // namespace KxChem
