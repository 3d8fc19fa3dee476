// Integer narrowing with a range check, and the texts that tell a value did not fit:
// «(int)200 is greater than the maximum (signed char)127».
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

namespace KxSystem {

// The name the range texts give an integer type: a fixed table, the same on every platform.
template <class T>
struct KxIntegerTypeName;
template <>
struct KxIntegerTypeName<char> { static constexpr const char* text = "char"; };
template <>
struct KxIntegerTypeName<signed char> { static constexpr const char* text = "signed char"; };
template <>
struct KxIntegerTypeName<unsigned char> { static constexpr const char* text = "unsigned char"; };
template <>
struct KxIntegerTypeName<short> { static constexpr const char* text = "short"; };
template <>
struct KxIntegerTypeName<unsigned short> { static constexpr const char* text = "unsigned short"; };
template <>
struct KxIntegerTypeName<int> { static constexpr const char* text = "int"; };
template <>
struct KxIntegerTypeName<unsigned int> { static constexpr const char* text = "unsigned int"; };
template <>
struct KxIntegerTypeName<long long> { static constexpr const char* text = "__int64"; };
template <>
struct KxIntegerTypeName<unsigned long> { static constexpr const char* text = "unsigned __int64"; };
template <>
struct KxIntegerTypeName<unsigned long long> { static constexpr const char* text = "unsigned __int64"; };

// "(" value type ")" value, the relation, "(" limit type ")" limit.
std::string KxRangeText(const char* valueType, const std::string& value, const char* relation,
                        const char* limitType, const std::string& limit);

template <class Limit, class Value>
std::string KxValueAboveMaximumText(Limit limit, Value value) {
  return KxRangeText(KxIntegerTypeName<Value>::text, std::to_string(value), " is greater than the maximum ",
                     KxIntegerTypeName<Limit>::text, std::to_string(limit));
}

// Replaces text with the message that value is above the maximum of the target type, each
// named from the table: KxMaximumExceededText(text, char(127), 200) gives
// «(int)200 is greater than the maximum (char)127».
template <class Target, class Value>
void KxMaximumExceededText(std::string& text, Target maximum, Value value) {
  text = KxValueAboveMaximumText(maximum, value);
}

template <class Limit, class Value>
std::string KxValueBelowMinimumText(Limit limit, Value value) {
  return KxRangeText(KxIntegerTypeName<Value>::text, std::to_string(value), " is less than the minimum ",
                     KxIntegerTypeName<Limit>::text, std::to_string(limit));
}

// The texts of a value that does not fit a signed 8-bit field, the limit printed as such a value:
// KxMaximumExceededText(127, 300) gives «(int)300 is greater than the maximum (char)127»,
// KxMinimumExceededText(128, -129) «(int)-129 is less than the minimum (char)-128».
std::string KxMaximumExceededText(int maximum, int value);
std::string KxMinimumExceededText(int minimum, int value);

// True for -128 to 127; otherwise false with error set to the text above or below.
bool KxCheckInt8Range(int value, std::string& error);

// Stores value in out when To can hold it and answers true; otherwise out is unchanged, the
// answer false and, when asked for, why is the range text.
template <class To, class From>
bool KxNarrowChecked(From value, To& out, std::string* why = nullptr) {
  static_assert(std::is_integral_v<To> && std::is_integral_v<From>, "integers only");
  constexpr To lowest = std::numeric_limits<To>::min();
  constexpr To highest = std::numeric_limits<To>::max();
  if constexpr (std::is_signed_v<From>) {
    if (value < 0 && static_cast<std::intmax_t>(value) < static_cast<std::intmax_t>(lowest)) {
      if (why) *why = KxValueBelowMinimumText(lowest, value);
      return false;
    }
  }
  if (value > 0 && static_cast<std::uintmax_t>(value) > static_cast<std::uintmax_t>(highest)) {
    if (why) *why = KxValueAboveMaximumText(highest, value);
    return false;
  }
  out = static_cast<To>(value);
  return true;
}

}  // namespace KxSystem
