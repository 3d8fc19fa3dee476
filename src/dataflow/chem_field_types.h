// The chemistry field types: "Chem.Mol", "Chem.Grid" and "Chem.SkewGrid" for one value,
// "Chem.MolVec", "Chem.GridVec" and "Chem.SkewGridVec" for a sequence of optional values. They
// are registered at version 0 while the library loads, and records reach them by type name.
//
// Bytes: a molecule is what a gzip molecule output stream writes with flavour 0, in KXZ (format
// 25) for "Chem.Mol" and in KXB (format 14) for each element of "Chem.MolVec"; both read back as
// KXB. A grid is a GRD grid file (type 2). A vector is the integer code of its element count,
// then per element the null marker or a byte string of the element's bytes.
//
// JSON: molecule JSON written with the flag word 0x57FF; grid JSON with 0x4397. A vector is
// written as a bare array ("[", elements or null, "]") but read only as the array under the
// member "value" of an object.
//
// No conversion changes the caller's value or throws for bad data; the messages are those of
// the readers and writers called. Molecule conversions use the calling thread's molecule
// streams, grid conversions streams of their own, so several threads may convert at once.
#pragma once

#include <string>

#include "dataflow/chem_field_values.h"
#include "dataflow/field_type.h"

namespace KxDataFlow {

// Empty bytes when the value cannot be written (a molecule without conformers among them).
template <>
KxBytes KxFieldType<KxMol>::ValueToBytes(const void* value) const;
template <>
KxBytes KxFieldType<KxScalarGrid>::ValueToBytes(const void* value) const;
template <>
KxBytes KxFieldType<KxSkewGrid>::ValueToBytes(const void* value) const;

// The JSON of a fresh value (an empty molecule, a 1 x 1 x 1 grid of spacing 0.5) after reading
// the bytes into it; what a failed read leaves is written too, so these never give an empty text.
template <>
std::string KxFieldType<KxMol>::BytesToJSON(const KxBytes& data) const;
template <>
std::string KxFieldType<KxScalarGrid>::BytesToJSON(const KxBytes& data) const;
template <>
std::string KxFieldType<KxSkewGrid>::BytesToJSON(const KxBytes& data) const;

// The bytes of the value the JSON text describes; empty bytes when it does not read.
template <>
KxBytes KxFieldType<KxMol>::JSONToBytes(const std::string& json) const;
template <>
KxBytes KxFieldType<KxScalarGrid>::JSONToBytes(const std::string& json) const;
template <>
KxBytes KxFieldType<KxSkewGrid>::JSONToBytes(const std::string& json) const;

// An absent element, or one that cannot be written, is the null marker; the count includes it.
template <>
KxBytes KxVectorFieldType<KxMol>::ValueToBytes(const void* value) const;
template <>
KxBytes KxVectorFieldType<KxScalarGrid>::ValueToBytes(const void* value) const;
template <>
KxBytes KxVectorFieldType<KxSkewGrid>::ValueToBytes(const void* value) const;

// The JSON array of the elements. Empty bytes give the text null for molecules and an empty
// text for grids. An entry that does not decode (the null marker, a malformed or overlong
// length, the end of the bytes) is null; a molecule whose bytes do not read is an empty
// molecule, a grid whose bytes do not read null. The count is cut to the bytes left after it,
// since every entry takes at least one.
template <>
std::string KxVectorFieldType<KxMol>::BytesToJSON(const KxBytes& data) const;
template <>
std::string KxVectorFieldType<KxScalarGrid>::BytesToJSON(const KxBytes& data) const;
template <>
std::string KxVectorFieldType<KxSkewGrid>::BytesToJSON(const KxBytes& data) const;

// The elements of the array under "value" of the document's top-level object; empty bytes when
// the text does not parse or "value" is missing or no array. A JSON null is an absent molecule;
// for grids it is read like any element and leaves a default grid. An element that does not
// read is kept as the read leaves it (a molecule left unwritable becomes the null marker).
template <>
KxBytes KxVectorFieldType<KxMol>::JSONToBytes(const std::string& json) const;
template <>
KxBytes KxVectorFieldType<KxScalarGrid>::JSONToBytes(const std::string& json) const;
template <>
KxBytes KxVectorFieldType<KxSkewGrid>::JSONToBytes(const std::string& json) const;

// A second molecule handler class under "Chem.Mol" that behaves as KxFieldType<KxMol>; the
// registry holds the KxFieldType<KxMol> one.
class KxBraeMolType : public KxFieldType<KxMol> {};

}  // namespace KxDataFlow
