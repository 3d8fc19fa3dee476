// Type records, conversions and module tables of the wrapper runtime shared by the Python modules.
#pragma once

#include <cstddef>

#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace KxPython {

struct KxPyTypeRecord;

// Turns a pointer of the source record's type into one of the record that lists the entry.
using KxPyConverter = void* (*)(void* ptr, int* newMemory);

// One entry of a record's conversion list: pointers of `type` are accepted, through `convert`
// when it is set, else unchanged. Entries form a doubly linked list per record.
struct KxPyCast {
  KxPyTypeRecord* type;
  KxPyConverter convert;
  KxPyCast* next;
  KxPyCast* prev;
};

// The Python class registered for a record, how to make its instances without running the
// constructor, and the class's __swig_destroy__.
struct KxPyClassData {
  PyObject* klass;
  PyObject* newMethod;  // the class's __new__ when the class is not a type, else null
  PyObject* destroy;
};

// A pointer type by name, with its printable form ("alias|alias|name") and its conversions.
// Records with one name are shared by every module of the package once the tables are joined.
struct KxPyTypeRecord {
  const char* name;
  const char* str;
  void* dcast;  // unused, kept for the record layout
  KxPyCast* cast;
  KxPyClassData* clientdata;
  int owndata;
};

// One module's table of records, linked with every other joined module in a ring. The ring's
// first table is held by the "swig_runtime_data5.type_pointer_capsule" capsule.
struct KxPyTypeTable {
  KxPyTypeRecord** types;  // the records in use, by name order; shared records after joining
  size_t size;
  KxPyTypeTable* next;
  KxPyTypeRecord** typeInitial;  // the module's own records
  KxPyCast** castInitial;        // per record, the module's conversion entries (null-terminated)
  void* clientdata;
};

// The short form of a record for messages: the text after the last "|" of its printable form.
const char* KxPyTypeShortName(const KxPyTypeRecord* type);

}  // namespace KxPython
