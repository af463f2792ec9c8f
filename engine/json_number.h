// Numbers read from JSON documents, range-checked before they are converted. A document may say
// 1e300, -1 or 0.5 where a count is expected, and converting a value that the target type cannot
// hold is undefined behaviour (a double of 1e300 cast to int) or a silent wrap. Every loader
// reads its numbers through these functions, with the type and, where it matters, the range it
// needs.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

enum class NumberFault {
  None,
  NotANumber,  // a string, a bool, null, an object or a list
  NotWhole,    // a fraction, an infinity or NaN where a whole number is wanted
  OutOfRange,  // outside [lo, hi] or outside what the type holds
};

// Reads `j` into `out` when it is a number of T within [lo, hi]: for an integral T a whole
// number (3.0 counts, 3.5 does not), for a floating T any finite number. `out` is left alone
// otherwise and the fault says why.
template <class T, class Json>
NumberFault ReadJsonNumber(const Json& j, T& out, T lo = std::numeric_limits<T>::lowest(),
                           T hi = std::numeric_limits<T>::max()) {
  static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
  if (!j.is_number()) return NumberFault::NotANumber;
  if constexpr (std::is_integral_v<T>) {
    if (j.is_number_unsigned()) {
      const auto v = j.template get<uint64_t>();
      if (!std::in_range<T>(v) || std::cmp_less(v, lo) || std::cmp_greater(v, hi))
        return NumberFault::OutOfRange;
      out = static_cast<T>(v);
      return NumberFault::None;
    }
    if (j.is_number_integer()) {
      const auto v = j.template get<int64_t>();
      if (!std::in_range<T>(v) || std::cmp_less(v, lo) || std::cmp_greater(v, hi))
        return NumberFault::OutOfRange;
      out = static_cast<T>(v);
      return NumberFault::None;
    }
    const double d = j.template get<double>();
    if (!std::isfinite(d) || d != std::trunc(d)) return NumberFault::NotWhole;
    // Whole numbers past 2^63 are out of every range wanted here; below it the cast is exact.
    if (d < -9223372036854775808.0 || d >= 9223372036854775808.0) return NumberFault::OutOfRange;
    const auto v = static_cast<int64_t>(d);
    if (!std::in_range<T>(v) || std::cmp_less(v, lo) || std::cmp_greater(v, hi))
      return NumberFault::OutOfRange;
    out = static_cast<T>(v);
    return NumberFault::None;
  } else {
    const double d = j.template get<double>();
    if (!std::isfinite(d)) return NumberFault::NotWhole;
    if (d < double(lo) || d > double(hi)) return NumberFault::OutOfRange;
    out = static_cast<T>(d);
    return NumberFault::None;
  }
}

// The number as T, or nothing when ReadJsonNumber refuses it.
template <class T, class Json>
std::optional<T> JsonNumber(const Json& j, T lo = std::numeric_limits<T>::lowest(),
                            T hi = std::numeric_limits<T>::max()) {
  T out{};
  if (ReadJsonNumber(j, out, lo, hi) != NumberFault::None) return std::nullopt;
  return out;
}

namespace detail {
template <class T>
struct IsNumberList : std::false_type {};
template <class U, class A>
struct IsNumberList<std::vector<U, A>>
    : std::bool_constant<std::is_arithmetic_v<U> && !std::is_same_v<U, bool>> {};

template <class T>
std::string NumberText(T v) {
  if constexpr (std::is_floating_point_v<T>) {
    nlohmann::json j = v;
    return j.dump();
  } else {
    return std::to_string(v);
  }
}
}  // namespace detail

// Why a number was refused, for the log: "expected a whole number from 1 to 114, found 1e+300".
template <class T, class Json>
std::string NumberFaultText(NumberFault fault, const Json& j, T lo, T hi) {
  std::string found = j.dump();
  if (found.size() > 40) found = found.substr(0, 40) + "...";
  const char* kind = std::is_integral_v<T> ? "a whole number" : "a finite number";
  std::string range;
  if (lo != std::numeric_limits<T>::lowest() || hi != std::numeric_limits<T>::max())
    range = " from " + detail::NumberText(lo) + " to " + detail::NumberText(hi);
  switch (fault) {
    case NumberFault::OutOfRange:
      return "number out of range: expected " + std::string(kind) + range + ", found " + found;
    case NumberFault::None:
      return {};
    default:
      return "expected " + std::string(kind) + range + ", found " + found;
  }
}

// The number as T; throws nlohmann::json::out_of_range (406) or type_error (302), whose text
// starts with `what`, when ReadJsonNumber refuses it. For loaders that report nlohmann's
// exceptions as a content error.
template <class T, class Json>
T JsonNumberOrThrow(const Json& j, std::string_view what, T lo = std::numeric_limits<T>::lowest(),
                    T hi = std::numeric_limits<T>::max()) {
  T out{};
  const NumberFault fault = ReadJsonNumber(j, out, lo, hi);
  if (fault == NumberFault::None) return out;
  const std::string text = std::string(what) + ": " + NumberFaultText(fault, j, lo, hi);
  if (fault == NumberFault::OutOfRange) throw nlohmann::json::out_of_range::create(406, text, &j);
  throw nlohmann::json::type_error::create(302, text, &j);
}

// Reads `j` into `out` as get_to does, except that a number, or a list of numbers, goes
// through JsonNumberOrThrow with the type's whole range.
template <class Json, class T>
void JsonGetChecked(const Json& j, T& out, std::string_view what) {
  if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
    out = JsonNumberOrThrow<T>(j, what);
  } else if constexpr (detail::IsNumberList<T>::value) {
    if (!j.is_array())
      throw nlohmann::json::type_error::create(
          302, std::string(what) + ": expected a list, found " + j.dump().substr(0, 40), &j);
    T items;
    items.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i)
      items.push_back(JsonNumberOrThrow<typename T::value_type>(
          j[i], std::string(what) + "[" + std::to_string(i) + "]"));
    out = std::move(items);
  } else {
    j.get_to(out);
  }
}

}  // namespace engine
