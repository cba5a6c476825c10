/*
 * Checks two ways of reading a number from text that differ in what they accept and how they
 * refuse. StrToInt takes signed decimal in the 32-bit range and throws EConvertError; ParseNumber
 * takes unsigned decimal or hexadecimal and returns an empty optional. Neither tolerates blanks or
 * trailing characters.
 */
#include "platform/convert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/errors.h"

namespace vexil {
namespace {

struct ValidCase {
  const char* text;
  std::int32_t value;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ValidCase. It makes a failing case show its text.
void PrintTo(const ValidCase& c, std::ostream* os) {
  *os << "'" << c.text << "'";
}

class StrToIntValid : public ::testing::TestWithParam<ValidCase> {};

TEST_P(StrToIntValid, GivesTheValue) {
  EXPECT_EQ(StrToInt(GetParam().text), GetParam().value);
}

// The negative end reaches one further than the positive: 2147483648 is valid only with a minus
// sign.
INSTANTIATE_TEST_SUITE_P(Texts, StrToIntValid,
                         ::testing::Values(ValidCase{"0", 0}, ValidCase{"7", 7},
                                           ValidCase{"42", 42}, ValidCase{"+42", 42},
                                           ValidCase{"-42", -42}, ValidCase{"-0", 0},
                                           ValidCase{"+0", 0}, ValidCase{"007", 7},
                                           // leading zeros do not count towards the range
                                           ValidCase{"000000000000000000002147483647", 2147483647},
                                           ValidCase{"2147483647", 2147483647},
                                           ValidCase{"-2147483648", INT32_MIN},
                                           ValidCase{"-000002147483648", INT32_MIN}));

class StrToIntInvalid : public ::testing::TestWithParam<std::string> {};

TEST_P(StrToIntInvalid, RaisesTheConversionErrorNamingTheText) {
  const std::string& text = GetParam();
  // The exception is caught by hand because its message is checked as well as its type. A returned
  // value is reported as a failure, and another exception type leaves the test body, which
  // GoogleTest also counts as one.
  try {
    const std::int32_t value = StrToInt(text);
    ADD_FAILURE() << "'" << text << "' gave " << value;
  } catch (const EConvertError& e) {
    EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid integer value");
  }
}

// 4294967296 is 2 to the power 32, which would wrap to 0 in 32-bit arithmetic, so the range must
// be checked before a digit is added.
INSTANTIATE_TEST_SUITE_P(Texts, StrToIntInvalid,
                         ::testing::Values("", "+", "-", " 1", "1 ", "1 2", "\t5", "--1", "+-1",
                                           "-+1", "1-", "1+", "0x10", "10h", "1A", "a", "1.5",
                                           "1e3", "1,000", "12345678901234567890",
                                           // one past either end of the 32-bit range, and far past
                                           "2147483648", "-2147483649", "+2147483648", "4294967296",
                                           "9999999999", "-99999999999", "1\xb9", "\xb2"));

TEST(ParseNumber, DecimalHexPrefixOrHexSuffix) {
  struct Case {
    const char* text;
    // Empty means refused, which keeps a bad text distinct from a valid 0.
    std::optional<std::uint32_t> value;
  };
  // Hexadecimal digits need exactly one marker: "1f" has none and "0x10h" has both, so both are
  // refused, while "ffH" gives 255.
  const Case cases[] = {
      {"0", 0u},
      {"4096", 4096u},
      {"0004096", 4096u},
      {"0x1000", 0x1000u},
      {"0X1a2B", 0x1A2Bu},
      {"1000h", 0x1000u},
      {"ffH", 0xFFu},
      {"0h", 0u},
      {"4294967295", 4294967295u},
      {"0xFFFFFFFF", 0xFFFFFFFFu},
      {"FFFFFFFFh", 0xFFFFFFFFu},
      {"0x00000000FFFFFFFF", 0xFFFFFFFFu},  // leading zeros do not count against the range
      // Refused: past 32 bits, signs, blanks, digits of the wrong base, forms cut short or mixed.
      {"4294967296", std::nullopt},
      {"0x100000000", std::nullopt},
      {"100000000h", std::nullopt},
      {"", std::nullopt},
      {"+1", std::nullopt},
      {"-1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1f", std::nullopt},
      {"0x", std::nullopt},
      {"h", std::nullopt},
      {"0xh", std::nullopt},
      {"0x10h", std::nullopt},
      {"x10", std::nullopt},
      {"0b101", std::nullopt},
      {"1e3", std::nullopt},
      {"12gh", std::nullopt},
      {"1hh", std::nullopt},
      {"0x-1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseNumber(c.text), c.value) << "'" << c.text << "'";
}

}  // namespace
}  // namespace vexil
