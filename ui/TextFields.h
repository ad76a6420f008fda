// How the program's text boxes behave in an operator's hands: a typed field hands its whole text over
// to the next keystroke, and a shown text is read from its start. (What a box takes, and how it says
// what it refuses, is ui/FieldGuard.h.)
#pragma once

#include <QString>

class QLineEdit;

namespace ui {

// The whole text is selected whenever the box gets the focus (Tab, a click, the window's start), so
// that typing replaces a "0" put there instead of writing "05".
void selectWholeOnFocus(QLineEdit* box);

// Whatever is set into the box is shown from its first character, not scrolled to its end.
void showFromStart(QLineEdit* box);

} // namespace ui
