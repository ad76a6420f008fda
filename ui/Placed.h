// Widgets placed at fixed positions, as the fixed-size windows lay them out.
#pragma once

#include <QPushButton>
#include <QRect>

namespace ui {

// A button named and placed at the given geometry; it never takes Enter as the default button.
inline QPushButton* placedButton(const QString& name, const QString& caption, QWidget* parent,
                                 const QRect& geometry) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    b->setAutoDefault(false);
    return b;
}

} // namespace ui
