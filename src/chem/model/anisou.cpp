/*
 * Keeps an atom's six anisotropic factors as one int array in the atom's tagged data. The setter
 * and both getters share one lookup that checks type and length, so a malformed entry reads as six
 * zeros, just like an absent one.
 */
#include "chem/model/anisou.h"

#include <algorithm>

namespace KxChem {

namespace {

// The six stored factors, or null when absent; a tag-67 entry of another type is warned about.
int* StoredFactors(const KxAtomBase& atom) {
  KxSystem::KxBaseData* entry = atom.FindEntry(KxTagAnisou);
  if (!entry) return nullptr;
  int** array = KxSystem::KxDataValue<int*>(entry, false);
  if (!array) {
    KxSystem::KxWarnDataTypeMismatch();
    return nullptr;
  }
  return entry->GetSize() >= 6 ? *array : nullptr;
}

}  // namespace

bool KxSetAnisou(KxAtomBase& atom, int u11, int u22, int u33, int u12, int u13, int u23) {
  const int u[6] = {u11, u22, u33, u12, u13, u23};
  if (atom.HasData(KxTagAnisou)) {
    if (int* stored = StoredFactors(atom)) {
      std::copy(u, u + 6, stored);
      return true;
    }
    // The lookup gives null for two reasons, told apart here: an entry of another type is left
    // alone and the call fails, while an int array of fewer than six is dropped and written anew.
    if (!KxSystem::KxDataValue<int*>(atom.FindEntry(KxTagAnisou), false)) return false;
    atom.DeleteData(KxTagAnisou);  // a short array is replaced
  }
  atom.AddData<int>(KxTagAnisou, u, 6);
  return true;
}

bool KxGetAnisou(const KxAtomBase& atom, int& u11, int& u22, int& u33, int& u12, int& u13, int& u23) {
  KxAnisou u{};
  const int* stored = StoredFactors(atom);
  if (stored) std::copy(stored, stored + 6, u.begin());
  u11 = u[0];
  u22 = u[1];
  u33 = u[2];
  u12 = u[3];
  u13 = u[4];
  u23 = u[5];
  return stored != nullptr;
}

KxAnisou KxGetAnisou(const KxAtomBase& atom) {
  KxAnisou u{};
  if (const int* stored = StoredFactors(atom)) std::copy(stored, stored + 6, u.begin());
  return u;
}

}  // namespace KxChem
