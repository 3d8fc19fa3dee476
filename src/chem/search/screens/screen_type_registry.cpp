/*
 * Builds the three screen creators once and answers lookups by type id from two maps. The maps
 * hold plain pointers into what m_creators owns, so they stay valid as long as the registry does.
 * KxGetSubSearchScreenType adds the version check on top of FindType.
 */
#include "chem/search/screens/screen_type_registry.h"

#include "chem/search/screen_creator_base.h"
#include "chem/search/screen_type.h"
#include "chem/search/screens/mdl_screen_creator.h"
#include "chem/search/screens/molecule_screen_creator.h"
#include "chem/search/screens/smarts_screen_creator.h"
#include "system/error_handler.h"

namespace KxChem {

KxScreenTypeRegistry::KxScreenTypeRegistry() {
  // GetCreators() exposes this order.
  m_creators.push_back(std::make_unique<KxMoleculeSubSearchScreenCreator>());
  m_creators.push_back(std::make_unique<KxMDLSubSearchScreenCreator>());
  m_creators.push_back(std::make_unique<KxSMARTSSubSearchScreenCreator>());
  for (const auto& creator : m_creators) {
    const KxSubSearchScreenType* type = creator->GetScreenType();
    const auto id = static_cast<uint32_t>(type->GetTypeID());
    // emplace keeps the first entry of an id, so creators need distinct ids to be found.
    m_types.emplace(id, type);
    m_creatorsById.emplace(id, creator.get());
  }
}

KxScreenTypeRegistry::~KxScreenTypeRegistry() { m_creators.clear(); }

const KxSubSearchScreenType* KxScreenTypeRegistry::FindType(uint32_t typeId) const {
  const auto found = m_types.find(typeId);
  return found == m_types.end() ? nullptr : found->second;
}

const KxSubSearchScreenCreatorBase* KxScreenTypeRegistry::FindCreator(uint32_t typeId) const {
  const auto found = m_creatorsById.find(typeId);
  return found == m_creatorsById.end() ? nullptr : found->second;
}

const KxScreenTypeRegistry& KxGetScreenTypeRegistry() {
  // A const local static: built by the first caller, read without locks by all.
  static const KxScreenTypeRegistry registry;
  return registry;
}

const KxSubSearchScreenType* KxGetSubSearchScreenType(uint32_t typeId, uint16_t version) {
  const KxSubSearchScreenType* type = KxGetScreenTypeRegistry().FindType(typeId);
  if (!type) {
    KxSystem::KxWarning("KxGetSubSearchScreenType() : cannot find screen type!");
    return nullptr;
  }
  // Checked after the type is found, so an unknown id gets the other warning whatever its version.
  if (type->GetVersion() != version) {
    KxSystem::KxWarning("KxGetSubSearchScreenType() : screen type version mismatch!");
    return nullptr;
  }
  return type;
}

}  // namespace KxChem
