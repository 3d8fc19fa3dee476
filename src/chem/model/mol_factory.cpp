/*
 * Turns a numeric type id into a new molecule, empty or copied from a source. Two tables, one for
 * graph molecules and one for multi-conformer molecules, map an id to a pair of plain functions;
 * each table is filled with its built-in types on first use and takes further registrations later.
 * A create call looks its id up and, if it is missing, warns and falls back to type 1, so type 1
 * must stay in both tables. Query molecules have a single kind and use no table. The built-in
 * functions allocate with new, and the caller owns the result.
 */
#include "chem/model/mol_factory.h"

#include <map>
#include <mutex>

#include "chem/model/default_mol.h"
#include "chem/model/mcmol_tmplt.h"
#include "chem/model/query_mol.h"
#include "system/error_handler.h"

namespace KxChem {
namespace {

template <class Make, class CopyMake>
struct Entry {
  Make make = nullptr;
  CopyMake copy = nullptr;
};

// Function-local tables, so registrations from other files' static initialisers cannot run
// before the table exists.
template <class Make, class CopyMake>
class Registry {
 public:
  bool Add(unsigned type, Make make, CopyMake copy) {
    // Both functions are needed because the create calls invoke them without a null check. A
    // refused pair leaves an earlier entry for the type as it was.
    if (!make || !copy) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    table_[type] = {make, copy};
    return true;
  }
  // Copies the entry out under the lock, so the maker itself runs unlocked and may call the
  // factory or register types without deadlock. On a miss, out keeps its old value.
  bool Find(unsigned type, Entry<Make, CopyMake>& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = table_.find(type);
    if (it == table_.end()) return false;
    out = it->second;
    return true;
  }

 private:
  std::mutex mutex_;
  std::map<unsigned, Entry<Make, CopyMake>> table_;
};

using MolRegistry = Registry<KxMolMaker, KxMolCopyMaker>;
using MCMolRegistry = Registry<KxMCMolMaker, KxMCMolCopyMaker>;

template <class T>
void AddMCMol(MCMolRegistry& r, unsigned type) {
  // Lambdas without captures convert to the plain function pointers the table stores; a capturing
  // one would not compile here.
  r.Add(
      type, []() -> KxMCMolBase* { return new KxMCMolOf<T>(); },
      [](const KxMolBase& src) -> KxMCMolBase* { return new KxMCMolOf<T>(src); });
}

MolRegistry& Mols() {
  // Runs once even if threads race for it, and the table is never deleted, so it can still be used
  // from destructors at program exit.
  static MolRegistry* registry = [] {
    auto* r = new MolRegistry;
    r->Add(
        1, []() -> KxMolBase* { return new KxDefaultMol(); },
        [](const KxMolBase& src) -> KxMolBase* { return new KxDefaultMol(src); });
    return r;
  }();
  return *registry;
}

MCMolRegistry& MCMols() {
  static MCMolRegistry* registry = [] {
    auto* r = new MCMolRegistry;
    AddMCMol<float>(*r, 1);
    AddMCMol<double>(*r, 2);
    AddMCMol<long double>(*r, 3);
    AddMCMol<KxHalfFloat>(*r, 4);
    return r;
  }();
  return *registry;
}

}  // namespace

bool KxRegisterMolType(unsigned type, KxMolMaker make, KxMolCopyMaker copy) {
  return Mols().Add(type, make, copy);
}

bool KxRegisterMCMolType(unsigned type, KxMCMolMaker make, KxMCMolCopyMaker copy) {
  return MCMols().Add(type, make, copy);
}

KxMolBase* KxCreateMol(unsigned type) {
  Entry<KxMolMaker, KxMolCopyMaker> e;
  if (!Mols().Find(type, e)) {
    KxSystem::KxWarning("nonexistent KxMolBase type requested");
    Mols().Find(1, e);
  }
  return e.make();
}

KxMolBase* KxCreateMol(const KxMolBase& src, unsigned type) {
  Entry<KxMolMaker, KxMolCopyMaker> e;
  if (!Mols().Find(type, e)) {
    KxSystem::KxWarning("nonexistent KxMolBase type requested");
    Mols().Find(1, e);
  }
  return e.copy(src);
}

KxMCMolBase* KxCreateMCMol(unsigned type) {
  Entry<KxMCMolMaker, KxMCMolCopyMaker> e;
  if (!MCMols().Find(type, e)) {
    KxSystem::KxWarning("nonexistent KxMCMolBase type requested");
    MCMols().Find(1, e);
  }
  return e.make();
}

KxMCMolBase* KxCreateMCMol(const KxMolBase& src, unsigned type) {
  Entry<KxMCMolMaker, KxMCMolCopyMaker> e;
  if (!MCMols().Find(type, e)) {
    KxSystem::KxWarning("nonexistent KxMCMolBase type requested");
    MCMols().Find(1, e);
    // No copy on this path, whereas KxCreateMol falls back to type 1 and still copies the source.
    return e.make();
  }
  return e.copy(src);
}

KxQMolBase* KxCreateQMol(unsigned type) {
  // The type decides just whether a warning appears; the class built is the same either way.
  if (type != 1) KxSystem::KxWarning("nonexistent KxQMolBase type requested");
  return new KxDefaultQMol();
}

KxQMolBase* KxCreateQMol(const KxMolBase& src, unsigned type) {
  if (type != 1) KxSystem::KxWarning("nonexistent KxQMolBase type requested");
  return new KxDefaultQMol(src);
}

}  // namespace KxChem
