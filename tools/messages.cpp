/*
 * Builds the messages shown for failed inserts and dumps and picks the language they appear in.
 * The fixed refusals come straight from a switch on the result. InsertRefusal also handles the two
 * results that need details from the plan, filling their patterns through Format, and falls back
 * on the switch for the others.
 */
#include "tools/messages.h"

namespace vexil {

std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(pattern.size() + 32);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' &&
        pattern[i + 1] <= '9') {
      const auto index = static_cast<std::size_t>(pattern[i + 1] - '1');
      // With too few arguments only the "%" is copied here and the digit follows on the next pass.
      // One digit is read, so "%10" is argument 1 and then "0". Inserted text is not scanned
      // again, so a "%2" inside an argument stays.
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
    case InsertResult::NoEndOffset:
      return {"Pierwsza linia pliku nie podaje adresu końca.",
              "The first line of the file gives no end address."};
    case InsertResult::EndBeforeStart:
      return kEndBeforeStartText;
    case InsertResult::Written:
    case InsertResult::NoImage:
    case InsertResult::Unencodable:
    case InsertResult::PastRange:
      break;
  }
  // Both views are empty here, so either language gives an empty string.
  return {};
}

std::string ByteCountText(std::uint64_t count, Language language) {
  const std::string number = std::to_string(count);
  if (language == Language::English) return number + (count == 1 ? " byte" : " bytes");
  const std::uint64_t ones = count % 10, tens = count % 100;
  if (count == 1) return number + " bajt";
  // Polish takes "bajty" after a last digit of 2 to 4, except for 12 to 14: 22 gives "bajty", 112
  // has tens 12 and gives "bajtów", and so does 21.
  if (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14)) return number + " bajty";
  return number + " bajtów";
}

std::string InsertRefusal(const InsertPlan& plan, Language language) {
  if (plan.result == InsertResult::PastRange) {
    return Format(kInsertPastRangeText.In(language), {ByteCountText(plan.Excess(), language)});
  }
  if (plan.result == InsertResult::Unencodable) {
    const Message& pattern = plan.fault.kind == InsertFaultKind::Name        ? kInsertNameText
                             : plan.fault.kind == InsertFaultKind::HexDigits ? kInsertHexText
                                                                             : kInsertCharacterText;
    // The temporary number strings live until the end of this statement, long enough for Format to
    // copy them.
    return Format(pattern.In(language), {std::to_string(plan.fault.line),
                                         std::to_string(plan.fault.column), plan.fault.text});
  }
  return std::string(InsertRefusalText(plan.result).In(language));
}

Message DumpRefusalText(DumpResult result) {
  switch (result) {
    case DumpResult::EmptyImage:
      return kEmptyImageText;
    case DumpResult::EndBeforeStart:
      return kEndBeforeStartText;
    case DumpResult::StartOutside:
      return InsertRefusalText(InsertResult::StartOutside);
    case DumpResult::Written:
      break;
  }
  return {};
}

Language MessageLanguage(std::string_view lcAll, std::string_view lcMessages,
                         std::string_view lang) {
  // The first non-empty setting decides alone: "pl_PL" in lcAll gives Polish even when lang is
  // "en_US".
  const std::string_view name = !lcAll.empty() ? lcAll : !lcMessages.empty() ? lcMessages : lang;
  return name.starts_with("en") ? Language::English : Language::Polish;
}

}  // namespace vexil
