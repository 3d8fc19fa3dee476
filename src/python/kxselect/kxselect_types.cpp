/*
 * Declares the type records through which this module's C++ pointers are recognised in Python, and
 * gathers them in one table. The records, their cast lists and the slots for the records in use
 * are parallel arrays: one index means the same type in each. Accessors go through InUse, which
 * prefers the record in the in-use slot and falls back to the module's own while that slot is
 * empty. KxSelTypeTable hands out the table and first fills in the one cast list, so the table
 * should be obtained through it.
 */
#include "python/kxselect/kxselect_types.h"

namespace KxPython {

namespace {

// Sets just the lookup name and the readable type text. The remaining fields start out null or
// zero.
#define KX_RECORD(var, name, text) KxPyTypeRecord var = {name, text, nullptr, nullptr, nullptr, 0}

KX_RECORD(g_atom, "_p_KxChem__KxAtomBase", "KxChem::KxAtomBase *");
KX_RECORD(g_mol, "_p_KxChem__KxMolBase", "KxChem::KxMolBase *");
KX_RECORD(g_hasAtomName, "_p_KxSel__KxHasAtomNameAdvanced", "KxSel::KxHasAtomNameAdvanced *");
KX_RECORD(g_hasResidueName, "_p_KxSel__KxHasResidueName", "KxSel::KxHasResidueName *");
KX_RECORD(g_residueSelector, "_p_KxSel__KxResidueSelector", "KxSel::KxResidueSelector *");
KX_RECORD(g_select, "_p_KxSel__KxSelect", "KxSel::KxSelect *");
KX_RECORD(g_selection, "_p_KxSel__KxSelection", "KxSel::KxSelection *");
KX_RECORD(g_selectionError, "_p_KxSel__SelectionError", "KxSel::SelectionError *");
// One record covers several spellings of a type, separated by '|'. The key and the value type of a
// std::set are both its element type, so those two spellings share the Selector record.
KX_RECORD(g_selector, "_p_KxSel__Selector",
          "std::set< KxSel::Selector >::key_type *|std::set< KxSel::Selector >::value_type *|"
          "KxSel::Selector *");
KX_RECORD(g_allocatorType, "_p_allocator_type", "allocator_type *");
KX_RECORD(g_char, "_p_char", "char *");
KX_RECORD(g_differenceType, "_p_difference_type", "difference_type *");
KX_RECORD(g_int, "_p_int",
          "int32_t *|int_fast16_t *|int_fast32_t *|int_least32_t *|intptr_t *|int *");
KX_RECORD(g_keyType, "_p_key_type", "key_type *");
// The 64-bit aliases are listed under long long, and the table has no record for plain long.
KX_RECORD(g_longLong, "_p_long_long",
          "int64_t *|int_fast64_t *|int_least64_t *|intmax_t *|long long *");
KX_RECORD(g_pyObjectPtr, "_p_p_PyObject", "PyObject **");
KX_RECORD(g_short, "_p_short", "int16_t *|int_least16_t *|short *");
KX_RECORD(g_signedChar, "_p_signed_char", "int8_t *|int_fast8_t *|int_least8_t *|signed char *");
KX_RECORD(g_sizeType, "_p_size_type", "size_type *");
KX_RECORD(g_unsignedAllocator, "_p_std__allocatorT_unsigned_int_t",
          "std::vector< unsigned int >::allocator_type *|std::allocator< unsigned int > *");
KX_RECORD(g_invalidArgument, "_p_std__invalid_argument", "std::invalid_argument *");
// The set constructors look this record up with the same text (kLess in their traits), so spacing
// and spelling must stay equal in both places.
KX_RECORD(g_lessSelector, "_p_std__lessT_KxSel__Selector_t", "std::less< KxSel::Selector > *");
KX_RECORD(g_lessString, "_p_std__lessT_std__string_t", "std::less< std::string > *");
KX_RECORD(g_runtimeError, "_p_std__runtime_error", "std::runtime_error *");
// Both the full form with the default comparator and allocator and the short form name the same
// type, so both lead to this record.
KX_RECORD(g_selectorSet, "_p_std__setT_KxSel__Selector_t",
          "std::set< KxSel::Selector,std::less< KxSel::Selector >,"
          "std::allocator< KxSel::Selector > > *|std::set< KxSel::Selector > *");
KX_RECORD(g_stringSet, "_p_std__setT_std__string_t",
          "std::set< std::string,std::less< std::string >,std::allocator< std::string > > *|"
          "std::set< std::string > *");
KX_RECORD(g_unsignedVector, "_p_std__vectorT_unsigned_int_t",
          "std::vector< unsigned int,std::allocator< unsigned int > > *|"
          "std::vector< unsigned int > *");
KX_RECORD(g_iterator, "_p_swig__SwigPyIterator", "swig::SwigPyIterator *");
KX_RECORD(g_unsignedChar, "_p_unsigned_char",
          "uint8_t *|uint_fast8_t *|uint_least8_t *|unsigned char *");
KX_RECORD(g_unsignedInt, "_p_unsigned_int",
          "uint32_t *|uint_fast16_t *|uint_fast32_t *|uint_least32_t *|uintptr_t *|"
          "unsigned int *");
KX_RECORD(g_unsignedLongLong, "_p_unsigned_long_long",
          "uint64_t *|uint_fast64_t *|uint_least64_t *|uintmax_t *|unsigned long long *");
KX_RECORD(g_unsignedShort, "_p_unsigned_short", "uint16_t *|uint_least16_t *|unsigned short *");
KX_RECORD(g_valueType, "_p_value_type", "value_type *");

#undef KX_RECORD

// A selection error is a runtime error: its pointer is accepted unchanged.
KxPyCast g_runtimeErrorCasts[] = {{&g_selectionError, nullptr, nullptr, nullptr},
                                  {nullptr, nullptr, nullptr, nullptr}};

// By name order (bytes), as the table lookups bisect.
KxPyTypeRecord* g_initial[] = {
    &g_atom,          &g_mol,           &g_hasAtomName,       &g_hasResidueName,
    &g_residueSelector, &g_select,      &g_selection,         &g_selectionError,
    &g_selector,      &g_allocatorType, &g_char,              &g_differenceType,
    &g_int,           &g_keyType,       &g_longLong,          &g_pyObjectPtr,
    &g_short,         &g_signedChar,    &g_sizeType,          &g_unsignedAllocator,
    &g_invalidArgument, &g_lessSelector, &g_lessString,       &g_runtimeError,
    &g_selectorSet,   &g_stringSet,     &g_unsignedVector,    &g_iterator,
    &g_unsignedChar,  &g_unsignedInt,   &g_unsignedLongLong,  &g_unsignedShort,
    &g_valueType,
};
// Derived from the array, so the parallel arrays below grow with it.
constexpr size_t kCount = sizeof(g_initial) / sizeof(g_initial[0]);
// Stops the build when a record is added or dropped, a reminder to look at kRuntimeError as well.
// It does not notice a change of order.
static_assert(kCount == 33, "the module declares 33 type records");

// Zero-based position of g_runtimeError in g_initial: five rows of four take up 0 to 19, and it is
// the fourth entry of the next row, so 23. Inserting a record ahead of it shifts this number.
constexpr size_t kRuntimeError = 23;
// All entries start null, and KxSelTypeTable fills the one for std::runtime_error.
KxPyCast* g_castInitial[kCount] = {};
// Entry i stands in for g_initial[i] once it is set; null means that the module's own record still
// applies.
KxPyTypeRecord* g_inUse[kCount] = {};

// The table points at the arrays and does not copy them, so entries written later are seen through
// it.
KxPyTypeTable g_table = {g_inUse, kCount, nullptr, g_initial, g_castInitial, nullptr};

// Finds the record by address, not by name, and reads the in-use slot at the same index. The scan
// takes at most 33 steps.
KxPyTypeRecord* InUse(KxPyTypeRecord& own) {
  for (size_t i = 0; i < kCount; ++i)
    if (g_initial[i] == &own) return g_inUse[i] ? g_inUse[i] : &own;
  // Reached just for a record that is not listed in g_initial.
  return &own;
}

}  // namespace

// Each accessor looks its slot up again on every call, so it follows a change of the record in
// use. A pointer saved earlier would not.
KxPyTypeRecord* KxSelAtomType() { return InUse(g_atom); }
KxPyTypeRecord* KxSelMolType() { return InUse(g_mol); }
KxPyTypeRecord* KxSelSelectType() { return InUse(g_select); }
KxPyTypeRecord* KxSelSelectionType() { return InUse(g_selection); }
KxPyTypeRecord* KxSelSelectionErrorType() { return InUse(g_selectionError); }
KxPyTypeRecord* KxSelSelectorType() { return InUse(g_selector); }
KxPyTypeRecord* KxSelResidueSelectorType() { return InUse(g_residueSelector); }
KxPyTypeRecord* KxSelHasResidueNameType() { return InUse(g_hasResidueName); }
KxPyTypeRecord* KxSelHasAtomNameAdvancedType() { return InUse(g_hasAtomName); }
KxPyTypeRecord* KxSelSelectorSetType() { return InUse(g_selectorSet); }
KxPyTypeRecord* KxSelStringSetType() { return InUse(g_stringSet); }
KxPyTypeRecord* KxSelUnsignedVectorType() { return InUse(g_unsignedVector); }
KxPyTypeRecord* KxSelIteratorType() { return InUse(g_iterator); }

KxPyTypeTable* KxSelTypeTable() {
  // Set here because an initialiser would have to spell out 23 nulls before this entry. Repeated
  // calls store the same value.
  g_castInitial[kRuntimeError] = g_runtimeErrorCasts;
  // The table has static storage and belongs to this module, so callers must not free it.
  return &g_table;
}

}  // namespace KxPython
