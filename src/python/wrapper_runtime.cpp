/*
 * Carries native pointers into Python objects and back. A result is wrapped in a pointer object
 * and, if its record has a registered class, placed in the "this" attribute of a fresh instance.
 * An argument goes the other way: from its chain of pointer objects, through the wanted record's
 * conversion list, to an address. Start-up publishes the object types and joins the module's type
 * table; a class must be registered before results of its record come out as proxies rather than
 * bare pointer objects.
 */
#include "python/wrapper_runtime.h"

#include <cstring>

#include "python/runtime_object_types.h"
#include "python/wrapper_args.h"

namespace KxPython {

namespace {

PyObject* g_runtimeModule = nullptr;
PyObject* g_thisName = nullptr;

// The module takes its own reference to the type. A failure is cleared, so start-up goes on
// without the entry.
void Publish(const char* name, PyTypeObject* type) {
  if (!type || !g_runtimeModule) return;
  if (PyModule_AddObjectRef(g_runtimeModule, name, reinterpret_cast<PyObject*>(type)) < 0)
    PyErr_Clear();
}

// Whether a pointer of record `from` is accepted as `to`; the converted pointer in *out.
bool Converts(KxPyTypeRecord* from, KxPyTypeRecord* to, void* ptr, void** out) {
  if (!from || !to) return false;
  // Names decide as well as addresses, so two record objects with one name count as the same type.
  if (from == to || std::strcmp(from->name, to->name) == 0) {
    *out = ptr;
    return true;
  }
  for (const KxPyCast* c = to->cast; c; c = c->next) {
    if (std::strcmp(c->type->name, from->name) != 0) continue;
    int newMemory = 0;
    // Converters may read through the pointer (a handle gives its molecule): never call on null.
    *out = c->convert && ptr ? c->convert(ptr, &newMemory) : ptr;
    return true;
  }
  return false;
}

KxPyPointerObject* Match(PyObject* obj, KxPyTypeRecord* type, void** out) {
  KxPyPointerObject* p = KxPyFindPointerObject(obj);
  // The first pointer object that converts wins. The cap ends the walk even if the chain loops
  // back on itself.
  for (int depth = 0; p && depth < 1024; ++depth) {
    if (Converts(p->ty, type, p->ptr, out)) return p;
    PyObject* next = p->next;
    p = next && KxPyIsPointerObject(next) ? reinterpret_cast<KxPyPointerObject*>(next) : nullptr;
  }
  return nullptr;
}

PyObject* NewInstance(KxPyClassData* data) {
  // Only a class that is not a type object has newMethod set; for a real type the tp_new slot is
  // called directly.
  if (data->newMethod)
    return PyObject_CallFunctionObjArgs(data->newMethod, data->klass, nullptr);
  auto* type = reinterpret_cast<PyTypeObject*>(data->klass);
  auto make = reinterpret_cast<newfunc>(PyType_GetSlot(type, Py_tp_new));
  if (!make) {
    PyErr_Format(PyExc_TypeError, "cannot create proxy instances of this class");
    return nullptr;
  }
  // A failed allocation falls through as null, so both releases below run on every path.
  PyObject* args = PyTuple_New(0);
  PyObject* kwargs = args ? PyDict_New() : nullptr;
  PyObject* inst = kwargs ? make(type, args, kwargs) : nullptr;
  Py_XDECREF(args);
  Py_XDECREF(kwargs);
  return inst;
}

// The class record goes to the record and to the records that convert to it unchanged.
void SetClassData(KxPyTypeRecord* type, KxPyClassData* data, int depth) {
  if (depth > 64) return;
  for (KxPyCast* c = type->cast; c; c = c->next) {
    KxPyTypeRecord* sub = c->type;
    // A record reached through a converter needs its pointer changed, so it does not inherit the
    // class, and one that already has a class keeps it. Skipping filled records also stops cycles
    // in the conversion lists.
    if (c->convert || sub->clientdata || sub == type) continue;
    sub->clientdata = data;
    SetClassData(sub, data, depth + 1);
  }
}

}  // namespace

PyObject* KxPyRuntimeModule() { return g_runtimeModule; }

PyObject* KxPyThisName() {
  if (!g_thisName) g_thisName = PyUnicode_InternFromString("this");
  return g_thisName;
}

void KxPyRuntimeStart(PyObject* module, KxPyTypeTable* table) {
  if (!g_runtimeModule) {
    // PyImport_AddModule gives a borrowed reference, so one is added for the static that outlives
    // this call.
    g_runtimeModule = PyImport_AddModule("swig_runtime_data5");
    Py_XINCREF(g_runtimeModule);
    if (!g_runtimeModule) PyErr_Clear();
  }
  KxPyThisName();
  Publish("SwigPyPacked", KxPyPackedType());
  Publish("SwigVarLink", KxPyVarLinkType());
  Publish("SwigPyObject", KxPyPointerType());
  KxPyJoinTypeTable(table);
  if (PyErr_Occurred()) PyErr_Clear();
}

KxPyPointerObject* KxPyMatchingPointerObject(PyObject* obj, KxPyTypeRecord* type, void** converted) {
  return Match(obj, type, converted);
}

int KxPyConvertPtr(PyObject* obj, void** out, KxPyTypeRecord* type, int* own) {
  // Cleared first, so None and a failed match both report no ownership.
  if (own) *own = 0;
  if (obj == Py_None) {
    *out = nullptr;
    return KxPyOk;
  }
  void* ptr = nullptr;
  KxPyPointerObject* p = Match(obj, type, &ptr);
  if (!p) return KxPyError;
  *out = ptr;
  if (own) *own = p->own;
  return KxPyOk;
}

PyObject* KxPyNewResult(void* ptr, KxPyTypeRecord* type, int own, bool bare) {
  if (!ptr) Py_RETURN_NONE;
  PyObject* pointer = KxPyNewPointerObject(ptr, type, own);
  if (!pointer || bare || !type || !type->clientdata) return pointer;
  PyObject* inst = NewInstance(type->clientdata);
  // The attribute holds its own reference to the pointer object, so the local one is dropped on
  // success and on failure alike.
  if (!inst || PyObject_SetAttr(inst, KxPyThisName(), pointer) < 0) {
    Py_XDECREF(inst);
    Py_DECREF(pointer);
    return nullptr;
  }
  Py_DECREF(pointer);
  return inst;
}

PyObject* KxPyRegisterClass(PyObject* arg, KxPyTypeRecord* type) {
  PyObject* klass = arg;
  if (PyTuple_Check(arg) && KxPyUnpackTuple(arg, "swigregister", 1, 1, &klass) < 0) return nullptr;
  auto* data = new KxPyClassData{klass, nullptr, nullptr};
  Py_INCREF(klass);
  if (!PyType_Check(klass)) {
    data->newMethod = PyObject_GetAttrString(klass, "__new__");
    if (!data->newMethod) PyErr_Clear();
  }
  data->destroy = PyObject_GetAttrString(klass, "__swig_destroy__");
  if (!data->destroy) PyErr_Clear();
  // A record registered again keeps its earlier class record alive: other records may share it.
  type->clientdata = data;
  // The record is filled before the class spreads, so a cycle leading back to it ends there.
  type->owndata = 1;
  SetClassData(type, data, 0);
  Py_RETURN_NONE;
}

PyObject* KxPyAttachPointer(PyObject* args) {
  PyObject* objs[2] = {nullptr, nullptr};
  if (KxPyUnpackTuple(args, "swiginit", 2, 2, objs) < 0) return nullptr;
  PyObject* proxy = objs[0];
  PyObject* current = PyObject_GetAttr(proxy, KxPyThisName());
  if (!current) PyErr_Clear();
  KxPyPointerObject* chain = current ? KxPyFindPointerObject(current) : nullptr;
  // A proxy that already holds a pointer gets the new one appended rather than replaced, so Match
  // can later find either by type.
  if (chain) {
    PyObject* res = PyObject_CallMethod(reinterpret_cast<PyObject*>(chain), "append", "O", objs[1]);
    Py_DECREF(current);
    return res;
  }
  Py_XDECREF(current);
  if (PyObject_SetAttr(proxy, KxPyThisName(), objs[1]) < 0) return nullptr;
  Py_RETURN_NONE;
}

}  // namespace KxPython
