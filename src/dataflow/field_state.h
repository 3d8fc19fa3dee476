// What a record holds for a field.
#pragma once

namespace KxDataFlow {

enum class KxFieldState {
  HasValue = 0,
  NoField = 1,
  // The field is there without a value.
  NoValue = 2,
  NullValue = 3,
  // A field of the name is there with another type.
  TypeMismatch = 4,
  // The field is there, but its meta does not hold all of the asked field's.
  MetaMismatch = 5,
};

}  // namespace KxDataFlow
