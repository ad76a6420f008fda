// Widgets placed at fixed positions, as the fixed-size windows lay them out.
#pragma once

#include <QPushButton>
#include <QRect>

namespace ui {

// A button named and placed at the given geometry.
inline QPushButton* placedButton(const QString& name, const QString& caption, QWidget* parent,
                                 const QRect& geometry) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    return b;
}

} // namespace ui
