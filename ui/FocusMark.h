// The control that has the focus is always marked, however it got the focus: the style's focus mark
// (a button's highlighted frame, a box's focus frame) is drawn also after a mouse click or when a
// window puts the focus somewhere itself, not only after Tab, so that the operator always sees which
// control Enter and the typed keys go to.
#pragma once

class QApplication;

namespace ui {

// Wraps the application's style once; the windows made afterwards draw with it.
void markFocusAlways(QApplication& application);

} // namespace ui
