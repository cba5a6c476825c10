#include "widgets/cp1250.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <string>

#include "tests/widgets/support/qt_print.h"

namespace vexil {
namespace {

struct KnownCharacter {
  unsigned char byte;
  char16_t unicode;
};

// The Polish letters, the euro sign and the quotes the program's texts use.
constexpr KnownCharacter kKnown[] = {
    {0xB9, u'ą'}, {0xE6, u'ć'}, {0xEA, u'ę'}, {0xB3, u'ł'}, {0xF1, u'ń'}, {0xF3, u'ó'},
    {0x9C, u'ś'}, {0x9F, u'ź'}, {0xBF, u'ż'}, {0xA5, u'Ą'}, {0xC6, u'Ć'}, {0xCA, u'Ę'},
    {0xA3, u'Ł'}, {0xD1, u'Ń'}, {0xD3, u'Ó'}, {0x8C, u'Ś'}, {0x8F, u'Ź'}, {0xAF, u'Ż'},
    {0x80, u'€'}, {0x84, u'„'}, {0x93, u'“'}, {0x94, u'”'}, {0x41, u'A'}, {0x00, u'\0'},
};

TEST(Cp1250, KnownCharactersBothWays) {
  for (const KnownCharacter& known : kKnown) {
    SCOPED_TRACE(::testing::Message() << "byte 0x" << std::hex << int{known.byte});
    EXPECT_EQ(Cp1250ToUnicode(known.byte), known.unicode);
    EXPECT_EQ(UnicodeToCp1250(known.unicode), known.byte);
  }
}

TEST(Cp1250, WordsConvertBothWays) {
  const std::string bytes = "Prosze Czeka\xE6.. \x84Zapisz\x94 \x80 \xA3\xF3\x9F";
  const QString text = QStringLiteral("Prosze Czekać.. „Zapisz” € Łóź");
  EXPECT_EQ(FromCp1250(bytes), text);
  EXPECT_EQ(ToCp1250(text), bytes);
}

TEST(Cp1250, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const QString text = FromCp1250(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(ToCp1250(text), all);
}

TEST(Cp1250, UndefinedCodePointsKeepTheirValue) {
  for (const unsigned char byte : {0x81, 0x83, 0x88, 0x90, 0x98}) {
    EXPECT_EQ(Cp1250ToUnicode(byte), char16_t{byte});
    EXPECT_EQ(UnicodeToCp1250(byte), byte);
  }
}

TEST(Cp1250, CharactersOutsideTheCodePageAreDropped) {
  // U+0082 is a control character the code page does not hold (its 0x82 is U+201A); the Greek
  // letter, the emoji (a surrogate pair) and a lone surrogate have no byte either.
  QString text = QStringLiteral("a\u0082b\u03B2c\U0001F600d");
  text.append(QChar(0xD800));
  text.append(u'e');
  EXPECT_EQ(ToCp1250(text), "abcde");
  EXPECT_FALSE(UnicodeToCp1250(0x0082));
  EXPECT_FALSE(UnicodeToCp1250(0x1F600));
  EXPECT_FALSE(UnicodeToCp1250(0x00FF));  // ÿ is Latin-1, not Central European
}

// Qt's own converter, where the build has one, must agree on every byte.
TEST(Cp1250, AgreesWithQtsConverter) {
  QStringDecoder decoder("windows-1250");
  QStringEncoder encoder("windows-1250");
  if (!decoder.isValid() || !encoder.isValid()) GTEST_SKIP() << "no windows-1250 converter";
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(::testing::Message() << "byte 0x" << std::hex << b);
    const char byte = static_cast<char>(b);
    const QString viaQt = decoder.decode(QByteArrayView(&byte, 1));
    ASSERT_EQ(viaQt.size(), 1);
    EXPECT_EQ(viaQt.front().unicode(), Cp1250ToUnicode(static_cast<unsigned char>(b)));
    EXPECT_EQ(QByteArray(encoder.encode(viaQt)), QByteArray(1, byte));
  }
}

}  // namespace
}  // namespace vexil
