/*
 * Gives access to a table record by key length, converts keys between their written forms, and
 * changes the record's encoding or fills it with the built-in entries. Writes go through the
 * record's own holders, whose stamps are thereby reset; the next Revision() draws new ones from
 * one process-wide counter. Text to be stored passes through TextForTable first, which may convert
 * the whole record.
 */
#include "table/tab.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "platform/cp1250.h"

namespace vexil {
namespace {

template <typename Record, typename Array>
Array& Pick(Record& record, int n, Array Record::*a1, Array Record::*a2, Array Record::*a3,
            Array Record::*a4) {
  switch (n) {
    case 1:
      return record.*a1;
    case 2:
      return record.*a2;
    case 3:
      return record.*a3;
    case 4:
      return record.*a4;
    default:
      throw std::out_of_range("key length must be 1 to 4");
  }
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

std::uint64_t RevisionStamp::Draw() {
  // Only ever counts up: a number tells contents apart, and says nothing about any test or record.
  static std::atomic<std::uint64_t> last{0};
  // Adding 1 keeps 0 free to mean "changed, not yet drawn". Relaxed order is enough, as only the
  // uniqueness and rise of the number matter.
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint64_t Tab::Revision() const {
  // Asking draws a number for each holder whose stamp is 0. If the ten stamps are 1 to 10 and
  // Keys2 is written, its next stamp is at least 11 and becomes the greatest.
  return std::max({Keys1.Stamp(), Keys2.Stamp(), Keys3.Stamp(), Keys4.Stamp(), Texts1.Stamp(),
                   Texts2.Stamp(), Texts3.Stamp(), Texts4.Stamp(), Counts.Stamp(),
                   Encoding.Stamp()});
}

KeyArray& Tab::Keys(int n) {
  return Pick(*this, n, &Tab::Keys1, &Tab::Keys2, &Tab::Keys3, &Tab::Keys4);
}
const KeyArray& Tab::Keys(int n) const {
  // The non-const overload only picks the array and touches no slot, so no stamp is reset by a
  // read.
  return const_cast<Tab*>(this)->Keys(n);
}
TextArray& Tab::Texts(int n) {
  return Pick(*this, n, &Tab::Texts1, &Tab::Texts2, &Tab::Texts3, &Tab::Texts4);
}
const TextArray& Tab::Texts(int n) const {
  return const_cast<Tab*>(this)->Texts(n);
}

std::string KeyFormOf(std::string_view digits, TextEncoding encoding) {
  std::string key;
  key.reserve(digits.size() + digits.size() / 2 * 2);
  std::size_t characters = 0;
  for (std::size_t i = 0; i < digits.size(); ++characters) {
    // The join goes in before every pair but the first, so "81401" gives "81|$40|$1" with no join
    // at the end.
    if (characters > 0 && characters % 2 == 0) key += "|$";
    const std::size_t length = CharacterLength(digits, i, encoding);
    key += digits.substr(i, length);
    i += length;
  }
  return key;
}

std::string PlainKeyOf(std::string_view key) {
  std::string plain;
  plain.reserve(key.size());
  for (const char c : key) {
    if (c != '$' && c != '|') plain += c;
  }
  return plain;
}

std::string MatchKeyOf(std::string_view key) {
  std::string match(key);
  for (char& c : match) {
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  }
  return match;
}

void ConvertTableToUtf8(Tab& tab) {
  if (tab.Encoding == TextEncoding::Utf8) return;
  // Each Windows-1250 character becomes one UTF-8 character, so no cut text grows past its limit.
  const auto convert = [](auto& field) { field = Cp1250ToUtf8(field); };
  // Goes by size(), not Count(n), so that slots out of force are converted too.
  for (int n = 1; n <= 4; ++n) {
    KeyArray& keys = tab.Keys(n);
    for (std::size_t k = 0; k < keys.size(); ++k) convert(keys[k]);
    TextArray& texts = tab.Texts(n);
    for (std::size_t k = 0; k < texts.size(); ++k) convert(texts[k]);
  }
  for (auto& field : tab.MarkValues) convert(field);
  for (auto& field : tab.MarkKeys) convert(field);
  convert(tab.TableName);
  convert(tab.LineBreakCode);
  convert(tab.EndCode);
  // Set last, once all fields are converted; from then on the check at the top keeps a second call
  // from converting them again.
  tab.Encoding = TextEncoding::Utf8;
}

std::string TextForTable(Tab& tab, std::string_view utf8) {
  if (!IsWellFormedUtf8(utf8)) return std::string(utf8);
  if (tab.Encoding == TextEncoding::Cp1250 && !FitsCp1250(utf8)) ConvertTableToUtf8(tab);
  // Reads the encoding after the possible conversion above, so the text is encoded as the record
  // now stands.
  return *Utf8ToEncoded(utf8, tab.Encoding);
}

void UseAsciiTable(Tab& tab) {
  for (int code = 19; code <= 255; ++code) {
    const auto slot = static_cast<std::size_t>(code);
    // The key is the code in two hex digits: 65 gives 65 >> 4 = 4 and 65 & 15 = 1, so slot 65 gets
    // "41".
    tab.Keys1[slot] = {kHexDigits[code >> 4], kHexDigits[code & 15]};
    const char character = static_cast<char>(code);
    const std::string_view text(&character, 1);
    if (tab.Encoding == TextEncoding::Utf8)
      tab.Texts1[slot] = Cp1250ToUtf8(text);
    else
      tab.Texts1[slot] = text;
  }
  tab.Counts[0] = 236;
  tab.TableFile.clear();
}

}  // namespace vexil
