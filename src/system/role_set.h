// Optional ordered set of roles that travels with copies of atom-bond sets and matches.
#pragma once

#include <cstdint>
#include <set>

namespace KxSystem {

class KxRoleSet {
 public:
  KxRoleSet() = default;
  KxRoleSet(const KxRoleSet& other);
  KxRoleSet& operator=(const KxRoleSet& other);
  virtual ~KxRoleSet();

  // Empties the roles, keeping the set itself when there is one.
  void Clear();

  void AddRole(std::uint32_t role);
  bool HasRole(std::uint32_t role) const;
  // Whether the object carries a role set at all (it may be empty after Clear).
  bool HasRoleSet() const { return m_roles != nullptr; }
  unsigned NumRoles() const;

 private:
  std::set<std::uint32_t>* m_roles = nullptr;
};

}  // namespace KxSystem
