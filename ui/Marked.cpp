/*
 * Sets the control's own background role to the colour, or to the application's button colour when
 * unmarked, and makes the font bold to match. Auto-fill is needed for that background to be
 * painted.
 */
#include "ui/Marked.h"

#include <QApplication>
#include <QWidget>

namespace ui {

void setMarked(QWidget* control, bool marked, const QColor& colour) {
    QPalette palette = control->palette();
    palette.setColor(control->backgroundRole(),
                     marked ? colour : QApplication::palette().color(QPalette::Button));
    control->setPalette(palette);
    control->setAutoFillBackground(true);
    QFont font = control->font();
    font.setBold(marked);
    control->setFont(font);
}

} // namespace ui
