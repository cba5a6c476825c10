// An edit's guard for 8-bit text: keeps only the characters Windows-1250 can hold, so that a
// typed or pasted character the program could never store is dropped and the rest stays.
#pragma once

#include <QValidator>

namespace vexil {

class Cp1250Validator : public QValidator {
 public:
  using QValidator::QValidator;

  // Always Acceptable: what cannot be held is removed, the caret moving back by what was removed
  // before it.
  State validate(QString& input, int& pos) const override;
};

}  // namespace vexil
