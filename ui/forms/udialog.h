// The one single-line prompt, reused for every question the program asks: search texts, the
// pointer, the address, a bookmark's name or number. Each call configures it through ShowPrompt;
// the caller then reads the edit's text and, where it matters, the "hex" radio.
//
// What the user leaves in it survives to the next call: the radios above all, and the text and
// the buttons' state until the next call sets the text. Result 1 is "BFind" (click or Enter, only
// while it is enabled); 2 is "BFindNext" or closing the window in any way. Escape does nothing.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text_encoding.h"

class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;

namespace vexil {

class Interaction;
class TableTextValidator;

class TFDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMaxTextLength = 99;
  static constexpr int kResultFind = 1;
  static constexpr int kResultFindNext = 2;  // also every other way of closing
  // The window's outer heights with and without the row of the data type and the second button.
  static constexpr int kHeightWithDataType = 96;
  static constexpr int kHeightWithoutDataType = 62;

  explicit TFDialog(Interaction& interaction, QWidget* parent = nullptr);

  // --- controls ------------------------------------------------------------------------------
  QLabel* TEXT = nullptr;  // "Nazwa:" or "Numer:"
  QLineEdit* FindText = nullptr;
  QPushButton* BFind = nullptr;  // the default button, result 1
  QPushButton* BFindNext = nullptr;
  QGroupBox* typ_danych = nullptr;
  QRadioButton* hex = nullptr;
  QRadioButton* txt = nullptr;

  // --- commands ------------------------------------------------------------------------------
  // Sets the caption, the text (in `encoding`; the change handler sees it under the previous
  // call's mode), the button captions, whether the data type and the second button show, the
  // mode, the height and the label; then runs the form modally through the interaction seam and
  // gives its result. The edit keeps only what `encoding` can hold.
  int ShowPrompt(const QString& caption, std::string_view initialText, const QString& findCaption,
                 const QString& findNextCaption, bool showDataType, std::uint8_t mode,
                 bool nameLabel, TextEncoding encoding = TextEncoding::Cp1250);
  // Checking "hex" while it was unchecked runs hexClick; false checks "text".
  void SetHexChecked(bool checked);

  // --- queries -------------------------------------------------------------------------------
  // The edit's text in the encoding the last call named.
  std::string EnteredText() const;
  bool HexChecked() const;
  // 1 turns the hexadecimal typing aid on; every other value leaves it off.
  std::uint8_t PromptMode() const { return promptMode_; }
  // The outer height the last call set: kHeightWithDataType or kHeightWithoutDataType.
  int FormHeight() const { return formHeight_; }

  // --- events --------------------------------------------------------------------------------
  // Keeps both buttons enabled exactly while there is text; in mode 1 a final hex digit (or a
  // lowercase "a" to "f") upper-cases the letters "a" to "z", and a final "h" stays lowercase,
  // the caret going to the end in both cases.
  void FindTextChange();
  // Removes every space from the edit's text.
  void hexClick();

 protected:
  // Escape does nothing, Alt+F4 closes with 2 even where no window manager would.
  void keyPressEvent(QKeyEvent* event) override;
  // The edit takes the focus with its whole text selected at every opening.
  void showEvent(QShowEvent* event) override;
  // Tab runs FindText, BFind, BFindNext, the group; the group is one stop, at its checked radio,
  // as in the platform's dialogs.
  bool focusNextPrevChild(bool next) override;

 private:
  void reject() override;  // the close box and the system menu give 2

  Interaction& interaction_;
  TableTextValidator* validator_ = nullptr;
  std::uint8_t promptMode_ = 0;
  int formHeight_ = kHeightWithDataType;
};

}  // namespace vexil
