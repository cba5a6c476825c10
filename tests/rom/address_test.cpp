#include "rom/address.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/errors.h"

namespace vexil {
namespace {

struct AddressCase {
  const char* text;
  std::uint32_t offset;  // the value as the caller takes it
};

class ParseAddressCases : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ParseAddressCases, ReadsBothForms) {
  EXPECT_EQ(static_cast<std::uint32_t>(ParseAddress(GetParam().text)), GetParam().offset);
}

INSTANTIATE_TEST_SUITE_P(Decimal, ParseAddressCases,
                         ::testing::Values(AddressCase{"100", 100}, AddressCase{"0", 0},
                                           AddressCase{"+17", 17}, AddressCase{"007", 7},
                                           AddressCase{"2147483647", 0x7FFFFFFF},
                                           // negative numbers land past any image's end
                                           AddressCase{"-1", 0xFFFFFFFF},
                                           AddressCase{"-2147483648", 0x80000000}));

INSTANTIATE_TEST_SUITE_P(
    Hexadecimal, ParseAddressCases,
    ::testing::Values(AddressCase{"100h", 0x100}, AddressCase{"1FFh", 0x1FF},
                      AddressCase{"FFh", 0xFF}, AddressCase{"Fh", 0xF}, AddressCase{"h", 0},
                      AddressCase{"123456789h", 0x23456789},  // the leading pair falls away
                      AddressCase{"FFFFFFFFh", 0xFFFFFFFF}, AddressCase{"1FFFFFFFFh", 0xFFFFFFFF},
                      AddressCase{"0000000000ABh", 0xAB},
                      AddressCase{"ffh", 0},       // lowercase digits count 0
                      AddressCase{"1f0h", 0x100},  // each on its own
                      AddressCase{"G1h", 0x01}, AddressCase{" 12h", 0x012},
                      AddressCase{"1 h", 0x10},
                      AddressCase{"-10h", 0x10},  // no sign in this form: "-" is a digit worth 0
                      AddressCase{"hh", 0},
                      AddressCase{"12Hh", 0x120}));  // only the last character decides the form

TEST(ParseAddress, OtherTextsRaiseTheConversionError) {
  for (const char* text : {"12H", "", " 100", "100 ", "1e3", "0x10", "FF", "-", "+", "2147483648",
                           "-2147483649", "99999999999", "h1", "H"}) {
    try {
      ParseAddress(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' is not a valid integer value");
    }
  }
}

}  // namespace
}  // namespace vexil
