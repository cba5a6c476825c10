// The strip for typing text through the table: a borderless modal window holding one edit,
// shown over the middle of the main window. Enter encodes the text through the table and writes
// the key bytes into the image from the text offset on; Escape writes nothing. While the user
// types, the main window's status bar counts the characters against the line length.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QString>

#include <cstdint>
#include <functional>

class QKeyEvent;

namespace vexil {

class Interaction;
class EditHistory;
class RomImage;
class TableTextValidator;
struct Settings;
struct Tab;

// The strip's edit. With AutoSelect off, gaining the focus keeps the caret where the caller put it
// instead of selecting the whole text.
class TPiszEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TPiszEdit(QWidget* parent = nullptr);
  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool on) { autoSelect_ = on; }

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  bool autoSelect_ = true;
};

class TFText : public QDialog {
  Q_OBJECT

 public:
  // Sets a status panel's text; the strip writes panel 2 of the main window.
  using StatusSink = std::function<void(const QString& text)>;

  // The text is written through `history`, which holds the image.
  TFText(EditHistory& history, const Tab& tab, const Settings& settings, Interaction& interaction,
         QWidget* parent = nullptr);

  TPiszEdit* Pisz = nullptr;

  void SetStatusSink(StatusSink sink) { statusSink_ = std::move(sink); }

  // --- commands ------------------------------------------------------------------------------
  // Shows the strip for the text offset, modally through the interaction seam. The caller fills
  // Pisz and places its caret first. Gives the modal result, which callers may ignore.
  int ShowTextEdit(std::uint32_t offset);
  // Encodes the text through the table, writes it from the text offset on (only below the image's
  // end), records the count and closes the strip. A text with a character the encoder would skip
  // is refused in the "Błąd!" box naming it: nothing is written, and the strip stays open with the
  // character selected.
  void WstawTextDoRomu(const QString& text);

  // --- queries -------------------------------------------------------------------------------
  // Bytes written when the strip last closed, however many; 0 after Escape.
  std::size_t WrittenCount() const { return writtenCount_; }
  std::uint32_t TextOffset() const { return textOffset_; }

  // --- events --------------------------------------------------------------------------------
  // Enter and Escape; true when the key was one of them.
  bool PiszKeyDown(int key);
  void PiszChange();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  EditHistory& history_;
  RomImage& rom_;
  const Tab& tab_;
  const Settings& settings_;
  Interaction& interaction_;
  StatusSink statusSink_;
  TableTextValidator* validator_ = nullptr;
  std::uint32_t textOffset_ = 0;
  std::size_t writtenCount_ = 0;
};

}  // namespace vexil
