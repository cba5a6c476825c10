/*
 * Pins the words shown in Polish and English, from the filling of numbered placeholders to whole
 * refusals of an insert or a dump. Refusals without figures come as a pair holding both languages,
 * while InsertRefusal takes a plan and one language and returns the finished sentence. Many
 * sentences are compared letter by letter, so a change of wording has to be made here too.
 */
#include "tools/messages.h"

#include <gtest/gtest.h>

namespace vexil {
namespace {

TEST(Format, NumberedArgumentsOnly) {
  EXPECT_EQ(Format("Pominięto %1 wpisów", {"3"}), "Pominięto 3 wpisów");
  // Placeholders count from 1 and may repeat or come out of order, so each language can place its
  // arguments as its grammar needs.
  EXPECT_EQ(Format("%2-%1-%2", {"a", "b"}), "b-a-b");
  EXPECT_EQ(Format("100% %3 %x %", {"a"}), "100% %3 %x %");  // nothing to fill: as written
  EXPECT_EQ(Format("%1", {"%2"}), "%2");                     // an argument is not read again
}

TEST(InsertRefusalText, TheHeadersAndTheImagesRefusalsInBothLanguages) {
  for (const InsertResult result :
       {InsertResult::NoStartOffset, InsertResult::NoEndOffset, InsertResult::StartOutside,
        InsertResult::EndBeforeStart, InsertResult::PastEnd}) {
    const Message text = InsertRefusalText(result);
    EXPECT_FALSE(text.Polish.empty());
    EXPECT_FALSE(text.English.empty());
    EXPECT_EQ(text.In(Language::English), text.English);
    EXPECT_EQ(text.In(Language::Polish), text.Polish);
  }
  // Neither of these two results has words in the table, so callers get empty strings for them.
  EXPECT_TRUE(InsertRefusalText(InsertResult::Written).Polish.empty());
  EXPECT_TRUE(InsertRefusalText(InsertResult::NoImage).English.empty());
}

// In Polish 1 takes "bajt"; a last digit of 2 to 4 takes "bajty" unless the last two digits are 12
// to 14; the rest take "bajtów". So 112 ends in 12 and gives "bajtów", 1234 ends in 34 and gives
// "bajty", and 21 does not follow 1.
TEST(ByteCountText, PolishFormsOfTheCount) {
  struct Case {
    std::uint64_t count;
    const char* polish;
    const char* english;
  };
  const Case cases[] = {
      {1, "1 bajt", "1 byte"},
      {2, "2 bajty", "2 bytes"},
      {4, "4 bajty", "4 bytes"},
      {5, "5 bajtów", "5 bytes"},
      {11, "11 bajtów", "11 bytes"},
      {12, "12 bajtów", "12 bytes"},
      {14, "14 bajtów", "14 bytes"},
      {21, "21 bajtów", "21 bytes"},
      {22, "22 bajty", "22 bytes"},
      {112, "112 bajtów", "112 bytes"},
      {1234, "1234 bajty", "1234 bytes"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ByteCountText(c.count, Language::Polish), c.polish);
    EXPECT_EQ(ByteCountText(c.count, Language::English), c.english);
  }
}

TEST(InsertRefusal, EveryRefusalHasItsWords) {
  InsertPlan plan;
  plan.result = InsertResult::PastRange;
  plan.room = 640;
  // The excess is the bytes less the room, 643 - 640 = 3, which also picks the form "bajty".
  plan.bytes.resize(643);
  EXPECT_EQ(InsertRefusal(plan, Language::Polish),
            "Tekst jest za długi o 3 bajty: sięga za zakres z pierwszej linii pliku.");
  EXPECT_EQ(InsertRefusal(plan, Language::English),
            "The text is 3 bytes too long: it runs past the range in the file's first line.");

  plan.result = InsertResult::Unencodable;
  plan.fault = {InsertFaultKind::Character, 4, 17, "ż"};
  EXPECT_EQ(InsertRefusal(plan, Language::Polish),
            "Linia 4, kolumna 17: żaden wpis tablicy nie zapisuje znaku \"ż\".");
  plan.fault = {InsertFaultKind::Name, 9, 1, "<#Hreo>"};
  EXPECT_EQ(InsertRefusal(plan, Language::English),
            "Line 9, column 1: \"<#Hreo>\" names no table entry.");
  plan.fault = {InsertFaultKind::HexDigits, 4, 2, "<$G0>"};
  EXPECT_EQ(InsertRefusal(plan, Language::Polish),
            "Linia 4, kolumna 2: \"<$G0>\" nie jest bajtem: po <$ stoją dwie cyfry szesnastkowe.");

  // A result with no figures to fill in gives the same words as InsertRefusalText.
  plan.result = InsertResult::NoEndOffset;
  EXPECT_EQ(InsertRefusal(plan, Language::English), InsertRefusalText(plan.result).English);
  plan.result = InsertResult::Written;
  EXPECT_EQ(InsertRefusal(plan, Language::Polish), "");
}

TEST(DumpRefusalText, TheWindowsWordsForEachRefusal) {
  EXPECT_EQ(DumpRefusalText(DumpResult::EndBeforeStart).Polish, kEndBeforeStartText.Polish);
  EXPECT_EQ(DumpRefusalText(DumpResult::StartOutside).Polish,
            "Adres startu leży poza plikiem ROM.");
  EXPECT_EQ(DumpRefusalText(DumpResult::EmptyImage).English,
            "The ROM file is empty: there is nothing to dump.");
  EXPECT_TRUE(DumpRefusalText(DumpResult::Written).Polish.empty());
}

}  // namespace
}  // namespace vexil
