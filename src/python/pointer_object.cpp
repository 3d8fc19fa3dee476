/*
 * Implements the Python object that wraps a native address with a type record, an ownership flag,
 * a chain of further pointer objects and an optional owner. KxPyNewPointerObject fills one in;
 * PointerDealloc destroys the native object if owned, then lets go of the chain and the owner.
 * Another module's objects are accepted by type name, but their fields past the first four are
 * used only once KxPyExtendedPointerObject has checked size and mark. The last foreign types
 * accepted are cached in globals to avoid repeating those checks.
 */
#include "python/pointer_object.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "python/wrapper_runtime.h"

namespace KxPython {

namespace {

constexpr uint64_t kMark = 0x6b78507950747230ull;  // "kxPyPtr0"
PyTypeObject* g_pointerType = nullptr;
// The last foreign type found to have the whole layout.
PyTypeObject* g_extendedType = nullptr;
// The last foreign type recognised by its qualified name, held so its address stays its own.
PyTypeObject* g_foreignType = nullptr;

KxPyPointerObject* AsPointer(PyObject* obj) { return reinterpret_cast<KxPyPointerObject*>(obj); }

// Clears the field before dropping the reference, because the drop can run Python code that
// reaches this object again. The owner's count goes down first, while the owner is still alive.
void ReleaseOwner(KxPyPointerObject* self) {
  PyObject* owner = self->owner;
  if (!owner) return;
  self->owner = nullptr;
  if (KxPyPointerObject* o = KxPyExtendedPointerObject(owner)) --o->dependents;
  Py_DECREF(owner);
}

// Compares sizes so that an object too short to hold the mark is ruled out before its mark is
// read. A Python error on the way is cleared and the type does not qualify.
bool HasWholeLayout(PyTypeObject* type) {
  PyObject* size = PyObject_GetAttrString(reinterpret_cast<PyObject*>(type), "__basicsize__");
  if (!size) {
    PyErr_Clear();
    return false;
  }
  bool whole = PyLong_Check(size) && PyLong_AsSsize_t(size) == Py_ssize_t(sizeof(KxPyPointerObject));
  if (PyErr_Occurred()) PyErr_Clear();
  Py_DECREF(size);
  return whole;
}

// Destroys an owned native object through its class's __swig_destroy__; false when the call
// resurrected the pointer object.
bool DestroyNative(PyObject* self) {
  KxPyPointerObject* p = AsPointer(self);
  KxPyClassData* data = p->ty ? p->ty->clientdata : nullptr;
  // Without a destroy function the native object is left as it is and reported on stdout;
  // returning true lets the caller still free the Python object.
  if (!data || !data->destroy) {
    std::printf("swig/python detected a memory leak of type '%s', no destructor found.\n",
                KxPyTypeShortName(p->ty));
    std::fflush(stdout);
    return true;
  }
  PyObject *type, *value, *trace;
  // Deallocation can happen while an exception is propagating, so it is set aside for the call and
  // put back afterwards.
  PyErr_Fetch(&type, &value, &trace);
  // The destroy function takes the pointer object as its argument: give it a reference to hold.
  Py_SET_REFCNT(self, 1);
  PyObject* res = PyObject_CallFunctionObjArgs(data->destroy, self, nullptr);
  if (res)
    Py_DECREF(res);
  else
    PyErr_WriteUnraisable(data->destroy);
  PyErr_Restore(type, value, trace);
  // Lowered by hand, since Py_DECREF reaching zero would enter PointerDealloc again. If the
  // destroy function kept a reference, the count goes from 2 to 1 and the object must not be
  // freed.
  Py_SET_REFCNT(self, Py_REFCNT(self) - 1);
  return Py_REFCNT(self) == 0;
}

void PointerDealloc(PyObject* self) {
  KxPyPointerObject* p = AsPointer(self);
  // Native destruction comes first, while the owner is still held, so an atom is destroyed before
  // its molecule can go.
  if (p->own == 1 && !DestroyNative(self)) return;
  Py_CLEAR(p->next);
  ReleaseOwner(p);
  PyTypeObject* type = Py_TYPE(self);
  auto freeFunc = reinterpret_cast<freefunc>(PyType_GetSlot(type, Py_tp_free));
  freeFunc(self);
  Py_DECREF(type);
}

PyObject* PointerRepr(PyObject* self) {
  KxPyPointerObject* p = AsPointer(self);
  PyObject* repr = PyUnicode_FromFormat("<Swig Object of type '%s' at %p>",
                                        p->ty ? KxPyTypeShortName(p->ty) : "unknown",
                                        static_cast<void*>(self));
  // The next object's repr covers the rest of the chain, so a chain of three prints three
  // descriptions run together.
  if (!repr || !p->next) return repr;
  PyObject* nextRepr = PyObject_Repr(p->next);
  if (!nextRepr) {
    Py_DECREF(repr);
    return nullptr;
  }
  PyObject* joined = PyUnicode_Concat(repr, nextRepr);
  Py_DECREF(repr);
  Py_DECREF(nextRepr);
  return joined;
}

PyObject* PointerInt(PyObject* self) { return PyLong_FromVoidPtr(AsPointer(self)->ptr); }

PyObject* PointerCompare(PyObject* self, PyObject* other, int op) {
  // Another module's pointer object will do as well, because ptr is in the shared layout. Type
  // records are not compared, so objects of different types at one address are equal.
  if ((op != Py_EQ && op != Py_NE) || !KxPyIsPointerObject(other)) Py_RETURN_NOTIMPLEMENTED;
  bool same = AsPointer(self)->ptr == AsPointer(other)->ptr;
  return PyBool_FromLong(op == Py_EQ ? same : !same);
}

// Drops the low four bits, so 0x1230 hashes to 0x123. Using ptr alone keeps it in step with
// PointerCompare, as equal objects must hash alike. Python reserves -1 for errors.
Py_hash_t PointerHash(PyObject* self) {
  Py_hash_t h = static_cast<Py_hash_t>(reinterpret_cast<uintptr_t>(AsPointer(self)->ptr) >> 4);
  return h == -1 ? -2 : h;
}

PyObject* Disown(PyObject* self, PyObject*) {
  // From here on PointerDealloc leaves the native object alone, so something else has to destroy
  // it.
  AsPointer(self)->own = 0;
  Py_RETURN_NONE;
}

PyObject* Acquire(PyObject* self, PyObject*) {
  AsPointer(self)->own = 1;
  Py_RETURN_NONE;
}

// Returns the flag as it was before the call: own(False) on an owning object returns True and
// leaves it not owning. Without an argument nothing changes.
PyObject* Own(PyObject* self, PyObject* args) {
  PyObject* value = nullptr;
  if (!PyArg_UnpackTuple(args, "own", 0, 1, &value)) return nullptr;
  PyObject* old = PyBool_FromLong(AsPointer(self)->own);
  if (value) {
    int truth = PyObject_IsTrue(value);
    if (truth < 0) {
      Py_DECREF(old);
      return nullptr;
    }
    AsPointer(self)->own = truth ? 1 : 0;
  }
  return old;
}

PyObject* Append(PyObject* self, PyObject* next) {
  if (!KxPyIsPointerObject(next)) {
    PyErr_SetString(PyExc_TypeError, "Attempt to append a non SwigPyObject");
    return nullptr;
  }
  // A chain that reached back to itself would make every conversion walk forever.
  PyObject* tail = next;
  for (PyObject* it = next; it; it = AsPointer(it)->next) {
    if (it == self) {
      PyErr_SetString(PyExc_ValueError, "Attempt to append a 'this' object to its own chain");
      return nullptr;
    }
    tail = it;
  }
  Py_INCREF(next);
  // Splices the new chain in right after self: if self leads to B, appending C that leads to D
  // gives self, C, D, B. The tail takes over self's reference to B, so only next needed a new one.
  AsPointer(tail)->next = AsPointer(self)->next;
  AsPointer(self)->next = next;
  Py_RETURN_NONE;
}

PyObject* Next(PyObject* self, PyObject*) {
  PyObject* next = AsPointer(self)->next;
  if (!next) Py_RETURN_NONE;
  Py_INCREF(next);
  return next;
}

PyMethodDef g_methods[] = {
    {"disown", Disown, METH_NOARGS, "releases ownership of the pointer"},
    {"acquire", Acquire, METH_NOARGS, "acquires ownership of the pointer"},
    {"own", Own, METH_VARARGS, "returns/sets ownership of the pointer"},
    {"append", Append, METH_O, "appends another 'this' object"},
    {"next", Next, METH_NOARGS, "returns the next 'this' object"},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot g_slots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(PointerDealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(PointerRepr)},
    {Py_tp_richcompare, reinterpret_cast<void*>(PointerCompare)},
    {Py_tp_hash, reinterpret_cast<void*>(PointerHash)},
    {Py_nb_int, reinterpret_cast<void*>(PointerInt)},
    {Py_tp_methods, g_methods},
    {Py_tp_doc, const_cast<char*>("Swig object holding a C/C++ pointer")},
    {0, nullptr},
};

PyType_Spec g_spec = {"swig_runtime_data5.SwigPyObject", sizeof(KxPyPointerObject), 0,
                      Py_TPFLAGS_DEFAULT, g_slots};

// Each module has its own type object, so a foreign one can only be known by its qualified name
// and module together. Failed lookups are cleared and count as no match.
bool HasRuntimeName(PyTypeObject* type) {
  PyObject* qualname = PyType_GetQualName(type);
  if (!qualname) {
    PyErr_Clear();
    return false;
  }
  bool match = PyUnicode_CompareWithASCIIString(qualname, "SwigPyObject") == 0;
  Py_DECREF(qualname);
  if (!match) return false;
  PyObject* module = PyObject_GetAttrString(reinterpret_cast<PyObject*>(type), "__module__");
  if (!module) {
    PyErr_Clear();
    return false;
  }
  match = PyUnicode_Check(module) &&
          PyUnicode_CompareWithASCIIString(module, "swig_runtime_data5") == 0;
  Py_DECREF(module);
  return match;
}

}  // namespace

// g_pointerType stays null until the first call here; the checks below compare against it without
// creating the type.
PyTypeObject* KxPyPointerType() {
  static std::once_flag once;
  std::call_once(once, [] {
    g_pointerType = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&g_spec));
  });
  return g_pointerType;
}

