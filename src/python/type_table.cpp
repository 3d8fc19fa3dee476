// Joining the type table shared by every module of the package, and lookups by name.
#include <cstring>

#include "python/wrapper_runtime.h"

namespace KxPython {

namespace {

constexpr const char* kCapsuleName = "swig_runtime_data5.type_pointer_capsule";

KxPyTypeTable* g_table = nullptr;  // this module's table once joined
bool g_resolved = false;
PyObject* g_lookupCache = nullptr;  // name -> capsule of the record

// Bisection over a table's records, which stand in name order.
KxPyTypeRecord* FindInTable(const KxPyTypeTable* table, const char* name) {
  size_t lo = 0, hi = table->size;
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    int cmp = std::strcmp(name, table->types[mid]->name);
    if (cmp == 0) return table->types[mid];
    if (cmp < 0)
      hi = mid;
    else
      lo = mid + 1;
  }
  return nullptr;
}

KxPyTypeRecord* FindInOtherTables(const KxPyTypeTable* table, const char* name) {
  for (const KxPyTypeTable* t = table->next; t && t != table; t = t->next)
    if (KxPyTypeRecord* found = FindInTable(t, name)) return found;
  return nullptr;
}

// Whether one of the "|"-separated printable forms of the record is `name`.
bool HasPrintableForm(const KxPyTypeRecord* type, const char* name) {
  if (!type->str) return false;
  size_t len = std::strlen(name);
  for (const char* p = type->str;;) {
    const char* bar = std::strchr(p, '|');
    size_t n = bar ? size_t(bar - p) : std::strlen(p);
    if (n == len && std::strncmp(p, name, n) == 0) return true;
    if (!bar) return false;
    p = bar + 1;
  }
}

bool HasCast(const KxPyTypeRecord* type, const char* name) {
  for (const KxPyCast* c = type->cast; c; c = c->next)
    if (std::strcmp(c->type->name, name) == 0) return true;
  return false;
}

void AddCast(KxPyTypeRecord* type, KxPyCast* cast) {
  cast->prev = nullptr;
  cast->next = type->cast;
  if (type->cast) type->cast->prev = cast;
  type->cast = cast;
}

// Records and conversion lists in use: the ring's record of each name where one exists.
void Resolve(KxPyTypeTable* table) {
  for (size_t i = 0; i < table->size; ++i) {
    KxPyTypeRecord* own = table->typeInitial[i];
    KxPyTypeRecord* shared = FindInOtherTables(table, own->name);
    if (shared && own->clientdata && !shared->clientdata) shared->clientdata = own->clientdata;
    table->types[i] = shared ? shared : own;
  }
  for (size_t i = 0; i < table->size; ++i) {
    if (!table->castInitial || !table->castInitial[i]) continue;
    for (KxPyCast* c = table->castInitial[i]; c->type; ++c) {
      KxPyTypeRecord* source = FindInTable(table, c->type->name);
      if (source) c->type = source;
      if (!HasCast(table->types[i], c->type->name)) AddCast(table->types[i], c);
    }
  }
}

// Class records stay for the life of the process: pointer objects released during shutdown,
// after the capsule, still find their destroy functions.
void CapsuleDestructor(PyObject*) {}

}  // namespace

void KxPyJoinTypeTable(KxPyTypeTable* table) {
  if (!g_table) {
    for (size_t i = 0; i < table->size; ++i) table->types[i] = table->typeInitial[i];
    g_table = table;
  }
  auto* head = static_cast<KxPyTypeTable*>(PyCapsule_Import(kCapsuleName, 0));
  if (head) {
    bool inRing = false;
    KxPyTypeTable* t = head;
    do {
      if (t == table) inRing = true;
      t = t->next;
    } while (t && t != head && !inRing);
    if (!inRing) {
      table->next = head->next;
      head->next = table;
    }
  } else {
    PyErr_Clear();
    table->next = table;
    PyObject* made = PyCapsule_New(table, kCapsuleName, CapsuleDestructor);
    PyObject* runtime = KxPyRuntimeModule();
    if (made && (!runtime || PyModule_AddObject(runtime, "type_pointer_capsule", made) < 0)) {
      PyErr_Clear();
      Py_DECREF(made);
    } else if (!made) {
      PyErr_Clear();
    }
  }
  if (!g_resolved) {
    g_resolved = true;
    Resolve(table);
  }
}

KxPyTypeRecord* KxPyTypeQuery(const char* name) {
  if (!g_table || !name) return nullptr;
  if (!g_lookupCache) g_lookupCache = PyDict_New();
  if (g_lookupCache) {
    if (PyObject* hit = PyDict_GetItemString(g_lookupCache, name))
      return static_cast<KxPyTypeRecord*>(PyCapsule_GetPointer(hit, nullptr));
  }
  KxPyTypeRecord* found = nullptr;
  const KxPyTypeTable* t = g_table;
  do {
    found = FindInTable(t, name);
    t = t->next;
  } while (!found && t && t != g_table);
  for (t = g_table; !found && t;) {
    for (size_t i = 0; i < t->size && !found; ++i)
      if (HasPrintableForm(t->types[i], name)) found = t->types[i];
    t = t->next;
    if (t == g_table) break;
  }
  if (found && g_lookupCache) {
    if (PyObject* capsule = PyCapsule_New(found, nullptr, nullptr)) {
      if (PyDict_SetItemString(g_lookupCache, name, capsule) < 0) PyErr_Clear();
      Py_DECREF(capsule);
    } else {
      PyErr_Clear();
    }
  }
  return found;
}

}  // namespace KxPython
