// The type texts of the grid class templates, written out per element type.
#pragma once

namespace KxSystem {

// Each instance names itself as the compiler of the stored files spelt it, so its class id
// is the hash of this text and not of anything the local compiler makes up.
template <class T>
struct KxGridClassTexts;

template <>
struct KxGridClassTexts<float> {
  static constexpr const char* kFixedGrid = "class KxSystem::KxFixedGrid<float>";
  static constexpr const char* kGrid = "class KxSystem::KxGrid<float>";
  static constexpr const char* kFixedMultiGrid = "class KxSystem::KxFixedMultiGrid<float>";
  static constexpr const char* kMultiGrid = "class KxSystem::KxMultiGrid<float>";
};

template <>
struct KxGridClassTexts<int> {
  static constexpr const char* kFixedGrid = "class KxSystem::KxFixedGrid<int>";
  static constexpr const char* kGrid = "class KxSystem::KxGrid<int>";
  static constexpr const char* kFixedMultiGrid = "class KxSystem::KxFixedMultiGrid<int>";
  static constexpr const char* kMultiGrid = "class KxSystem::KxMultiGrid<int>";
};

}  // namespace KxSystem
