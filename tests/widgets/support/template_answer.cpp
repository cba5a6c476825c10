/*
 * Queues a zero timer and then runs the dialog; the timer plays the test's actions inside the
 * dialog's loop and ends the dialog if they leave it open.
 */
#include "tests/widgets/support/template_answer.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "widgets/template_dialog.h"

namespace vexil::testing {

int AnswerTemplateAsUser(TemplateDialog& dialog,
                         const std::function<void(TemplateDialog&)>& actions) {
  // The timer belongs to the dialog: it fires inside the dialog's own loop, or never.
  QTimer::singleShot(0, &dialog, [&dialog, &actions] {
    if (!dialog.Running() || dialog.Ended()) return;
    QApplication::setActiveWindow(&dialog);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog)) << dialog.objectName().toStdString();
    QApplication::processEvents();
    if (actions) actions(dialog);
    QApplication::processEvents();
    if (dialog.Running() && !dialog.Ended()) {
      ADD_FAILURE() << "the dialog " << dialog.TemplateId()
                    << " is still running after the user's actions";
      // Without this the loop would go on and Run would not return, hanging the test instead of
      // failing it.
      dialog.EndDialog(-1);
    }
  });
  return dialog.Run();
}

}  // namespace vexil::testing
