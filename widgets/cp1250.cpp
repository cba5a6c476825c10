#include "widgets/cp1250.h"

namespace vexil {

QString FromCp1250(std::string_view bytes) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char c : bytes) *out++ = QChar(Cp1250ToUnicode(static_cast<unsigned char>(c)));
  return text;
}

std::string ToCp1250(QStringView text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t codePoint = text[i].unicode();
    // A surrogate pair is one character outside the code page: drop both halves together.
    if (QChar::isHighSurrogate(codePoint) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      ++i;
      continue;
    }
    if (const auto byte = UnicodeToCp1250(codePoint)) bytes.push_back(static_cast<char>(*byte));
  }
  return bytes;
}

}  // namespace vexil
