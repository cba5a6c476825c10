// Windows-1250 (Central European) text, where the program's 8-bit strings meet Qt.
//
// The code page's own table (platform/cp1250.h), so that the program does not depend on the ICU
// converters a Qt build may or may not carry. A character the code page cannot hold is dropped on
// the way back.
#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

#include "platform/cp1250.h"

namespace vexil {

// conversions
QString FromCp1250(std::string_view bytes);
std::string ToCp1250(QStringView text);

}  // namespace vexil
