// Enter in a dialog, the same in every window: Enter in a field presses the window's default button,
// Enter on a focused button presses that button. Each showing gives the window back the default
// button of its mode and its start focus, whatever was clicked or focused when it last closed. While
// another button has the focus the default button does not look like one, since Enter presses the
// focused button then.
#pragma once

#include <QList>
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

// A control of an editor's order of filling, and whether it is still to be filled.
struct ToFill {
    QWidget* control;
    std::function<bool()> empty;
};

// Back from a picker: the focus goes to the first enabled control of the order after the picked one
// that is still to be filled (round to the start of the order when none after it is), or to the save
// button once none is.
void focusNextToFill(const QList<ToFill>& order, const QWidget* picked, QPushButton* save);

} // namespace ui
