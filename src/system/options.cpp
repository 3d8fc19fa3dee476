/*
 * Keeps a title and two tables of owned slots, one for parameters and one for nested option sets.
 * The constructor fixes the table lengths, and later calls only replace what a slot holds. Copying
 * goes through each item's own CreateCopy, so nested sets are copied level by level.
 */
#include "system/options.h"

#include <utility>

namespace KxSystem {

namespace {
template <class T>
std::vector<std::unique_ptr<T>> Copies(const std::vector<std::unique_ptr<T>>& from) {
  std::vector<std::unique_ptr<T>> out;
  out.reserve(from.size());
  // A null slot is copied as null and not skipped, so that later items keep their slot numbers.
  for (const std::unique_ptr<T>& item : from) out.emplace_back(item ? item->CreateCopy() : nullptr);
  return out;
}

// Takes the item by value, so one meant for a slot out of range is deleted on return.
template <class T>
bool Fill(std::vector<std::unique_ptr<T>>& slots, size_t slot, std::unique_ptr<T> item) {
  if (slot >= slots.size()) return false;
  slots[slot] = std::move(item);
  return true;
}
}  // namespace

KxOptions::KxOptions(const std::string& title, size_t parameterSlots, size_t subOptionSlots)
    : m_title(title), m_parameters(parameterSlots), m_subOptions(subOptionSlots) {}

KxOptions::KxOptions(const KxOptions& other)
    : m_title(other.m_title), m_parameters(Copies(other.m_parameters)), m_subOptions(Copies(other.m_subOptions)) {}

KxOptions::~KxOptions() = default;

bool KxOptions::Validate() const { return true; }

KxParameter* KxOptions::GetParameter(size_t slot) const {
  return slot < m_parameters.size() ? m_parameters[slot].get() : nullptr;
}

KxOptions* KxOptions::GetSubOptions(size_t slot) const {
  return slot < m_subOptions.size() ? m_subOptions[slot].get() : nullptr;
}

bool KxOptions::SetParameter(size_t slot, std::unique_ptr<KxParameter> parameter) {
  return Fill(m_parameters, slot, std::move(parameter));
}

bool KxOptions::SetSubOptions(size_t slot, std::unique_ptr<KxOptions> options) {
  return Fill(m_subOptions, slot, std::move(options));
}

}  // namespace KxSystem
