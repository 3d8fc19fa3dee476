// The flat function tables of the containers, their iterators and the residue functors, and
// the selector-set argument conversion that the residue selector constructor shares.
#pragma once

#include <memory>
#include <set>

#include "python/wrapper_types.h"

namespace KxSel {
struct Selector;
}

namespace KxPython {

extern PyMethodDef KxSelIteratorMethods[];
extern PyMethodDef KxSelUnsignedVectorMethods[];
extern PyMethodDef KxSelSelectorSetMethods[];
extern PyMethodDef KxSelStringSetMethods[];
extern PyMethodDef KxSelResidueFunctorMethods[];

// Test form: None, a SelectorSet, or an iterable whose items are selectors (or None).
bool KxSelIsSelectorSet(PyObject* obj);
// Building form: *out is the container itself, a set built into `temp`, or null for None;
// false (nothing raised) when an item is no selector.
bool KxSelAsSelectorSet(PyObject* obj, std::unique_ptr<std::set<KxSel::Selector>>& temp,
                        const std::set<KxSel::Selector>** out);

}  // namespace KxPython
