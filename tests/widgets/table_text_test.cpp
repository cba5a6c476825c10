/*
 * Checks the conversion between 8-bit table text and QString in both directions, and the validator
 * that holds typed text to what an encoding can store. The two directions treat bad data
 * differently: ill-formed bytes show as replacement characters when read, while characters the
 * encoding lacks are dropped when written. The validator follows the writing side: it edits the
 * text and the caret in place and still answers Acceptable. Each parameterized suite runs its one
 * test body over a table of named cases.
 */
#include "widgets/table_text.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/widgets/support/qt_print.h"

namespace vexil {
namespace {

struct ConversionCase {
  const char* name;
  TextEncoding encoding;
  std::string bytes;
  const char16_t* text;

  // GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure.
  friend void PrintTo(const ConversionCase& c, std::ostream* out) { *out << c.name; }
};

class TableTextConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(TableTextConversion, BytesAndTextBothWays) {
  const ConversionCase& c = GetParam();
  EXPECT_EQ(FromTableText(c.bytes, c.encoding), QString::fromUtf16(c.text));
  EXPECT_EQ(ToTableText(QString::fromUtf16(c.text), c.encoding), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Widgets, TableTextConversion,
    ::testing::Values(
        ConversionCase{"Cp1250Polish", TextEncoding::Cp1250, "si\xEA \xA3\xF3\x9F", u"się Łóź"},
        // The same bytes read as UTF-8 would be ill-formed: the encoding decides.
        ConversionCase{"Utf8Polish", TextEncoding::Utf8, "si\xC4\x99 \xC5\x81\xC3\xB3\xC5\xBA",
                       u"się Łóź"},
        ConversionCase{"Utf8Kana", TextEncoding::Utf8, "\xE3\x81\x82\xE3\x81\x84", u"あい"},
        ConversionCase{"Utf8Kanji", TextEncoding::Utf8, "\xE4\xB8\x80\xE4\xBA\x8C", u"一二"},
        ConversionCase{"Utf8OutsideTheBasicPlane", TextEncoding::Utf8, "a\xF0\x9F\x98\x80",
                       u"a\U0001F600"},
        ConversionCase{"Utf8Empty", TextEncoding::Utf8, "", u""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableText, WhatTheEncodingCannotHoldIsDroppedOnTheWayBack) {
  EXPECT_EQ(ToTableText(QStringLiteral("aжあb"), TextEncoding::Cp1250), "ab");
  // Neither surrogate has its partner beside it, so neither forms a character. The array has no
  // terminator, which is why its length is passed along.
  const QChar lone[] = {u'a', QChar(0xD800), u'b', QChar(0xDC00), u'c'};
  EXPECT_EQ(ToTableText(QStringView(lone, 5), TextEncoding::Utf8), "abc");
}

// The byte 0xFF never occurs in UTF-8. The literal is split after it because a hex escape takes in
// every hex digit that follows, and b is one.
TEST(TableText, IllFormedUtf8ShowsAsReplacementCharacters) {
  const QString shown = FromTableText(
      "a\xFF"
      "b",
      TextEncoding::Utf8);
  EXPECT_EQ(shown, QStringLiteral("a\uFFFDb"));
}

struct ValidatorCase {
  const char* name;
  TextEncoding encoding;
  QString input;
  // Caret positions count UTF-16 units, so a character outside the basic plane moves the caret by
  // two.
  int pos;
  QString kept;
  int keptPos;

  friend void PrintTo(const ValidatorCase& c, std::ostream* out) { *out << c.name; }
};

class TableTextValidatorCases : public ::testing::TestWithParam<ValidatorCase> {};

TEST_P(TableTextValidatorCases, KeepsWhatTheEncodingHoldsAndMovesTheCaretBack) {
  const ValidatorCase& c = GetParam();
  TableTextValidator validator(c.encoding);
  QString input = c.input;
  int pos = c.pos;
  EXPECT_EQ(validator.validate(input, pos), QValidator::Acceptable);
  EXPECT_EQ(input, c.kept);
  EXPECT_EQ(pos, c.keptPos);
}

const QChar kLoneHigh[] = {u'a', QChar(0xD83D), u'b'};
const QChar kLoneLow[] = {u'a', QChar(0xDE00), u'b'};

// Only what is dropped before the caret moves it. In the pair case the caret at 3 stands after a
// and both surrogates, so losing the pair gives 3 - 2 = 1. The lone low surrogate sits after a
// caret at 1, which therefore stays.
INSTANTIATE_TEST_SUITE_P(
    Widgets, TableTextValidatorCases,
    ::testing::Values(ValidatorCase{"Cp1250KeepsPolish", TextEncoding::Cp1250,
                                    QStringLiteral("zażółć"), 6, QStringLiteral("zażółć"), 6},
                      ValidatorCase{"Cp1250DropsKanaBeforeTheCaret", TextEncoding::Cp1250,
                                    QStringLiteral("aあb"), 3, QStringLiteral("ab"), 2},
                      ValidatorCase{"Cp1250DropsAPairWhole", TextEncoding::Cp1250,
                                    QStringLiteral("a\U0001F600b"), 3, QStringLiteral("ab"), 1},
                      ValidatorCase{"Utf8KeepsEveryScript", TextEncoding::Utf8,
                                    QStringLiteral("あ漢жαé\U0001F600"), 7,
                                    QStringLiteral("あ漢жαé\U0001F600"), 7},
                      ValidatorCase{"Utf8DropsALoneHighSurrogate", TextEncoding::Utf8,
                                    QString(kLoneHigh, 3), 3, QStringLiteral("ab"), 2},
                      ValidatorCase{"Utf8DropsALoneLowSurrogateAfterTheCaret", TextEncoding::Utf8,
                                    QString(kLoneLow, 3), 1, QStringLiteral("ab"), 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The second call to validate gets the text and caret the first one left. Both kana go and the
// caret falls from 2 to 0, so it never points past the end of the emptied text.
TEST(TableTextValidator, FollowsTheEncodingItIsGivenLater) {
  TableTextValidator validator(TextEncoding::Cp1250);
  validator.SetEncoding(TextEncoding::Utf8);
  QString input = QStringLiteral("かな");
  int pos = 2;
  validator.validate(input, pos);
  EXPECT_EQ(input, QStringLiteral("かな"));
  validator.SetEncoding(TextEncoding::Cp1250);
  validator.validate(input, pos);
  EXPECT_EQ(input, QString());
  EXPECT_EQ(pos, 0);
}

}  // namespace
}  // namespace vexil
