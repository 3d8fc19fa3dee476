// The value groups and exclusive-flag sets of field and record meta, as constant data.
#include "dataflow/meta_rules.h"

#include <algorithm>
#include <iterator>

namespace KxDataFlow {
namespace {

constexpr uint32_t kIntGroups[] = {0x06020000};  // Display.Values
constexpr uint32_t kDoubleGroups[] = {0x09000000};  // Limits
// Annotation, Source, Relations, Relations.Chem, record attributes.
constexpr uint32_t kStringGroups[] = {0x02000000, 0x03000000, 0x07000000, 0x07010000, 0x01000000};

constexpr uint32_t kFieldExclusive[] = {0x08000000};  // the Units category
constexpr uint32_t kRecordExclusive[] = {0x05010001, 0x04000001};  // Hints.Chem.PrimaryMol, Flags.ID

template <size_t N>
bool Holds(const uint32_t (&set)[N], uint32_t id) {
  return std::find(std::begin(set), std::end(set), id) != std::end(set);
}

template <size_t N, size_t M>
uint32_t ExclusivityMask(const uint32_t (&primary)[N], const uint32_t (&subgroups)[M], uint32_t id) {
  if (Holds(primary, id)) return 0xFFFFFFFFu;
  if (!Holds(primary, id & 0xFF000000u)) return 0;
  if (Holds(subgroups, id & 0xFFFF0000u)) return 0xFFFF0000u;
  return 0xFF000000u;
}

}  // namespace

bool KxAcceptsIntValue(uint32_t id) { return Holds(kIntGroups, KxAttributeGroup(id)); }

bool KxAcceptsDoubleValue(uint32_t id) { return Holds(kDoubleGroups, KxAttributeGroup(id)); }

bool KxAcceptsStringValue(uint32_t id) { return Holds(kStringGroups, KxAttributeGroup(id)); }

uint32_t KxFieldFlagMask(uint32_t id) { return ExclusivityMask(kFieldExclusive, kRecordExclusive, id); }

uint32_t KxRecordFlagMask(uint32_t id) { return ExclusivityMask(kRecordExclusive, kRecordExclusive, id); }

}  // namespace KxDataFlow
