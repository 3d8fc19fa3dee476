#include "system/role_set.h"

#include <utility>

namespace KxSystem {

KxRoleSet::KxRoleSet(const KxRoleSet& other)
    : roles_(other.roles_ ? new std::set<std::uint32_t>(*other.roles_) : nullptr) {}

KxRoleSet& KxRoleSet::operator=(const KxRoleSet& other) {
  if (this == &other) return *this;
  if (other.roles_) {
    std::set<std::uint32_t> copy(*other.roles_);
    if (roles_)
      roles_->swap(copy);
    else
      roles_ = new std::set<std::uint32_t>(std::move(copy));
  } else {
    delete roles_;
    roles_ = nullptr;
  }
  return *this;
}

KxRoleSet::~KxRoleSet() { delete roles_; }

void KxRoleSet::Clear() {
  if (roles_) roles_->clear();
}

void KxRoleSet::AddRole(std::uint32_t role) {
  if (!roles_) roles_ = new std::set<std::uint32_t>;
  roles_->insert(role);
}

bool KxRoleSet::HasRole(std::uint32_t role) const { return roles_ && roles_->count(role) != 0; }

unsigned KxRoleSet::NumRoles() const { return roles_ ? static_cast<unsigned>(roles_->size()) : 0; }

}  // namespace KxSystem
