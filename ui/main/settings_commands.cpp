// Reading the settings file at start-up and writing it at close, and the recent items it fills.
#include <QAction>
#include <QFile>

#include "settings/settings.h"
#include "settings/settings_file.h"
#include "ui/main/form1.h"

namespace vexil {

static_assert(kRecentItems == kRecentFiles, "every recent item has its key in the settings file");

void TForm1::LoadSettings() {
  if (settingsFile_.empty()) return;
  StoredSettings values;
  const QRect bounds = geometry();
  // Height stands before width here, the reverse of what setGeometry takes below.
  values.Window = {bounds.x(), bounds.y(), bounds.height(), bounds.width()};
  values.EmulatorPaths = settings_.EmulatorPaths;
  // The qualifier is needed: inside the class the plain name finds this method, not the
  // namespace's function.
  vexil::LoadSettings(settingsFile_, values);

  setGeometry(values.Window.Left, values.Window.Top, values.Window.Width, values.Window.Height);
  settings_.EmulatorPaths = values.EmulatorPaths;
  // Going through SetRecentItem keeps the stored path, its text and the menu item in step.
  for (int i = 0; i < kRecentItems; ++i) {
    SetRecentItem(i, values.RecentFiles.at(static_cast<std::size_t>(i)));
  }
  recentSlot_ = values.RecentSlot;
  settings_.LineLength = values.LineLength;
}

void TForm1::SaveSettings() {
  if (settingsFile_.empty()) return;
  // A fresh StoredSettings knows nothing of the window, so a setting added to LoadSettings must be
  // copied in here as well.
  StoredSettings values;
  const QRect bounds = geometry();
  values.Window = {bounds.x(), bounds.y(), bounds.height(), bounds.width()};
  values.EmulatorPaths = settings_.EmulatorPaths;
  for (std::size_t i = 0; i < recentFiles_.size(); ++i) values.RecentFiles.at(i) = recentFiles_[i];
  values.RecentSlot = recentSlot_;
  values.LineLength = settings_.LineLength;
  vexil::SaveSettings(settingsFile_, values);
}

void TForm1::SetRecentItem(int index, const QString& path) {
  // The path overload fills recentPaths_ with text converted back from the native path; the next
  // line then puts the caller's own text there, so the order matters.
  SetRecentItem(index, NativePath(path));
  recentPaths_.at(static_cast<std::size_t>(index)) = path;
}

void TForm1::SetRecentItem(int index, const std::filesystem::path& path) {
  const auto i = static_cast<std::size_t>(index);
  // at() throws on an index outside the list, before anything is changed; a negative index has
  // become a huge size_t and is caught the same way.
  recentFiles_.at(i) = path;
  recentPaths_.at(i) = FromNativePath(path);
  QString caption = QFile::decodeName(QByteArray::fromStdString(RecentCaption(path.string())));
  caption.replace(QLatin1Char('&'), QStringLiteral("&&"));  // a name's "&" is no accelerator
  recentItems_.at(i)->setText(caption);
  // The item's hint: the whole path, shown when the pointer rests on it.
  recentItems_.at(i)->setToolTip(recentPaths_.at(i));
}

}  // namespace vexil
