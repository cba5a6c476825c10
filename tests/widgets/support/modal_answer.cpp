/*
 * Drives a dialog through showing, activation and the test's actions without entering exec(), then
 * reads its result.
 */
#include "tests/widgets/support/modal_answer.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace vexil::testing {

int AnswerAsUser(QDialog& form, const std::function<void(QDialog&)>& actions) {
  // Unlike exec(), show() keeps the result of an earlier showing, which would otherwise be
  // returned here.
  form.setResult(0);
  form.show();
  QApplication::setActiveWindow(&form);
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&form)) << form.objectName().toStdString();
  QApplication::processEvents();
  if (actions) actions(form);
  QApplication::processEvents();
  if (form.isVisible()) {
    ADD_FAILURE() << "the form " << form.objectName().toStdString()
                  << " is still open after the user's actions";
    // Keeps the form from staying open into later tests.
    form.done(QDialog::Rejected);
  }
  return form.result();
}

}  // namespace vexil::testing
