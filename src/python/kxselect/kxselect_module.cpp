// The native module _kxselect: module definition, execution step and the init function.
#include <vector>

#include "python/kxselect/container_methods.h"
#include "python/kxselect/kxselect_methods.h"
#include "python/kxselect/kxselect_types.h"
#include "python/wrapper_runtime.h"
#include "select/predicate_type.h"

namespace KxPython {

namespace {

// Joins the per-class tables into one array, once, on the first call. Python's function objects
// point at these entries instead of copying them, so the vector is static and must not grow or be
// destroyed after the module is created.
std::vector<PyMethodDef>& Methods() {
  static std::vector<PyMethodDef> all = [] {
    std::vector<PyMethodDef> v;
    for (PyMethodDef* table :
         {KxSelIteratorMethods, KxSelUnsignedVectorMethods, KxSelSelectorSetMethods,
          KxSelStringSetMethods, KxSelSelectionErrorMethods, KxSelSelectionMethods,
          KxSelSelectMethods, KxSelSelectorMethods, KxSelResidueFunctorMethods,
          KxSelModuleFunctions})
      for (PyMethodDef* m = table; m->ml_name; ++m) v.push_back(*m);
    // The loop above drops each table's own null entry, because one left in the middle would hide
    // the tables after it. This is the single end mark.
    v.push_back({nullptr, nullptr, 0, nullptr});
    return v;
  }();
  return all;
}

struct IntConstant {
  const char* name;
  long value;
};

// KX_PREDICATE(AND) expands to {"PredicateType_AND", KxSel::PredicateType_AND}, so the Python name
// and the value cannot drift apart.
#define KX_PREDICATE(name) {"PredicateType_" #name, KxSel::PredicateType_##name}

// Version first, then the predicate types by value.
const IntConstant kConstants[] = {
    {"KXSELECT_VERSION_MAJOR", 1},
    {"KXSELECT_VERSION_MINOR", 4},
    {"KXSELECT_VERSION_PATCH", 1},
    KX_PREDICATE(AND), KX_PREDICATE(OR), KX_PREDICATE(NOT), KX_PREDICATE(XOR),
    KX_PREDICATE(NAME), KX_PREDICATE(RESN), KX_PREDICATE(RESI), KX_PREDICATE(CHAIN),
    KX_PREDICATE(ELEM), KX_PREDICATE(INDEX), KX_PREDICATE(ID), KX_PREDICATE(ALT),
    KX_PREDICATE(B_FACTOR), KX_PREDICATE(FRAGMENT), KX_PREDICATE(SECONDARY_STRUCTURE),
    KX_PREDICATE(PROTEIN), KX_PREDICATE(LIGAND), KX_PREDICATE(WATER), KX_PREDICATE(SOLVENT),
    KX_PREDICATE(ORGANIC), KX_PREDICATE(BACKBONE), KX_PREDICATE(METAL), KX_PREDICATE(CAPPING),
    KX_PREDICATE(HEAVY), KX_PREDICATE(HYDROGEN), KX_PREDICATE(POLAR_HYDROGEN),
    KX_PREDICATE(NONPOLAR_HYDROGEN), KX_PREDICATE(BY_RES), KX_PREDICATE(BY_CHAIN),
    KX_PREDICATE(AROUND), KX_PREDICATE(EXPAND), KX_PREDICATE(BEYOND), KX_PREDICATE(HELIX),
    KX_PREDICATE(SHEET), KX_PREDICATE(TURN), KX_PREDICATE(LOOP), KX_PREDICATE(ALL_MATCH),
    KX_PREDICATE(NO_MATCH),
};

#undef KX_PREDICATE

// Three version numbers and 38 predicate types. Adding a constant means changing this count as
// well.
static_assert(sizeof(kConstants) / sizeof(kConstants[0]) == 41, "41 integer constants");

// The type table is set up before the constants. A constant that cannot be stored is skipped and
// the import goes on.
int Exec(PyObject* module) {
  KxPyRuntimeStart(module, KxSelTypeTable());
  PyObject* dict = PyModule_GetDict(module);
  for (const IntConstant& c : kConstants) {
    PyObject* value = PyLong_FromLong(c.value);
    if (value && PyDict_SetItemString(dict, c.name, value) < 0) PyErr_Clear();
    // PyDict_SetItemString takes its own reference, so this one is given back; a null value is
    // accepted.
    Py_XDECREF(value);
  }
  // An execution step that returns 0 with an error still set makes the import fail with
  // SystemError.
  if (PyErr_Occurred()) PyErr_Clear();
  return 0;
}

PyModuleDef_Slot g_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(Exec)},
    {0, nullptr},
};

PyModuleDef g_module = {
    PyModuleDef_HEAD_INIT, "_kxselect", nullptr, 0, nullptr, g_slots, nullptr, nullptr, nullptr,
};

}  // namespace

}  // namespace KxPython

// The method table must be in place before Python creates the module from this definition. With
// multi-phase initialization only the definition is returned here, and Exec runs later on the new
// module.
PyMODINIT_FUNC PyInit__kxselect() {
  KxPython::g_module.m_methods = KxPython::Methods().data();
  return PyModuleDef_Init(&KxPython::g_module);
}
