// The program's bitmap icon is the scalable drawing rendered at 32 by 32 pixels: a change to the
// drawing that is not rendered again fails here.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/temp_files.h"

namespace vexil {
namespace {

QImage Pixels(const std::filesystem::path& file) {
  QImage image(QString::fromStdString(file.string()));
  // Premultiplied: the colour of a fully transparent pixel says nothing.
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The largest difference of one channel of one pixel, or -1 when the sizes differ.
int LargestDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      for (const int d :
           {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q), qAlpha(p) - qAlpha(q)}) {
        largest = std::max(largest, std::abs(d));
      }
    }
  }
  return largest;
}

TEST(ProgramIcon, IsTheScalableDrawingAt32Pixels) {
  const std::filesystem::path source = VEXIL_SOURCE_DIR;
  const QImage icon = Pixels(source / "resources" / "program_icon.png");
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.width(), 32);
  EXPECT_EQ(icon.height(), 32);

  const std::string renderer = VEXIL_RSVG_CONVERT;
  if (renderer.empty()) GTEST_SKIP() << "rsvg-convert is not installed (librsvg2-bin)";
  testing::TempFolder dir;
  const std::filesystem::path rendered = dir / "rendered.png";
  const std::string command = "'" + renderer + "' -w 32 -h 32 -o '" + rendered.string() + "' '" +
                              (source / "resources" / "linux" / "vexil.svg").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const int difference = LargestDifference(icon, Pixels(rendered));
  EXPECT_GE(difference, 0) << "the rendering is not 32 by 32";
  // Another version of the renderer may smooth an edge a little differently.
  EXPECT_LE(difference, 24) << "render it again: rsvg-convert -w 32 -h 32 -o "
                               "resources/program_icon.png resources/linux/vexil.svg";
}

}  // namespace
}  // namespace vexil
