// Answers a modal form the way a user would: the form is shown, the test's actions run on it
// (key presses, clicks), and the form must then have closed itself.
#pragma once

#include <QDialog>

#include <functional>

namespace vexil::testing {

// Shows `form` without blocking, runs `actions`, and gives the result the form closed with. A
// form still open after the actions fails the test and is closed as rejected.
int AnswerAsUser(QDialog& form, const std::function<void(QDialog&)>& actions);

}  // namespace vexil::testing
