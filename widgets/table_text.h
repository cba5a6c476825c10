// A table's texts where they meet Qt: bytes in the table's encoding (Windows-1250 or UTF-8) to
// Unicode and back, and the guard of the edits that take them.
#pragma once

#include <QString>
#include <QStringView>
#include <QValidator>

#include <string>
#include <string_view>

#include "platform/text_encoding.h"

namespace vexil {

// conversions
// Bytes that are not well-formed UTF-8 show as the replacement character, one per bad sequence.
QString FromTableText(std::string_view bytes, TextEncoding encoding);
// A character the encoding cannot hold is dropped (a lone surrogate in UTF-8; in Windows-1250
// everything outside the code page).
std::string ToTableText(QStringView text, TextEncoding encoding);

// queries
// Whether the encoding holds the character that starts at `at` (a surrogate pair is one).
bool EncodingHolds(QStringView text, qsizetype at, TextEncoding encoding);

// An edit's guard for a table's text: keeps only what the encoding can hold, so a typed or pasted
// character the text could never carry is dropped and the rest stays.
class TableTextValidator : public QValidator {
 public:
  explicit TableTextValidator(TextEncoding encoding, QObject* parent = nullptr)
      : QValidator(parent), encoding_(encoding) {}

  TextEncoding Encoding() const { return source_ != nullptr ? *source_ : encoding_; }
  void SetEncoding(TextEncoding encoding) { encoding_ = encoding; }
  // Reads the encoding from `source` at every check from now on: an edit filled in code before it
  // is shown (QLineEdit checks setText too) never meets a stale encoding.
  void Follow(const TextEncoding* source) { source_ = source; }

  // Always Acceptable: what cannot be held is removed, the caret moving back by what was removed
  // before it.
  State validate(QString& input, int& pos) const override;

 private:
  TextEncoding encoding_;
  const TextEncoding* source_ = nullptr;
};

}  // namespace vexil
