// Answers a dialog built from a template the way a user would: the dialog runs for real, modal to
// its owner alone, and the test's actions run inside its loop once it is shown; the dialog must
// then have ended.
#pragma once

#include <functional>

namespace vexil {
class TemplateDialog;
}

namespace vexil::testing {

// Runs `dialog` and gives its result. A dialog still running after the actions fails the test and
// is ended with -1. What the dialog's procedure let through is thrown from here, as from Run.
int AnswerTemplateAsUser(TemplateDialog& dialog,
                         const std::function<void(TemplateDialog&)>& actions);

}  // namespace vexil::testing
