/*
 * Reads the reference coordinates kept as generic data on a multi-conformer molecule, whatever
 * number type they are stored in, and can store them again as another type. The factory finds the
 * single entry, picks a converter by the entry's type id and checks the count against the
 * molecule's atoms. A converter does not own the coordinates: it points into the entry's array, so
 * it may be used only as long as that entry stays on the molecule. The storing functions replace
 * the entry and so end the use of the converter they were given.
 */
#include "kxb/ref_coords_converter.h"

#include <type_traits>

#include "chem/model/mcmol_base.h"
#include "kxb/rotor_offset_tags.h"
#include "platform/half_float.h"
#include "system/base.h"
#include "system/base_data.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxSystem {

using KxPlatform::KxHalfFloat;

namespace {

// Widening a half goes through float; narrowing to float or half rounds, so storing as double
// afterwards does not bring the lost digits back.
template <typename To, typename From>
To ConvertCoord(From value) {
  if constexpr (std::is_same_v<From, KxHalfFloat> && !std::is_same_v<To, KxHalfFloat>) {
    return static_cast<To>(static_cast<float>(value));  // exact
  } else if constexpr (std::is_same_v<To, KxHalfFloat>) {
    return KxHalfFloat(value);
  } else {
    return static_cast<To>(value);
  }
}

// Null means the entry has another type. Any other problem gives a converter without values, so
// that the factory can tell the two apart.
template <typename T>
KxBaseDataConvertorBase* MakeConverter(KxChem::KxMCMolBase& mol, KxBaseData& entry) {
  auto* array = dynamic_cast<KxBaseDataTPtr<T*>*>(&entry);
  if (!array) return nullptr;
  // Zero atoms must be ruled out before the count is divided by 3 * atoms below.
  const unsigned atoms = mol.GetMaxAtomIdx();
  if (atoms == 0) {
    KxWarning("No atoms found for rotor offset compressed molecule, something is very broken.");
    return new KxBaseDataConverter<T>(mol, nullptr, 0);
  }
  const unsigned count = array->GetSize();
  // Each conformer takes three values per atom index: with a maximum of 10, a count of 60 is two
  // conformers and 50 is refused. The 3ull keeps the product from wrapping in 32 bits.
  if (count == 0 || count % (3ull * atoms) != 0) {
    KxWarning("Incorrect number of reference coordinates (%i), a rotor offset compressed molecule "
              "was probably improperly altered.",
              static_cast<int>(count));
    return new KxBaseDataConverter<T>(mol, nullptr, count);
  }
  const T* values = array->GetValue();
  if (!values) KxWarning("NULL pointer encountered for reference coordinates while");
  return new KxBaseDataConverter<T>(mol, values, count);
}

}  // namespace

// These numbers are also what KxStoreRotorDataAs accepts and KxRotorStorageKind returns.
template <typename T>
unsigned KxBaseDataConverter<T>::GetStorageType() const {
  if constexpr (std::is_same_v<T, float>) return 1;
  if constexpr (std::is_same_v<T, double>) return 2;
  return 4;
}

template <typename T>
unsigned KxBaseDataConverter<T>::NumRefConfs() const {
  const unsigned long long block = 3ull * m_mol->GetMaxAtomIdx();
  return block ? static_cast<unsigned>(m_count / block) : 0;
}

// The caller provides room for 3 * GetMaxAtomIdx() values. With a maximum of 10, k = 1 copies
// values 30 to 59.
template <typename T>
template <typename U>
bool KxBaseDataConverter<T>::RefConf(U* out, unsigned k) const {
  if (!m_values || k >= NumRefConfs()) {
    KxWarning("Attempting to read a reference conformer that doesn't exist");
    return false;
  }
  const size_t block = 3 * size_t(m_mol->GetMaxAtomIdx());
  const T* from = m_values + block * k;
  for (size_t i = 0; i < block; ++i) out[i] = ConvertCoord<U>(from[i]);
  return true;
}

template <typename T>
template <typename U>
bool KxBaseDataConverter<T>::AtomCoords(std::vector<U>& out, const std::vector<unsigned>& atoms) const {
  if (!m_values || m_count == 0) return false;
  const size_t maxAtoms = m_mol->GetMaxAtomIdx();
  // All indices are checked before out is resized, so a bad one leaves out as it was.
  for (unsigned a : atoms)
    if (a >= maxAtoms) return false;
  const size_t refs = NumRefConfs();
  const size_t n = atoms.size();
  // Packed by conformer, then in the order of the atoms list, repeats included. With a maximum of
  // 10, atoms {4, 7} and two conformers, out holds 12 values, and x of atom 7 in the second
  // conformer goes from value 51 to out[9].
  out.resize(3 * n * refs);
  for (size_t r = 0; r < refs; ++r)
    for (size_t j = 0; j < n; ++j)
      for (size_t c = 0; c < 3; ++c)
        out[(r * n + j) * 3 + c] = ConvertCoord<U>(m_values[(r * maxAtoms + atoms[j]) * 3 + c]);
  return true;
}

