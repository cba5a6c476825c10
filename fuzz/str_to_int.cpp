// Strict integer conversion against a reference that works on the digits as text: an optional sign,
// one or more digits and nothing else, and a magnitude no longer (after its leading zeros) than the
// 32-bit range allows. Every other text raises the conversion error that quotes it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/support/check.h"
#include "fuzz/support/decimal_reference.h"
#include "platform/convert.h"
#include "platform/errors.h"

namespace {

using vexil::fuzz::Escape;
using vexil::fuzz::Require;
using vexil::fuzz::StrictDecimal;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::int64_t> expected = StrictDecimal(text);
  try {
    const std::int32_t value = vexil::StrToInt(text);
    Require(expected.has_value(), "StrToInt accepted a text that is no integer",
            Escape(text) + " gave " + std::to_string(value));
    Require(*expected == value, "StrToInt gave another value",
            Escape(text) + " gave " + std::to_string(value) + ", not " + std::to_string(*expected));
  } catch (const vexil::EConvertError& e) {
    Require(!expected.has_value(), "StrToInt refused an integer",
            Escape(text) + " is " + std::to_string(expected.value_or(0)));
    // what() is a C string: a text with a NUL in it reads as far as that NUL.
    const std::string message = "'" + text + "' is not a valid integer value";
    Require(std::strcmp(e.what(), message.c_str()) == 0,
            "the conversion error does not quote the text",
            "got " + Escape(e.what()) + "\nnot " + Escape(message));
  }
  return 0;
}
