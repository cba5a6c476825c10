/*
 * Checks that Format fills numbered places from its argument list, and that InsertRefusalText
 * gives three refusals a text in both languages, with In picking the one asked for.
 */
#include "tools/messages.h"

#include <gtest/gtest.h>

namespace vexil {
namespace {

TEST(Format, NumberedArgumentsOnly) {
  EXPECT_EQ(Format("Pominięto %1 wpisów", {"3"}), "Pominięto 3 wpisów");
  // Numbers count from 1 and may repeat or come out of order.
  EXPECT_EQ(Format("%2-%1-%2", {"a", "b"}), "b-a-b");
  EXPECT_EQ(Format("100% %3 %x %", {"a"}), "100% %3 %x %");  // nothing to fill: as written
  EXPECT_EQ(Format("%1", {"%2"}), "%2");                     // an argument is not read again
}

TEST(InsertRefusalText, TheThreeRefusalsInBothLanguages) {
  for (const InsertResult result :
       {InsertResult::NoStartOffset, InsertResult::StartOutside, InsertResult::PastEnd}) {
    const Message text = InsertRefusalText(result);
    EXPECT_FALSE(text.Polish.empty());
    EXPECT_FALSE(text.English.empty());
    EXPECT_EQ(text.In(Language::English), text.English);
    EXPECT_EQ(text.In(Language::Polish), text.Polish);
  }
  // Neither of these results carries a refusal text; one language is checked for each.
  EXPECT_TRUE(InsertRefusalText(InsertResult::Written).Polish.empty());
  EXPECT_TRUE(InsertRefusalText(InsertResult::NoImage).English.empty());
}

}  // namespace
}  // namespace vexil
