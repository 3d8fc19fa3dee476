// One chemistry value as bytes and as JSON, both ways: the molecule, scalar-grid and skew-grid
// elements that the chemistry field types share between their single and vector forms.
#pragma once

#include <string>

#include "dataflow/byte_encoder.h"
#include "dataflow/chem_field_values.h"

namespace KxDataFlow {

// ToBytes: empty bytes when the value cannot be written. FromBytes: reads into a fresh value;
// false when the bytes do not read, the value then holding what the read left. ToJSON may
// prepare the value it is given (a molecule's perception), so it is handed one of the
// conversion's own. FromJSON: false when the text does not read.
template <class T>
struct KxChemElement;

template <>
struct KxChemElement<KxMol> {
  // In a vector, an element whose bytes do not read is an empty molecule, not an absent one.
  static constexpr bool kUnreadIsPresent = true;
  // In a vector's JSON, null is an absent molecule.
  static constexpr bool kNullIsAbsent = true;
  static constexpr const char* kUndecodedVectorJSON = "null";
  // KXZ for a single value, KXB for a vector element.
  static KxBytes ToBytes(const KxMol& mol, bool vectorElement);
  static bool FromBytes(KxMol& mol, const KxBytes& bytes);
  static std::string ToJSON(KxMol& mol);
  static bool FromJSON(KxMol& mol, const char* text);
};

template <>
struct KxChemElement<KxScalarGrid> {
  static constexpr bool kUnreadIsPresent = false;
  static constexpr bool kNullIsAbsent = false;
  static constexpr const char* kUndecodedVectorJSON = "";
  static KxBytes ToBytes(const KxScalarGrid& grid, bool vectorElement);
  static bool FromBytes(KxScalarGrid& grid, const KxBytes& bytes);
  static std::string ToJSON(KxScalarGrid& grid);
  static bool FromJSON(KxScalarGrid& grid, const char* text);
};

template <>
struct KxChemElement<KxSkewGrid> {
  static constexpr bool kUnreadIsPresent = false;
  static constexpr bool kNullIsAbsent = false;
  static constexpr const char* kUndecodedVectorJSON = "";
  static KxBytes ToBytes(const KxSkewGrid& grid, bool vectorElement);
  static bool FromBytes(KxSkewGrid& grid, const KxBytes& bytes);
  static std::string ToJSON(KxSkewGrid& grid);
  static bool FromJSON(KxSkewGrid& grid, const char* text);
};

}  // namespace KxDataFlow