template <typename T>
template <typename U>
bool KxBaseDataConverter<T>::AllCoords(std::vector<U>& out) const {
  if (!m_values || m_count == 0) return false;
  out.resize(m_count);
  for (size_t i = 0; i < m_count; ++i) out[i] = ConvertCoord<U>(m_values[i]);
  return true;
}

// A further stored type needs a line here, a branch in the factory and its own number in
// GetStorageType.
template class KxBaseDataConverter<float>;
template class KxBaseDataConverter<double>;
template class KxBaseDataConverter<KxHalfFloat>;

KxRefCoordsHolder KxMakeRotorOffsetConverter(KxChem::KxMCMolBase& mol) {
  KxRefCoordsHolder holder;
  KxIter<KxBaseData> it(mol.GetDataIter(KxGetRotorCartTag()));
  if (!it) {
    KxWarning("No reference coordinates for rotor offset compression.");
    return holder;
  }
  KxBaseData* entry = *it;
  ++it;
  // A second entry is refused, not skipped, as nothing here tells which one belongs to the
  // molecule.
  if (it) {
    KxWarning("Multiple sets of reference coordinates for rotor offset compression.");
    return holder;
  }
  KxBaseDataConvertorBase* converter = nullptr;
  const std::uint64_t type = entry->GetType();
  if (type == KxTypeId<float*>()) {
    converter = MakeConverter<float>(mol, *entry);
  } else if (type == KxTypeId<double*>()) {
    converter = MakeConverter<double>(mol, *entry);
  } else if (type == KxTypeId<KxHalfFloat*>()) {
    converter = MakeConverter<KxHalfFloat>(mol, *entry);
  }
  if (!converter) {
    KxWarning("Reference coordinates are the improper type for rotor offset compression.");
    return holder;
  }
  if (converter->IsValid()) {
    holder.converter.reset(converter);
  } else {
    delete converter;
  }
  // Set even when the converter was dropped as invalid, so an entry without a converter means that
  // the type was right but the values cannot be used.
  holder.entry = entry;
  return holder;
}

bool KxIsValidConvertor(const KxRefCoordsHolder& holder) {
  return holder.converter && holder.converter->IsValid();
}

bool KxHasRotorCartData(const KxChem::KxMCMolBase& mol) { return mol.HasData(KxGetRotorCartTag()); }

int KxRotorStorageKind(const KxChem::KxMCMolBase& mol) {
  // Answers 0 before the factory runs, which would warn about the absent data; -1 is for data that
  // is there but unusable.
  if (!KxHasRotorCartData(mol)) return 0;
  // The factory only reads the molecule.
  KxRefCoordsHolder holder = KxMakeRotorOffsetConverter(const_cast<KxChem::KxMCMolBase&>(mol));
  return KxIsValidConvertor(holder) ? static_cast<int>(holder.converter->GetStorageType()) : -1;
}

namespace {

// On failure the molecule is unchanged. On success the given converter points at an array that is
// gone and must not be read again.
template <typename T>
bool StoreAs(KxChem::KxMCMolBase& mol, const KxBaseDataConvertorBase& converter) {
  std::vector<T> values;
  if (!converter.GetRefCoords(values)) return false;
  // The converter reads the entry's array: the copy is taken before the entry goes.
  mol.DeleteData(KxGetRotorCartTag());
  mol.AddData<T>(KxGetRotorCartTag(), values.data(), static_cast<unsigned>(values.size()));
  return true;
}

}  // namespace

bool KxSetRotorCartFloat(KxChem::KxMCMolBase& mol, const KxBaseDataConvertorBase& converter) {
  return StoreAs<float>(mol, converter);
}

bool KxSetRotorCartDouble(KxChem::KxMCMolBase& mol, const KxBaseDataConvertorBase& converter) {
  return StoreAs<double>(mol, converter);
}

bool KxSetRotorCartHalf(KxChem::KxMCMolBase& mol, const KxBaseDataConvertorBase& converter) {
  return StoreAs<KxHalfFloat>(mol, converter);
}

bool KxStoreRotorDataAs(KxChem::KxMCMolBase& mol, int storageKind) {
  KxRefCoordsHolder holder = KxMakeRotorOffsetConverter(mol);
  if (!KxIsValidConvertor(holder)) return false;
  // 3 is treated like 2, and any number other than 2, 3 and 4 falls through to float.
  if (storageKind == 2 || storageKind == 3) return KxSetRotorCartDouble(mol, *holder.converter);
  if (storageKind == 4) return KxSetRotorCartHalf(mol, *holder.converter);
  return KxSetRotorCartFloat(mol, *holder.converter);
}

}  // namespace KxSystem
