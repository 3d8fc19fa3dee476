// Registers the six chemistry field types at version 0 while the library loads; a later
// registration under one of their names at a higher version replaces them.
#include "dataflow/chem_field_types.h"
#include "dataflow/field_type_registry.h"

namespace KxDataFlow {
namespace {

const bool kChemFieldTypesRegistered = [] {
  KxFieldTypeRegistry& registry = KxGetFieldTypeRegistry();
  registry.Register(new KxFieldType<KxSkewGrid>, 0);
  registry.Register(new KxVectorFieldType<KxSkewGrid>, 0);
  registry.Register(new KxFieldType<KxScalarGrid>, 0);
  registry.Register(new KxVectorFieldType<KxScalarGrid>, 0);
  registry.Register(new KxFieldType<KxMol>, 0);
  registry.Register(new KxVectorFieldType<KxMol>, 0);
  return true;
}();

}  // namespace
}  // namespace KxDataFlow
