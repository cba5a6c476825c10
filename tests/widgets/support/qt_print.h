// Lets GoogleTest print Qt values in failure messages.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, so the overloads stand in the global
// namespace, beside the Qt types.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QPoint& point, std::ostream* out) {
  *out << '(' << point.x() << ", " << point.y() << ')';
}

inline void PrintTo(const QRect& rect, std::ostream* out) {
  *out << "QRect(" << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height()
       << ')';
}

// name() gives #rrggbb, so opaque red prints as #ff0000 and alpha is not shown.
inline void PrintTo(const QColor& color, std::ostream* out) {
  *out << color.name().toStdString();
}