bool KxPyIsPointerObject(PyObject* obj) {
  PyTypeObject* type = Py_TYPE(obj);
  if (type == g_pointerType || (g_foreignType && type == g_foreignType)) return true;
  if (!HasRuntimeName(type)) return false;
  // Retain the new type, update the global, then release the old one, so the global does not name
  // a freed type while the release runs.
  Py_INCREF(reinterpret_cast<PyObject*>(type));
  PyTypeObject* old = g_foreignType;
  g_foreignType = type;
  Py_XDECREF(reinterpret_cast<PyObject*>(old));
  return true;
}

PyObject* KxPyNewPointerObject(void* ptr, KxPyTypeRecord* type, int own) {
  PyTypeObject* tp = KxPyPointerType();
  if (!tp) return nullptr;
  auto alloc = reinterpret_cast<allocfunc>(PyType_GetSlot(tp, Py_tp_alloc));
  PyObject* obj = alloc(tp, 0);
  if (!obj) return nullptr;
  KxPyPointerObject* p = AsPointer(obj);
  p->ptr = ptr;
  p->ty = type;
  p->own = own;
  p->next = nullptr;
  // Tells KxPyExtendedPointerObject that the owner fields are present, in this module and in
  // others.
  p->mark = kMark;
  p->owner = nullptr;
  p->dependents = 0;
  return obj;
}

