/*
 * Builds a field's untyped part and forms its type text.
 */
#include "dataflow/field.h"

#include <utility>

namespace KxDataFlow {

// typeName stays empty here; KxField's constructor sets it afterwards.
KxFieldBase::KxFieldBase(std::string name, KxFieldMeta meta, uint8_t auxFlag, uint8_t fieldFlag)
    : name(std::move(name)), fieldFlag(fieldFlag), auxFlag(auxFlag), meta(std::move(meta)) {}

std::string KxFieldBase::TypeText() const { return typePrefix.empty() ? typeName : typePrefix + ":" + typeName; }

}  // namespace KxDataFlow
