// KxSubSearchScreenType: what a screen of one kind is (its id, length, name and format version),
// and the tests and version packing that readers of stored screens use.
//
// A type is created and owned by the screen creator that defines it and lives as long as that
// creator; screens and the screen-type registry only point at it. It never changes after
// construction, so any thread may read it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace KxChem {

class KxSubSearchScreenType {
 public:
  struct Data {
    int32_t typeId;
    uint32_t bitCount;
    std::string name;
    uint16_t version;
  };

  KxSubSearchScreenType(int32_t typeId, uint32_t bitCount, const std::string& name, uint16_t version);
  KxSubSearchScreenType(const KxSubSearchScreenType&) = delete;
  KxSubSearchScreenType& operator=(const KxSubSearchScreenType&) = delete;
  ~KxSubSearchScreenType();

  int32_t GetTypeID() const { return m_data->typeId; }
  // The length of every screen of this type.
  uint32_t GetBitCount() const { return m_data->bitCount; }
  std::string GetName() const { return m_data->name; }
  uint16_t GetVersion() const { return m_data->version; }

 private:
  std::unique_ptr<Data> m_data;
};

// The three registered types: 1 Molecule, 2 MDL, 3 SMARTS screens.
bool KxIsMoleculeScreenType(int typeId);
bool KxIsMDLScreenType(int typeId);
bool KxIsSMARTSScreenType(int typeId);

// "major.minor.patch" packed as major * 4096 + minor * 16 + patch in 16 bits (so it wraps):
// empty fields between dots are skipped, a field that is no unsigned number and a missing
// field count 0. "0.9.0" is 144.
uint16_t KxParseScreenVersion(const std::string& text);

}  // namespace KxChem
