// Enter in a dialog, the same in every window: Enter in a field presses the window's default button,
// Enter on a focused button presses that button. Each showing gives the window back the default
// button of its mode and its start focus, whatever was clicked or focused when it last closed.
#pragma once

#include <functional>

class QDialog;
class QPushButton;
class QWidget;

namespace ui {

struct EnterKeys {
    // The button Enter presses in the window's current mode; none: Enter in a field does nothing.
    std::function<QPushButton*()> defaultButton;
    // Where the focus starts at each showing; none: it stays where it was.
    std::function<QWidget*()> startFocus;
};

// Installs the handling on the dialog for its whole life. Buttons added later are included.
void handleEnter(QDialog* dialog, EnterKeys keys);

} // namespace ui
