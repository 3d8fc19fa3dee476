/*
 * Holds the fixed description of a screen kind and packs dotted version text into the 16-bit form
 * that description stores.
 */
#include "chem/search/screen_type.h"

#include <vector>

#include "system/string_parse.h"
#include "system/string_split.h"

namespace KxChem {

KxSubSearchScreenType::KxSubSearchScreenType(int32_t typeId, uint32_t bitCount, const std::string& name,
                                             uint16_t version)
    : m_data(new Data{typeId, bitCount, name, version}) {}

KxSubSearchScreenType::~KxSubSearchScreenType() = default;

bool KxIsMoleculeScreenType(int typeId) { return typeId == 1; }
bool KxIsMDLScreenType(int typeId) { return typeId == 2; }
bool KxIsSMARTSScreenType(int typeId) { return typeId == 3; }

uint16_t KxParseScreenVersion(const std::string& text) {
  std::vector<std::string> fields;
  KxSystem::KxTokenize(text, fields, ".", true);
  unsigned parts[3] = {0, 0, 0};
  for (size_t i = 0; i < 3 && i < fields.size(); ++i)
    if (!KxSystem::KxStringToUInt(fields[i], parts[i], 10)) parts[i] = 0;
  // Versions stay distinct and ordered only while major and patch are below 16 and minor below
  // 256: "0.0.16" and "0.1.0" both give 16.
  return static_cast<uint16_t>((parts[0] * 256u + parts[1]) * 16u + parts[2]);
}

}  // namespace KxChem
