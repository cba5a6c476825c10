#include "widgets/cp1250_validator.h"

#include <utility>

#include "widgets/cp1250.h"

namespace vexil {

QValidator::State Cp1250Validator::validate(QString& input, int& pos) const {
  QString kept;
  kept.reserve(input.size());
  int newPos = pos;
  int index = 0;
  for (const QChar ch : std::as_const(input)) {
    // A surrogate half is never a Windows-1250 character, so a character outside the BMP goes
    // whole.
    if (UnicodeToCp1250(ch.unicode()))
      kept += ch;
    else if (index < pos)
      --newPos;
    ++index;
  }
  input = kept;
  pos = newPos;
  return Acceptable;
}

}  // namespace vexil
