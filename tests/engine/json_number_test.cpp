// Numbers from JSON documents: what each target type takes, and what it refuses before any
// conversion happens (1e300 into an int, -1 into a size, 0.5 into a count).
#include "engine/json_number.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using engine::JsonNumber;
using engine::NumberFault;
using engine::ReadJsonNumber;
using Json = nlohmann::json;

// Parses small JSON texts and checks which numbers each C++ target type accepts and which fault a
// refused one gets. The helper hands the parsed text to ReadJsonNumber, with the type's full range
// unless a test narrows it, and returns the fault while dropping the value. Converted values are
// checked separately through JsonNumber. The last test covers the throwing forms, for one number
// and for a whole list.
template <class T>
NumberFault Fault(const char* text, T lo = std::numeric_limits<T>::lowest(),
                  T hi = std::numeric_limits<T>::max()) {
  T out{};
  // The lower bound defaults to lowest() because for float and double min() is the smallest
  // positive normal value, which would shut out zero and negatives.
  return ReadJsonNumber(Json::parse(text), out, lo, hi);
}

// Each row gives one text and its fault per target, so a limit shows as a change between columns:
// 2147483648 is one past INT32_MAX, refused for int32 but taken by the wider two. The row
// 9223372036854775808.0 is 2^63: INT64_MAX rounds to that same double, so a plain "greater than
// max" comparison in double would let it through.
TEST(JsonNumber, WholeNumbersFitTheirTypeOrAreRefused) {
  struct Case {
    const char* text;
    NumberFault int32, size, int64;
  } cases[] = {
      {"7", NumberFault::None, NumberFault::None, NumberFault::None},
      {"7.0", NumberFault::None, NumberFault::None, NumberFault::None},
      {"-3", NumberFault::None, NumberFault::OutOfRange, NumberFault::None},
      {"2147483647", NumberFault::None, NumberFault::None, NumberFault::None},
      {"2147483648", NumberFault::OutOfRange, NumberFault::None, NumberFault::None},
      {"-2147483649", NumberFault::OutOfRange, NumberFault::OutOfRange, NumberFault::None},
      {"18446744073709551615", NumberFault::OutOfRange, NumberFault::None, NumberFault::OutOfRange},
      {"1e300", NumberFault::OutOfRange, NumberFault::OutOfRange, NumberFault::OutOfRange},
      {"-1e300", NumberFault::OutOfRange, NumberFault::OutOfRange, NumberFault::OutOfRange},
      {"9223372036854775808.0", NumberFault::OutOfRange, NumberFault::OutOfRange,
       NumberFault::OutOfRange},
      {"0.5", NumberFault::NotWhole, NumberFault::NotWhole, NumberFault::NotWhole},
      {"1e-300", NumberFault::NotWhole, NumberFault::NotWhole, NumberFault::NotWhole},
      {"\"5\"", NumberFault::NotANumber, NumberFault::NotANumber, NumberFault::NotANumber},
      {"true", NumberFault::NotANumber, NumberFault::NotANumber, NumberFault::NotANumber},
      {"null", NumberFault::NotANumber, NumberFault::NotANumber, NumberFault::NotANumber},
      {"[1]", NumberFault::NotANumber, NumberFault::NotANumber, NumberFault::NotANumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Fault<int32_t>(c.text), c.int32);
    EXPECT_EQ(Fault<size_t>(c.text), c.size);
    EXPECT_EQ(Fault<int64_t>(c.text), c.int64);
  }
  // The lowest int32 is itself accepted, and a whole number written with a decimal point converts
  // to its integer.
  EXPECT_EQ(JsonNumber<int32_t>(Json::parse("-2147483648")), INT32_MIN);
  EXPECT_EQ(JsonNumber<int32_t>(Json::parse("12.0")), 12);
}

TEST(JsonNumber, FloatingNumbersAreFiniteAndWithinTheirType) {
  EXPECT_EQ(JsonNumber<float>(Json::parse("1.5")), 1.5f);
  EXPECT_EQ(JsonNumber<float>(Json::parse("3")), 3.0f);
  EXPECT_EQ(JsonNumber<double>(Json::parse("1e300")), 1e300);
  // 1e300 is a finite double but far above the largest float, about 3.4e38.
  EXPECT_EQ(Fault<float>("1e300"), NumberFault::OutOfRange);
  EXPECT_EQ(Fault<float>("-1e300"), NumberFault::OutOfRange);
  EXPECT_EQ(Fault<float>("\"1\""), NumberFault::NotANumber);
}

TEST(JsonNumber, ARangeNarrowsTheType) {
  // Both bounds are inclusive: with 1 to 114, the values 0 and 115 are refused and 114 passes.
  EXPECT_EQ(Fault<int>("0", 1, 114), NumberFault::OutOfRange);
  EXPECT_EQ(Fault<int>("115", 1, 114), NumberFault::OutOfRange);
  EXPECT_EQ(Fault<int>("114", 1, 114), NumberFault::None);
  EXPECT_EQ(Fault<double>("0.01", 0.1, 60.0), NumberFault::OutOfRange);
  EXPECT_EQ(Fault<double>("60", 0.1, 60.0), NumberFault::None);
}

TEST(JsonNumber, TheThrowingFormNamesTheValueAndWhatWasExpected) {
  try {
    engine::JsonNumberOrThrow<int>(Json::parse("1e300"), "cells[3].x", 0, 99);
    FAIL() << "no exception";
  } catch (const nlohmann::json::out_of_range& e) {
    EXPECT_NE(std::string(e.what()).find("cells[3].x: number out of range: expected a whole "
                                         "number from 0 to 99, found 1e+300"),
              std::string::npos)
        << e.what();
  }
  // A value of the wrong kind throws type_error, so callers can tell it from a number that is out
  // of range.
  EXPECT_THROW(engine::JsonNumberOrThrow<int>(Json::parse("\"x\""), "x"),
               nlohmann::json::type_error);

  std::vector<int32_t> list;
  engine::JsonGetChecked(Json::parse("[1, 2.0, 3]"), list, "ayasLetters");
  EXPECT_EQ(list, (std::vector<int32_t>{1, 2, 3}));
  // The good 1 comes before the bad element, so a reader that filled the list in place would
  // already have changed it.
  EXPECT_THROW(engine::JsonGetChecked(Json::parse("[1, 1e300]"), list, "ayasLetters"),
               nlohmann::json::out_of_range);
  EXPECT_EQ(list, (std::vector<int32_t>{1, 2, 3}));  // untouched by the refused list
  std::string text;
  engine::JsonGetChecked(Json::parse("\"kept\""), text, "name");
  EXPECT_EQ(text, "kept");
}

}  // namespace
