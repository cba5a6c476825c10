#include "widgets/table_text.h"

#include "widgets/cp1250.h"

namespace vexil {

QString FromTableText(std::string_view bytes, TextEncoding encoding) {
  if (encoding == TextEncoding::Cp1250) return FromCp1250(bytes);
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToTableText(QStringView text, TextEncoding encoding) {
  if (encoding == TextEncoding::Cp1250) return ToCp1250(text);
  // toUtf8 would write a lone surrogate as "?"; it is no character, so it goes.
  QString kept;
  kept.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!EncodingHolds(text, i, encoding)) continue;
    kept += text[i];
    if (text[i].isHighSurrogate()) kept += text[++i];
  }
  const QByteArray utf8 = kept.toUtf8();
  return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

bool EncodingHolds(QStringView text, qsizetype at, TextEncoding encoding) {
  const QChar ch = text[at];
  if (encoding == TextEncoding::Cp1250) return UnicodeToCp1250(ch.unicode()).has_value();
  if (ch.isHighSurrogate()) return at + 1 < text.size() && text[at + 1].isLowSurrogate();
  if (ch.isLowSurrogate()) return at > 0 && text[at - 1].isHighSurrogate();
  return true;
}

QValidator::State TableTextValidator::validate(QString& input, int& pos) const {
  QString kept;
  kept.reserve(input.size());
  int newPos = pos;
  for (qsizetype i = 0; i < input.size(); ++i) {
    if (EncodingHolds(input, i, Encoding()))
      kept += input[i];
    else if (i < pos)
      --newPos;
  }
  input = kept;
  pos = newPos;
  return Acceptable;
}

}  // namespace vexil
