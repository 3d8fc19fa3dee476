// KxScreenTypeRegistry: the one process-wide owner of the screen creators, and through them of
// the screen types, found by type id. Readers of stored screens ask it for the type a stored id
// and version stand for.
//
// Built on the first call of KxGetScreenTypeRegistry, under the thread-safe initialisation of a
// function-local static (a second thread waits for it), and never changed afterwards, so lookups
// take no lock. The creators are built in a fixed order, each registering its feature names, so
// every type's bit layout is fixed then; they live until the process ends.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace KxChem {

class KxSubSearchScreenCreatorBase;
class KxSubSearchScreenType;

class KxScreenTypeRegistry {
 public:
  KxScreenTypeRegistry();
  KxScreenTypeRegistry(const KxScreenTypeRegistry&) = delete;
  KxScreenTypeRegistry& operator=(const KxScreenTypeRegistry&) = delete;
  ~KxScreenTypeRegistry();

  // The creators in construction order.
  const std::vector<std::unique_ptr<KxSubSearchScreenCreatorBase>>& GetCreators() const { return m_creators; }
  // The type or creator of the id; null when none is registered.
  const KxSubSearchScreenType* FindType(uint32_t typeId) const;
  const KxSubSearchScreenCreatorBase* FindCreator(uint32_t typeId) const;

 private:
  std::vector<std::unique_ptr<KxSubSearchScreenCreatorBase>> m_creators;
  std::map<uint32_t, const KxSubSearchScreenType*> m_types;
  std::map<uint32_t, const KxSubSearchScreenCreatorBase*> m_creatorsById;
};

const KxScreenTypeRegistry& KxGetScreenTypeRegistry();

// The registered type of the id when its version is the given one. Otherwise null, after the
// warning "KxGetSubSearchScreenType() : cannot find screen type!" (no such type) or
// "KxGetSubSearchScreenType() : screen type version mismatch!".
const KxSubSearchScreenType* KxGetSubSearchScreenType(uint32_t typeId, uint16_t version);

}  // namespace KxChem
