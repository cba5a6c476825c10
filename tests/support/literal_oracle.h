// A deliberately naive second implementation of the table codec: every step is done the long way,
// as a sequence of whole-text replace-alls, so that the fast codec can be checked against it. A
// key matches as "$" + the key with "a" to "f" as "A" to "F" + "|"; the encoders take a character
// of a UTF-8 table as its whole UTF-8 sequence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "table/codec.h"
#include "table/tab.h"

namespace vexil::oracle {

// Every occurrence of `pattern` (not empty), found left to right without overlap, replaced by
// `replacement`; the inserted text is not searched again by this call.
std::string ReplaceAll(std::string_view text, std::string_view pattern,
                       std::string_view replacement);

// "$HH|" for every byte, HH in uppercase.
std::string Tokens(const std::vector<std::uint8_t>& bytes);

// Tokens of `bytes` cut into rows of `rowLength`, each row followed by the row separator.
std::string RowTokens(const std::vector<std::uint8_t>& bytes, std::size_t rowLength);

std::uint8_t HexPairValue(std::string_view text, std::size_t p);
// The staged replacement; a text that outgrows DecodedTextLimit stops there, and `stopped` (when
// given) says so.
std::string ReplaceByTable(const Tab& tab, std::string_view tokenText, ReplaceVariant variant,
                           bool* stopped = nullptr);
// Each row of `tokenText` (the text between row separators) replaced on its own, within its own
// text limit, and the separators kept: where no key holds a row separator, no occurrence spans one,
// so this is the replacement of the whole text whenever neither outgrows its limit.
std::string ReplaceRowByRow(const Tab& tab, std::string_view tokenText, ReplaceVariant variant);
// True when the text is whole uppercase tokens and row separators only.
bool OnlyTokensAndSeparators(std::string_view text);
std::string DecodeHex(const Tab& tab, std::string_view digits, bool fileOpen);
std::string EncodeText(const Tab& tab, std::string_view text);
bool TextMatchesAt(std::string_view text, std::string_view entryText, std::size_t p);
std::vector<std::uint8_t> EncodeTypedText(const Tab& tab, std::string_view text);

}  // namespace vexil::oracle
