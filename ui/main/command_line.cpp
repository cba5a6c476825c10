// Opening the file named on the program's command line, as a file manager's "Open with" asks.
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "ui/main/form1.h"

namespace vexil {

void TForm1::OpenCommandLine(const QStringList& arguments) {
  if (arguments.size() < 2 || arguments.at(1).isEmpty()) return;
  // Made absolute now: the caption, the recent item and a later save must not depend on the
  // folder the program was started in.
  const QString path = QDir::current().absoluteFilePath(arguments.at(1));
  Guarded([this, &path] {
    if (QFileInfo(path).suffix().compare(QStringLiteral("tbl"), Qt::CaseInsensitive) == 0) {
      // The file as named: on a file system that tells case apart, "x.TBL" is not "x.tbl".
      OpenTable(NativePath(path));
      return;
    }
    OpenRom(path);
    AddRecent(path);
  });
}

}  // namespace vexil
