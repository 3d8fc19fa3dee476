// 64-bit type ids: the FNV-1a hash of a type-name text, shared by generic data and class ids.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace KxPlatform {
class KxHalfFloat;
}

namespace KxSystem {

constexpr std::uint64_t KxFnv1aOffset = 0xcbf29ce484222325ULL;
constexpr std::uint64_t KxFnv1aPrime = 0x100000001b3ULL;

// Continues a running hash over text, so composite names can be hashed piece by piece.
constexpr std::uint64_t KxFnv1a64(const char* text, std::uint64_t hash = KxFnv1aOffset) {
  for (; *text; ++text) {
    hash ^= static_cast<unsigned char>(*text);
    hash *= KxFnv1aPrime;
  }
  return hash;
}

// KxTypeSpelling<T>::Hash(h) feeds the text that names T into the running hash h. Classes of
// the toolkit carry their text in-class (KX_TYPE_TEXT, or KX_CLASS_IDENTITY for KxBase
// classes); other types get a specialisation here or through KX_DECLARE_TYPE_NAME.
template <class T, class = void>
struct KxTypeSpelling {
  static_assert(sizeof(T) == 0, "no type-name text for this type: declare one with KX_DECLARE_TYPE_NAME");
};

template <class T>
struct KxTypeSpelling<T, std::void_t<decltype(T::KxTypeText)>> {
  // A class that inherits its base's text without declaring its own would share the base's id.
  static_assert(std::is_same_v<typename T::KxSelf, T>, "class inherits its base's type-name text");
  static constexpr std::uint64_t Hash(std::uint64_t h) { return KxFnv1a64(T::KxTypeText, h); }
};

#define KX_TYPE_SPELLING(Type, Text)                                                       \
  template <>                                                                              \
  struct KxTypeSpelling<Type, void> {                                                      \
    static constexpr std::uint64_t Hash(std::uint64_t h) { return KxFnv1a64(Text, h); }   \
  }

KX_TYPE_SPELLING(int, "int");
KX_TYPE_SPELLING(unsigned int, "unsigned int");
KX_TYPE_SPELLING(bool, "bool");
KX_TYPE_SPELLING(char, "char");
KX_TYPE_SPELLING(unsigned char, "unsigned char");
KX_TYPE_SPELLING(short, "short");
KX_TYPE_SPELLING(unsigned short, "unsigned short");
KX_TYPE_SPELLING(float, "float");
KX_TYPE_SPELLING(double, "double");
KX_TYPE_SPELLING(std::uint64_t, "unsigned __int64");
KX_TYPE_SPELLING(std::string, "class std::string");
KX_TYPE_SPELLING(KxPlatform::KxHalfFloat, "class KxPlatform::KxHalfFloat");

template <class T>
struct KxTypeSpelling<T*, void> {
  static constexpr std::uint64_t Hash(std::uint64_t h) {
    return KxFnv1a64("*", KxTypeSpelling<std::remove_cv_t<T>>::Hash(h));
  }
};

// Spelled with the allocator argument, as the compiler names the class: a vector of doubles is
// "class std::vector<double,class std::allocator<double> >".
template <class T>
struct KxTypeSpelling<std::vector<T>, void> {
  static constexpr std::uint64_t Hash(std::uint64_t h) {
    return KxFnv1a64(
        "> >", KxTypeSpelling<T>::Hash(KxFnv1a64(
                   ",class std::allocator<", KxTypeSpelling<T>::Hash(KxFnv1a64("class std::vector<", h)))));
  }
};

template <class A, class B>
struct KxTypeSpelling<std::pair<A, B>, void> {
  static constexpr std::uint64_t Hash(std::uint64_t h) {
    return KxFnv1a64(
        ">", KxTypeSpelling<B>::Hash(KxFnv1a64(",", KxTypeSpelling<A>::Hash(KxFnv1a64("class std::pair<", h)))));
  }
};

// The name a type id is made from: the spelling, except that a plain unsigned int is named
// "int", so that a value stored as either reads back as the other.
template <class T>
struct KxTypeName : KxTypeSpelling<T> {};
template <>
struct KxTypeName<unsigned int> : KxTypeSpelling<int> {};

template <class T>
constexpr std::uint64_t KxTypeId() {
  return KxTypeName<T>::Hash(KxFnv1aOffset);
}

}  // namespace KxSystem

// In-class type-name text: "class " and the fully qualified name, e.g. "KxChem::KxResidue".
#define KX_TYPE_TEXT(Self, QualifiedName) \
 public:                                  \
  using KxSelf = Self;                    \
  static constexpr const char* KxTypeText = "class " QualifiedName

// Names a type that cannot carry KxTypeText itself; use at global scope.
#define KX_DECLARE_TYPE_NAME(Type, Text) \
  namespace KxSystem {                   \
  KX_TYPE_SPELLING(Type, Text);          \
  }
