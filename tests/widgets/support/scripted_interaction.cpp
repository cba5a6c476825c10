/*
 * Stands in for the user by answering dialog requests from a queue of steps prepared in advance.
 * The Expect methods append steps in the order the code under test must ask; the Run and Show
 * methods each pass through Take, which logs the request and removes the front step. A wrong kind,
 * wrong text or empty queue records a test failure and still returns an answer, so the code under
 * test keeps running. Steps left over are reported by VerifyDone, at the latest on destruction.
 */
#include "tests/widgets/support/scripted_interaction.h"

#include <gtest/gtest.h>

#include <utility>

namespace vexil::testing {
namespace {

std::string Utf8(const QString& text) {
  return text.toStdString();
}

}  // namespace

// Leftover steps fail the test even when it never calls VerifyDone itself.
ScriptedInteraction::~ScriptedInteraction() {
  VerifyDone();
}

const char* ScriptedInteraction::KindName(Kind kind) {
  switch (kind) {
    case Kind::OpenFile:
      return "open-file dialog";
    case Kind::SaveFile:
      return "save-file dialog";
    case Kind::MessageBox:
      return "message box";
    case Kind::ErrorBox:
      return "error box";
    case Kind::Modal:
      return "modal form";
    case Kind::TemplateDialog:
      return "template dialog";
  }
  return "?";
}

ScriptedInteraction& ScriptedInteraction::Add(Step step) {
  steps_.push_back(std::move(step));
  return *this;
}

ScriptedInteraction& ScriptedInteraction::ExpectOpenFile(const QString& path, FileCheck check) {
  Step step(Kind::OpenFile);
  // The 0 is a placeholder: while keepFilterIndex is set, RunFileDialog replaces it with the
  // filter index of the request, as if the user had left the filter alone.
  step.file = FileDialogAnswer{path, 0};
  step.fileCheck = std::move(check);
  return Add(std::move(step));
}

ScriptedInteraction& ScriptedInteraction::ExpectOpenFile(const FileDialogAnswer& answer,
                                                         FileCheck check) {
  Step step(Kind::OpenFile);
  step.file = answer;
  // The caller gave a whole answer, so its filter index must reach the code under test unchanged.
  step.keepFilterIndex = false;
  step.fileCheck = std::move(check);
  return Add(std::move(step));
}

ScriptedInteraction& ScriptedInteraction::ExpectOpenFileCancelled(FileCheck check) {
  Step step(Kind::OpenFile);
  // step.file stays empty, and RunFileDialog returns that empty optional as the cancelled answer.
  step.fileCheck = std::move(check);
  return Add(std::move(step));
}

ScriptedInteraction& ScriptedInteraction::ExpectSaveFile(const QString& path, FileCheck check) {
  Step step(Kind::SaveFile);
  step.file = FileDialogAnswer{path, 0};
  step.fileCheck = std::move(check);
  return Add(std::move(step));
}

ScriptedInteraction& ScriptedInteraction::ExpectSaveFileCancelled(FileCheck check) {
  Step step(Kind::SaveFile);
  step.fileCheck = std::move(check);
  return Add(std::move(step));
}

ScriptedInteraction& ScriptedInteraction::ExpectMessageBox(const QString& text,
                                                           QMessageBox::StandardButton answer,
                                                           MessageCheck check) {
  Step step(Kind::MessageBox);
  step.text = text;
  step.button = answer;
  step.messageCheck = std::move(check);
  return Add(std::move(step));
}

ScriptedInteraction& ScriptedInteraction::ExpectErrorBox(const QString& text) {
  Step step(Kind::ErrorBox);
  step.text = text;
  return Add(std::move(step));
}

ScriptedInteraction& ScriptedInteraction::ExpectModal(const QString& formName, ModalAnswer answer) {
  Step step(Kind::Modal);
  step.formName = formName;
  step.modal = std::move(answer);
  return Add(std::move(step));
}

ScriptedInteraction& ScriptedInteraction::ExpectModal(const QString& formName, int result) {
  // The fixed result is wrapped in a callback that ignores the form, so RunModal has one path for
  // both overloads.
  return ExpectModal(formName, [result](QDialog&) { return result; });
}

ScriptedInteraction& ScriptedInteraction::ExpectTemplateDialog(int templateId,
                                                               TemplateAnswer answer) {
  Step step(Kind::TemplateDialog);
  step.templateId = templateId;
  // The text only names the step in VerifyDone's message; RunTemplateDialog compares templateId.
  step.text = QString::number(templateId);
  step.templateAnswer = std::move(answer);
  return Add(std::move(step));
}

void ScriptedInteraction::VerifyDone() {
  for (const Step& step : steps_) {
    // Modal steps keep their name in formName; the other kinds use text, which stays empty for
    // file dialogs.
    const QString& what = step.kind == Kind::Modal ? step.formName : step.text;
    ADD_FAILURE() << "scripted " << KindName(step.kind) << " was never asked for"
                  << (what.isEmpty() ? "" : ": ") << Utf8(what);
  }
  // Emptying the queue keeps the destructor from reporting the same steps again.
  steps_.clear();
}

std::optional<ScriptedInteraction::Step> ScriptedInteraction::Take(Kind kind,
                                                                   const QString& description) {
  // Logged before any check, so unexpected and mismatched requests appear in the log too.
  log_.push_back(QString::fromUtf8(KindName(kind)) + QStringLiteral(": ") + description);
  if (steps_.empty()) {
    ADD_FAILURE() << "unexpected " << KindName(kind) << ": " << Utf8(description);
    return std::nullopt;
  }
  // The step is used up even when its kind is wrong. With a save-file step and then a message box
  // step queued, a message box request fails and drops the save-file step; a second message box
  // request then gets the right one.
  Step step = std::move(steps_.front());
  steps_.pop_front();
  if (step.kind != kind) {
    ADD_FAILURE() << "expected a " << KindName(step.kind) << ", got a " << KindName(kind) << ": "
                  << Utf8(description);
    return std::nullopt;
  }
  return step;
}

std::optional<FileDialogAnswer> ScriptedInteraction::RunFileDialog(
    const FileDialogRequest& request) {
  const Kind kind = request.kind == FileDialogKind::Open ? Kind::OpenFile : Kind::SaveFile;
  std::optional<Step> step = Take(kind, request.filter);
  if (!step) return std::nullopt;
  if (step->fileCheck) step->fileCheck(request);
  // Only a step with a file has an index to fill in; a cancelled one is returned empty.
  if (step->file && step->keepFilterIndex) step->file->filterIndex = request.filterIndex;
  return step->file;
}

QMessageBox::StandardButton ScriptedInteraction::ShowMessageBox(const MessageRequest& request) {
  std::optional<Step> step =
      Take(Kind::MessageBox, request.caption + QStringLiteral(": ") + request.text);
  if (!step) return QMessageBox::NoButton;
  // A different text is a non-fatal failure: the check still runs and the scripted button is still
  // returned.
  EXPECT_EQ(Utf8(request.text), Utf8(step->text)) << "message box text";
  if (step->messageCheck) step->messageCheck(request);
  return step->button;
}

void ScriptedInteraction::ShowErrorBox(const QString& message) {
  std::optional<Step> step = Take(Kind::ErrorBox, message);
  if (!step) return;
  EXPECT_EQ(Utf8(message), Utf8(step->text)) << "error box text";
}

int ScriptedInteraction::RunModal(QDialog& form) {
  std::optional<Step> step = Take(Kind::Modal, form.objectName());
  if (!step) return QDialog::Rejected;
  // An empty formName accepts any form.
  if (!step->formName.isEmpty()) {
    EXPECT_EQ(Utf8(form.objectName()), Utf8(step->formName)) << "modal form";
  }
  const int result = step->modal ? step->modal(form) : QDialog::Rejected;
  // The form may never have been shown or closed, so its result is set here to make form.result()
  // agree with the returned value.
  form.setResult(result);
  return result;
}

int ScriptedInteraction::RunTemplateDialog(TemplateDialog& dialog) {
  std::optional<Step> step =
      Take(Kind::TemplateDialog,
           QString::number(dialog.TemplateId()) + QStringLiteral(": ") + dialog.windowTitle());
  if (!step) return 0;
  EXPECT_EQ(dialog.TemplateId(), step->templateId) << "template dialog";
  // Without a callback the dialog gets 0, the same answer as when no step matches.
  return step->templateAnswer ? step->templateAnswer(dialog) : 0;
}

}  // namespace vexil::testing
