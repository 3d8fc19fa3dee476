// The reference conformers of a rotor offset compressed molecule, read in any coordinate
// precision from the molecule's one "KxMCMolRotorCart" entry (an owned float, double or
// KxHalfFloat array). Reference conformer k is the values [3Mk, 3M(k + 1)), M being the
// molecule's GetMaxAtomIdx() at each call, x, y, z per atom index.
#pragma once

#include <memory>
#include <vector>

namespace KxPlatform {
class KxHalfFloat;
}

namespace KxChem {
class KxMCMolBase;
}

namespace KxSystem {

class KxBaseData;

// Conversions: float to double and half to float or double are exact, double to float
// narrows, float or double to half round as KxHalfFloat does.
class KxBaseDataConvertorBase {
 public:
  virtual bool IsValid() const = 0;
  // Copies reference conformer k (3M values) into out; for k at or beyond NumRefConfs() warns
  // "Attempting to read a reference conformer that doesn't exist", leaves out alone and fails.
  virtual bool GetRefConf(double* out, unsigned k) const = 0;
  virtual bool GetRefConf(float* out, unsigned k) const = 0;
  virtual bool GetRefConf(KxPlatform::KxHalfFloat* out, unsigned k) const = 0;
  // out[(r n + j) 3 + c] = coordinate c of atoms[j] in reference conformer r, for all R
  // references; false (out untouched) without values or for an atom index at or beyond M.
  virtual bool GetRefAtomCoords(std::vector<double>& out, const std::vector<unsigned>& atoms) const = 0;
  virtual bool GetRefAtomCoords(std::vector<float>& out, const std::vector<unsigned>& atoms) const = 0;
  virtual bool GetRefAtomCoords(std::vector<KxPlatform::KxHalfFloat>& out,
                                const std::vector<unsigned>& atoms) const = 0;
  // Every value; false without values.
  virtual bool GetRefCoords(std::vector<double>& out) const = 0;
  virtual bool GetRefCoords(std::vector<float>& out) const = 0;
  virtual bool GetRefCoords(std::vector<KxPlatform::KxHalfFloat>& out) const = 0;
  // 1 float, 2 double, 4 half float.
  virtual unsigned GetStorageType() const = 0;
  // count / 3M; 0 while the molecule has no atom index.
  virtual unsigned NumRefConfs() const = 0;
  virtual ~KxBaseDataConvertorBase() = default;
};

// Borrows the molecule and the entry's array: usable only while the entry stays unchanged.
template <typename T>
class KxBaseDataConverter : public KxBaseDataConvertorBase {
 public:
  KxBaseDataConverter(const KxChem::KxMCMolBase& mol, const T* values, unsigned count)
      : m_mol(&mol), m_values(values), m_count(count) {}

  bool IsValid() const override { return m_values != nullptr; }
  bool GetRefConf(double* out, unsigned k) const override { return RefConf(out, k); }
  bool GetRefConf(float* out, unsigned k) const override { return RefConf(out, k); }
  bool GetRefConf(KxPlatform::KxHalfFloat* out, unsigned k) const override { return RefConf(out, k); }
  bool GetRefAtomCoords(std::vector<double>& out, const std::vector<unsigned>& atoms) const override {
    return AtomCoords(out, atoms);
  }
  bool GetRefAtomCoords(std::vector<float>& out, const std::vector<unsigned>& atoms) const override {
    return AtomCoords(out, atoms);
  }
  bool GetRefAtomCoords(std::vector<KxPlatform::KxHalfFloat>& out,
                        const std::vector<unsigned>& atoms) const override {
    return AtomCoords(out, atoms);
  }
  bool GetRefCoords(std::vector<double>& out) const override { return AllCoords(out); }
  bool GetRefCoords(std::vector<float>& out) const override { return AllCoords(out); }
  bool GetRefCoords(std::vector<KxPlatform::KxHalfFloat>& out) const override { return AllCoords(out); }
  unsigned GetStorageType() const override;
  unsigned NumRefConfs() const override;

 private:
  template <typename U>
  bool RefConf(U* out, unsigned k) const;
  template <typename U>
  bool AtomCoords(std::vector<U>& out, const std::vector<unsigned>& atoms) const;
  template <typename U>
  bool AllCoords(std::vector<U>& out) const;

  const KxChem::KxMCMolBase* m_mol;
  const T* m_values;
  unsigned m_count;
};

// What KxMakeRotorOffsetConverter gives: the converter (null when none could be made) and the
// "KxMCMolRotorCart" entry it reads (null unless exactly one was found).
struct KxRefCoordsHolder {
  std::unique_ptr<KxBaseDataConvertorBase> converter;
  KxBaseData* entry = nullptr;
};

// A converter over mol's reference conformers, or none after one of the warnings "No
// reference coordinates for rotor offset compression.", "Multiple sets of reference
// coordinates for rotor offset compression.", "Reference coordinates are the improper type
// for rotor offset compression.", "No atoms found for rotor offset compressed molecule,
// something is very broken.", "Incorrect number of reference coordinates (%i), a rotor offset
// compressed molecule was probably improperly altered." (a count that is 0 or not a multiple
// of 3M), "NULL pointer encountered for reference coordinates while".
KxRefCoordsHolder KxMakeRotorOffsetConverter(KxChem::KxMCMolBase& mol);

// True when holder owns a converter and it is valid.
bool KxIsValidConvertor(const KxRefCoordsHolder& holder);

// True when mol carries any "KxMCMolRotorCart" entry.
bool KxHasRotorCartData(const KxChem::KxMCMolBase& mol);

// For writing rotor offset data in the conformers' precision: 0 without reference
// coordinates, -1 when no valid converter can be made over them (its warning given), else the
// converter's storage type (1 float, 2 double, 4 half float).
int KxRotorStorageKind(const KxChem::KxMCMolBase& mol);

// Replace the "KxMCMolRotorCart" entry by the converter's reference coordinates as floats,
// doubles or half floats; false, changing nothing, when the converter gives none. The converter
// may read the entry being replaced.
bool KxSetRotorCartFloat(KxChem::KxMCMolBase& mol, const KxBaseDataConvertorBase& converter);
bool KxSetRotorCartDouble(KxChem::KxMCMolBase& mol, const KxBaseDataConvertorBase& converter);
bool KxSetRotorCartHalf(KxChem::KxMCMolBase& mol, const KxBaseDataConvertorBase& converter);
// Replaces the "KxMCMolRotorCart" entry by the same reference coordinates as doubles (storage
// kinds 2 and 3), half floats (4) or floats (any other); false, changing nothing, without a
// valid converter.
bool KxStoreRotorDataAs(KxChem::KxMCMolBase& mol, int storageKind);

}  // namespace KxSystem
