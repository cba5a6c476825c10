// Strict integer conversion against a reference that works on the digits as text: an optional sign,
// one or more digits and nothing else, and a magnitude no longer (after its leading zeros) than the
// 32-bit range allows. Every other text raises the conversion error that quotes it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/decimal_reference.h"
#include "platform/convert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  vexil::fuzz::CheckStrictDecimalReading("StrToInt", text,
                                         [](const std::string& t) { return vexil::StrToInt(t); });
  return 0;
}
