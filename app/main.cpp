// Vexil: the application, its state objects, its six forms in their fixed order, the event loop.
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include "app/start.h"
#include "platform/files.h"
#include "rom/edit_history.h"
#include "rom/rom_image.h"
#include "rom/search.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "table/codec.h"
#include "table/tab.h"
#include "ui/forms/udialog.h"
#include "ui/forms/uedit.h"
#include "ui/forms/uedit_table.h"
#include "ui/forms/uopcje.h"
#include "ui/forms/upisz.h"
#include "ui/main/form1.h"
#include "ui/resdialogs/rdialog.h"
#include "widgets/application_window.h"
#include "widgets/interaction.h"
#include "widgets/process_launcher.h"

namespace {

// While the application object is made: Qt's messages go to standard error as they would, and a
// fatal one (no platform plugin could start: a display that does not answer, a plugin missing)
// ends the program with status 1 instead of aborting it.
void StartMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
  if (type == QtFatalMsg) {
    std::fflush(stderr);
    std::_Exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  vexil::IgnoreFileSizeSignal();  // a save past the file-size limit fails instead of killing us
  if (!vexil::DisplayGiven(std::getenv, {argv, static_cast<std::size_t>(argc)})) {
    std::cerr << vexil::NoDisplayLine(std::getenv);
    return 1;
  }
  const QtMessageHandler qtMessages = qInstallMessageHandler(StartMessage);
  QApplication app(argc, argv);
  qInstallMessageHandler(qtMessages);
  // The name, not the display name: X11 would append a display name to every window title.
  QApplication::setApplicationName(QStringLiteral("Vexil"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/102")));
  // The interface is Polish whatever the system's language, Qt's own dialogs included.
  QTranslator qtTexts;
  if (qtTexts.load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"),
                   QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&qtTexts);
  }

  vexil::RomImage rom;
  vexil::EditHistory history(rom);
  vexil::Tab tab;
  vexil::TableCodec codec;
  vexil::SearchState search;
  vexil::Settings settings;
  vexil::QtInteraction interaction;
  vexil::QtProcessLauncher launcher;

  const std::filesystem::path settingsFile =
      vexil::SettingsFileFor(vexil::NativePath(QApplication::applicationFilePath()));
  vexil::TForm1 form1(history, tab, codec, search, settings, interaction, settingsFile);
  interaction.SetParent(&form1);
  vexil::TFDialog fDialog(interaction, &form1);
  vexil::TfmETable fmETable(tab, interaction, &form1);
  vexil::TDEdit dEdit(history, interaction, &form1);
  vexil::TFText fText(history, tab, settings, interaction, &form1);
  vexil::TForm2 form2(settings, interaction, &form1);
  vexil::ApplicationWindow application;
  application.SetMainWindow(&form1);
  vexil::RDialog rDialog(tab, interaction);
  form1.SetForms({&fDialog, &fmETable, &dEdit, &fText, &form2, &rDialog, &application});
  form1.SetProcessLauncher(launcher);

  form1.show();
  // The file named on the command line opens once the event loop runs, over the shown window.
  QTimer::singleShot(0, &form1, [&form1] { form1.OpenCommandLine(QApplication::arguments()); });
  return QApplication::exec();
}
