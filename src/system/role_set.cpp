/*
 * Keeps the roles in a heap set made by the first AddRole, so an object without roles holds a null
 * pointer. Copies duplicate the set and never share it.
 */
#include "system/role_set.h"

#include <utility>

namespace KxSystem {

KxRoleSet::KxRoleSet(const KxRoleSet& other)
    : m_roles(other.m_roles ? new std::set<std::uint32_t>(*other.m_roles) : nullptr) {}

KxRoleSet& KxRoleSet::operator=(const KxRoleSet& other) {
  if (this == &other) return *this;
  if (other.m_roles) {
    // Copied before the target changes: if allocation throws, the old roles remain. After the
    // swap, the local destroys them.
    std::set<std::uint32_t> copy(*other.m_roles);
    if (m_roles)
      m_roles->swap(copy);
    else
      m_roles = new std::set<std::uint32_t>(std::move(copy));
  } else {
    delete m_roles;
    m_roles = nullptr;
  }
  return *this;
}

KxRoleSet::~KxRoleSet() { delete m_roles; }

void KxRoleSet::Clear() {
  if (m_roles) m_roles->clear();
}

void KxRoleSet::AddRole(std::uint32_t role) {
  if (!m_roles) m_roles = new std::set<std::uint32_t>;
  m_roles->insert(role);
}

bool KxRoleSet::HasRole(std::uint32_t role) const { return m_roles && m_roles->count(role) != 0; }

unsigned KxRoleSet::NumRoles() const { return m_roles ? static_cast<unsigned>(m_roles->size()) : 0; }

}  // namespace KxSystem
