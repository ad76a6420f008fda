// Marked controls (a shown shift, a day off): bold on a coloured background; unmarked ones regular on
// the system button face.
#pragma once

#include <QColor>

class QWidget;

namespace ui {

void setMarked(QWidget* control, bool marked, const QColor& colour);

// The colour of a day off.
inline const QColor kDayOffRed(255, 0, 0);

} // namespace ui
