/*
 * Checks that validating a text rewrites it in place to the characters the code page can hold and
 * moves the caret along with the text before it. Each table row gives a text and a caret, and one
 * parameterized body runs the validator on copies of them. The returned state, the edited text and
 * the new caret are then compared together.
 */
#include "widgets/cp1250_validator.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/widgets/support/qt_print.h"

namespace vexil {
namespace {

struct ValidatorCase {
  const char* name;
  const char16_t* input;
  int pos;
  const char16_t* kept;
  int keptPos;

  friend void PrintTo(const ValidatorCase& c, std::ostream* out) { *out << c.name; }
};

class Cp1250ValidatorCases : public ::testing::TestWithParam<ValidatorCase> {};

TEST_P(Cp1250ValidatorCases, KeepsWhatTheCodePageHoldsAndMovesTheCaretBack) {
  const ValidatorCase& c = GetParam();
  Cp1250Validator validator;
  QString input = QString::fromUtf16(c.input);
  // validate edits both arguments through references, so it gets local copies and the shared case
  // stays untouched. With "aжb" and caret 3, one dropped character before the caret gives "ab" and
  // 2.
  int pos = c.pos;
  EXPECT_EQ(validator.validate(input, pos), QValidator::Acceptable);
  EXPECT_EQ(input, QString::fromUtf16(c.kept));
  EXPECT_EQ(pos, c.keptPos);
}

INSTANTIATE_TEST_SUITE_P(
    Widgets, Cp1250ValidatorCases,
    ::testing::Values(ValidatorCase{"Empty", u"", 0, u"", 0},
                      ValidatorCase{"PolishAndEuroStay", u"zażółć €", 8, u"zażółć €", 8},
                      ValidatorCase{"UndefinedBytesComeBackAsTheirOwnCodes", u"\u0081\u0098", 2,
                                    u"\u0081\u0098", 2},
                      ValidatorCase{"DroppedBeforeTheCaret", u"aжb", 3, u"ab", 2},
                      ValidatorCase{"DroppedAfterTheCaret", u"aжb", 1, u"ab", 1},
                      ValidatorCase{"DroppedAtTheCaret", u"aжb", 2, u"ab", 1},
                      ValidatorCase{"EverythingDropped", u"жø中", 3, u"", 0},
                      // Both halves of a character outside the basic plane go.
                      ValidatorCase{"OutsideTheBasicPlane", u"a\U0001F600b", 3, u"ab", 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexil
