// The process-wide registry of field types beyond the built-in ones (the chemistry types), by
// name and version. It owns every handler it holds. Registration happens while the library
// loads, on the loading thread; afterwards the registry is only read, and takes no lock.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dataflow/field_type_handler.h"

namespace KxDataFlow {

class KxFieldTypeRegistry {
public:
  // Takes ownership of handler in every case. It is kept under its GetName() when version is
  // strictly higher than the one registered there (-1 for a name not registered, so 0 is the
  // lowest version accepted), and replaces and deletes the handler registered before; otherwise
  // the offered handler is deleted and nothing else changes. A null handler is ignored.
  void Register(KxFieldTypeHandler* handler, int version);
  // Exact, case-sensitive match; null when nothing is registered under name.
  KxFieldTypeHandler* Find(const std::string& name) const;
  // The registered names in byte order.
  std::vector<std::string> Names() const;

private:
  std::map<std::string, std::unique_ptr<KxFieldTypeHandler>> m_handlers;
  std::map<std::string, int> m_versions;
};

// Created on first call.
KxFieldTypeRegistry& KxGetFieldTypeRegistry();

}  // namespace KxDataFlow
