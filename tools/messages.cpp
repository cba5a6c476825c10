#include "tools/messages.h"

namespace vexil {

std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(pattern.size() + 32);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' &&
        pattern[i + 1] <= '9') {
      const auto index = static_cast<std::size_t>(pattern[i + 1] - '1');
      if (index < args.size()) {
        out += args.begin()[index];
        ++i;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

Message InsertRefusalText(InsertResult result) {
  switch (result) {
    case InsertResult::NoStartOffset:
      return {"Pierwsza linia pliku nie podaje adresu startu.",
              "The first line of the file gives no start address."};
    case InsertResult::StartOutside:
      return {"Adres startu leży poza plikiem ROM.",
              "The start address lies outside the ROM file."};
    case InsertResult::PastEnd:
      return {"Tekst nie mieści się w pliku ROM: sięga za jego koniec.",
              "The text does not fit in the ROM file: it runs past its end."};
    case InsertResult::Written:
    case InsertResult::NoImage:
      break;
  }
  return {};
}

Language MessageLanguage(std::string_view lcAll, std::string_view lcMessages,
                         std::string_view lang) {
  const std::string_view name = !lcAll.empty() ? lcAll : !lcMessages.empty() ? lcMessages : lang;
  return name.starts_with("en") ? Language::English : Language::Polish;
}

}  // namespace vexil
