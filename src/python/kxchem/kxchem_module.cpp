// The native module corvane._kxchem: module definition, execution step and the init function.
#include <vector>

#include "python/kxchem/kxchem_methods.h"
#include "python/kxchem/kxchem_types.h"
#include "python/wrapper_runtime.h"

namespace KxPython {

namespace {

// The merged list is built on the first call and lives until the process ends. It must not grow
// afterwards, since the module definition keeps a pointer to its data.
std::vector<PyMethodDef>& Methods() {
  static std::vector<PyMethodDef> all = [] {
    std::vector<PyMethodDef> v;
    for (PyMethodDef* table :
         {KxChemMolMethods, KxChemAtomMethods, KxChemBondMethods, KxChemSetMethods,
          KxChemResidueMethods, KxChemMolStreamMethods, KxChemMolOStreamMethods, KxChemElementMethods})
      for (PyMethodDef* m = table; m->ml_name; ++m) v.push_back(*m);
    // The loop leaves out the end entry of each table, so the joined list needs one of its own.
    v.push_back({nullptr, nullptr, 0, nullptr});
    return v;
  }();
  return all;
}

// Runs on the module object after its creation; 0 reports success to Python.
int Exec(PyObject* module) {
  KxPyRuntimeStart(module, KxChemTypeTable());
  KxChemAddFormatConstants(module);
  return 0;
}

PyModuleDef_Slot g_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(Exec)},
    {0, nullptr},
};

PyModuleDef g_module = {
    PyModuleDef_HEAD_INIT, "_kxchem", nullptr, 0, nullptr, g_slots, nullptr, nullptr, nullptr,
};

}  // namespace

}  // namespace KxPython

PyMODINIT_FUNC PyInit__kxchem() {
  // Must be set before the definition is handed to Python, which creates the module from it and
  // then runs the exec slot.
  KxPython::g_module.m_methods = KxPython::Methods().data();
  return PyModuleDef_Init(&KxPython::g_module);
}
