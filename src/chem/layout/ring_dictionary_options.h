// The options of a 2D ring dictionary creator: four switches kept in a fixed order, stored in
// the ring dictionary, as generic data and in one KXB record.
#pragma once

#include <array>
#include <memory>

#include "system/type_id.h"

namespace KxChem {

class Kx2DRingDictionaryCreatorOptions {
  KX_TYPE_TEXT(Kx2DRingDictionaryCreatorOptions, "KxChem::Kx2DRingDictionaryCreatorOptions");

 public:
  static constexpr unsigned Count = 4;

  // Option 1 off, options 2 to 4 on.
  Kx2DRingDictionaryCreatorOptions();
  Kx2DRingDictionaryCreatorOptions(const Kx2DRingDictionaryCreatorOptions& other);
  Kx2DRingDictionaryCreatorOptions& operator=(const Kx2DRingDictionaryCreatorOptions& other);
  ~Kx2DRingDictionaryCreatorOptions();

  // Option k, 0-based in record order; k beyond the last is off and cannot be set.
  bool Get(unsigned k) const;
  void Set(unsigned k, bool on);

  // 1: report every ring system as it is added.
  bool GetVerbose() const { return Get(0); }
  void SetVerbose(bool on) { Set(0, on); }
  // 2: store each molecule with its atoms in the canonical order of its key skeleton.
  bool GetCanonicalOrder() const { return Get(1); }
  void SetCanonicalOrder(bool on) { Set(1, on); }
  // 3: keep the first molecule of a key and skip later ones.
  bool GetSkipDuplicates() const { return Get(2); }
  void SetSkipDuplicates(bool on) { Set(2, on); }
  // 4: scale stored coordinates to bonds of length 1.0.
  bool GetNormalizeBonds() const { return Get(3); }
  void SetNormalizeBonds(bool on) { Set(3, on); }

  bool operator==(const Kx2DRingDictionaryCreatorOptions& other) const;
  bool operator!=(const Kx2DRingDictionaryCreatorOptions& other) const { return !(*this == other); }

 private:
  std::unique_ptr<std::array<bool, Count>> m_options;
};

}  // namespace KxChem
