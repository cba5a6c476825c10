// The interaction seam for tests: answers the program's dialogs in the order the test scripted
// them. A dialog nobody expected, or of another kind than the next scripted one, fails the test
// (a non-fatal GoogleTest failure naming the call) and is answered as cancelled; a scripted answer
// left unused when the object goes (or at VerifyDone) fails the test too.
#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "widgets/interaction.h"
#include "widgets/template_dialog.h"

namespace vexil::testing {

class ScriptedInteraction : public Interaction {
 public:
  // Checks run on the request before it is answered; use EXPECT_* inside.
  using FileCheck = std::function<void(const FileDialogRequest&)>;
  using MessageCheck = std::function<void(const MessageRequest&)>;
  // Fills or inspects the form as the user would and gives its result code.
  using ModalAnswer = std::function<int(QDialog&)>;
  // Runs the dialog (AnswerTemplateAsUser) or answers it without running, giving its result.
  using TemplateAnswer = std::function<int(TemplateDialog&)>;

  ScriptedInteraction() = default;
  ScriptedInteraction(const ScriptedInteraction&) = delete;
  ScriptedInteraction& operator=(const ScriptedInteraction&) = delete;
  ~ScriptedInteraction() override;

  // --- the script, in the order the calls must come ----------------------------------------
  // The answer keeps the request's filter entry unless given.
  ScriptedInteraction& ExpectOpenFile(const QString& path, FileCheck check = {});
  ScriptedInteraction& ExpectOpenFile(const FileDialogAnswer& answer, FileCheck check = {});
  ScriptedInteraction& ExpectOpenFileCancelled(FileCheck check = {});
  ScriptedInteraction& ExpectSaveFile(const QString& path, FileCheck check = {});
  ScriptedInteraction& ExpectSaveFileCancelled(FileCheck check = {});
  // The text must match exactly.
  ScriptedInteraction& ExpectMessageBox(const QString& text,
                                        QMessageBox::StandardButton answer = QMessageBox::Ok,
                                        MessageCheck check = {});
  ScriptedInteraction& ExpectErrorBox(const QString& text);
  // formName is the form's objectName(); empty accepts any form.
  ScriptedInteraction& ExpectModal(const QString& formName, ModalAnswer answer);
  ScriptedInteraction& ExpectModal(const QString& formName, int result);
  // A dialog built from the template with that id.
  ScriptedInteraction& ExpectTemplateDialog(int templateId, TemplateAnswer answer);

  // --- results -------------------------------------------------------------------------------
  bool Done() const { return steps_.empty(); }
  // Fails the test for every scripted answer not used yet, and forgets them.
  void VerifyDone();
  // One line per call received, in order, e.g. "message box: Błąd!: Nieobsługuje ...".
  const std::vector<QString>& Log() const { return log_; }

  // --- Interaction ---------------------------------------------------------------------------
  std::optional<FileDialogAnswer> RunFileDialog(const FileDialogRequest& request) override;
  QMessageBox::StandardButton ShowMessageBox(const MessageRequest& request) override;
  void ShowErrorBox(const QString& message) override;
  int RunModal(QDialog& form) override;
  int RunTemplateDialog(TemplateDialog& dialog) override;

 private:
  enum class Kind { OpenFile, SaveFile, MessageBox, ErrorBox, Modal, TemplateDialog };

  struct Step {
    explicit Step(Kind k) : kind(k) {}
    Kind kind;
    std::optional<FileDialogAnswer> file;  // nothing: cancelled
    bool keepFilterIndex = true;
    FileCheck fileCheck;
    QString text;
    QMessageBox::StandardButton button = QMessageBox::Ok;
    MessageCheck messageCheck;
    QString formName;
    ModalAnswer modal;
    int templateId = 0;
    TemplateAnswer templateAnswer;
  };

  static const char* KindName(Kind kind);
  ScriptedInteraction& Add(Step step);
  // The next step when it is of that kind; otherwise reports the call and gives nothing.
  std::optional<Step> Take(Kind kind, const QString& description);

  std::deque<Step> steps_;
  std::vector<QString> log_;
};

}  // namespace vexil::testing
