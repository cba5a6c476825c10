// The frame the template dialogs share: the owner disabled while one runs and given back however
// it ends.
#include "ui/resdialogs/rdialog.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

#include "resources/dialog_templates.h"
#include "table/tab.h"
#include "tests/widgets/support/scripted_interaction.h"
#include "tests/widgets/support/template_answer.h"
#include "widgets/application_window.h"

namespace vexil::testing {
namespace {

// Runs the frame with a bare window as owner and scripted answers in place of a user.
class RDialogFrame : public ::testing::Test {
 protected:
  // An answer still waiting here means that an expected dialog did not open.
  void TearDown() override { script_.VerifyDone(); }

  Tab tab_;
  ScriptedInteraction script_;
  ApplicationWindow owner_;
  // Built from tab_ and script_, so it has to be declared after them.
  RDialog frame_{tab_, script_};
};

TEST_F(RDialogFrame, TheOwnerIsDisabledWhileTheDialogRunsAndEnabledWhenItIsClosed) {
  // Set only inside the answer, so it also proves that the answer ran.
  bool closed = false;
  script_.ExpectTemplateDialog(res::kAddEntryDialog, [&](TemplateDialog& dialog) {
    return AnswerTemplateAsUser(dialog, [&](TemplateDialog& d) {
      EXPECT_FALSE(owner_.isEnabled());
      EXPECT_EQ(frame_.ShownDialog(), &d);
      EXPECT_EQ(frame_.DialogOwner(), &owner_);
      QTest::keyClick(d.focusWidget(), Qt::Key_Escape);
      closed = d.Ended();
    });
  });
  frame_.ShowResourceDialog(owner_, res::kAddEntryDialog,
                            [&](TemplateDialog& d, const DialogEvent& e) {
                              // Escape reaches the procedure as command 2, and it is the procedure
                              // that closes the dialog.
                              if (e.message == DialogMessage::Command && e.CommandId() == 2) {
                                frame_.CloseResourceDialog(d);
                              }
                              return false;
                            });
  EXPECT_TRUE(closed);
  EXPECT_TRUE(owner_.isEnabled());
  EXPECT_EQ(frame_.ShownDialog(), nullptr);
}

// The exception has to travel through the frame to the caller, so the owner must be enabled and
// the shown dialog forgotten on that path too, not just after a normal close.
TEST_F(RDialogFrame, AProcedureThatThrowsStillGivesTheOwnerBack) {
  script_.ExpectTemplateDialog(res::kAddEntryDialog, [](TemplateDialog& dialog) {
    return AnswerTemplateAsUser(
        dialog, [](TemplateDialog& d) { QTest::keyClick(d.focusWidget(), Qt::Key_Return); });
  });
  EXPECT_THROW(frame_.ShowResourceDialog(owner_, res::kAddEntryDialog,
                                         [](TemplateDialog&, const DialogEvent& e) -> bool {
                                           if (e.message == DialogMessage::Command) {
                                             throw std::runtime_error("broken");
                                           }
                                           return false;
                                         }),
               std::runtime_error);
  EXPECT_TRUE(owner_.isEnabled());
  EXPECT_EQ(frame_.ShownDialog(), nullptr);
}

TEST_F(RDialogFrame, ATemplateThatIsNotThereShowsNothing) {
  // No template has the number 102. The call fails with the owner still enabled and no owner
  // recorded.
  EXPECT_THROW(frame_.ShowResourceDialog(owner_, 102, {}), std::invalid_argument);
  EXPECT_TRUE(owner_.isEnabled());
  EXPECT_EQ(frame_.DialogOwner(), nullptr);
}

TEST_F(RDialogFrame, TheAddEntryProcedureAddsOnlyForAKeyOfOneToFourBytes) {
  // None of these is one to four whole bytes: no digits, half a byte, a byte and a half, and five
  // bytes.
  for (const char* key : {"", "4", "814", "0102030405"}) {
    SCOPED_TRACE(key);
    script_.ExpectTemplateDialog(res::kAddEntryDialog, [](TemplateDialog& dialog) {
      return AnswerTemplateAsUser(dialog, [](TemplateDialog& d) {
        // The text is filled in, so the key alone can be the reason nothing is added.
        d.SetItemText(res::kAddEntryText, "x");
        QTest::keyClick(d.focusWidget(), Qt::Key_Return);
      });
    });
    frame_.ShowAddEntryDialog(owner_, key);
    // The key is kept as it was passed in, even when it is refused.
    EXPECT_EQ(frame_.NewEntryKey(), key);
    // Entries are counted separately by key length, so all four counts must stay at zero.
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(tab_.Count(n), 0u) << n;
    EXPECT_TRUE(owner_.isEnabled());
  }
}

}  // namespace
}  // namespace vexil::testing