KxPyPointerObject* KxPyExtendedPointerObject(PyObject* obj) {
  if (!obj) return nullptr;
  PyTypeObject* type = Py_TYPE(obj);
  bool whole = type == g_pointerType || (g_extendedType && type == g_extendedType);
  if (!whole && KxPyIsPointerObject(obj) && HasWholeLayout(type)) {
    Py_INCREF(reinterpret_cast<PyObject*>(type));
    PyTypeObject* old = g_extendedType;
    g_extendedType = type;
    Py_XDECREF(reinterpret_cast<PyObject*>(old));
    whole = true;
  }
  return whole && AsPointer(obj)->mark == kMark ? AsPointer(obj) : nullptr;
}

// An object is refused as its own owner, since that reference would keep it alive for good. The
// owner can be any Python object, but only one with the extended fields has its dependents
// counted; ReleaseOwner makes the matching decrement.
void KxPySetOwner(PyObject* obj, PyObject* owner) {
  KxPyPointerObject* p = KxPyExtendedPointerObject(obj);
  if (!p || obj == owner) return;
  ReleaseOwner(p);
  if (!owner) return;
  Py_INCREF(owner);
  p->owner = owner;
  if (KxPyPointerObject* o = KxPyExtendedPointerObject(owner)) ++o->dependents;
}

Py_ssize_t KxPyDependents(PyObject* obj) {
  KxPyPointerObject* p = KxPyExtendedPointerObject(obj);
  return p ? p->dependents : 0;
}

KxPyPointerObject* KxPyFindPointerObject(PyObject* obj) {
  // Bounded: a proxy whose "this" leads back to itself must not loop.
  for (int depth = 0; obj && depth < 64; ++depth) {
    if (KxPyIsPointerObject(obj)) return AsPointer(obj);
    PyObject* next = PyObject_GetAttr(obj, KxPyThisName());
    if (!next) {
      PyErr_Clear();
      return nullptr;
    }
    // Borrowed from then on: an object made afresh by each read of "this" cannot be lent out.
    bool held = Py_REFCNT(next) > 1;
    Py_DECREF(next);
    if (!held) return nullptr;
    obj = next;
  }
  return nullptr;
}

// Takes the last of the "|"-separated forms: "A *|B *" gives "B *", and text without a bar comes
// back whole. The result points into the record's own string, so callers must not free it.
const char* KxPyTypeShortName(const KxPyTypeRecord* type) {
  if (!type) return "unknown";
  const char* str = type->str ? type->str : type->name;
  const char* bar = std::strrchr(str, '|');
  return bar ? bar + 1 : str;
}

}  // namespace KxPython
