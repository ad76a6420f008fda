// How the program's text boxes behave in an operator's hands: a typed field hands its whole text over
// to the next keystroke, a shown text is read from its start, and a box no wider than its column says
// how much room is left and refuses a paste that would not fit instead of cutting it.
#pragma once

#include <QString>

class QLineEdit;

namespace ui {

// The whole text is selected whenever the box gets the focus (Tab, a click, the window's start), so
// that typing replaces a "0" put there instead of writing "05".
void selectWholeOnFocus(QLineEdit* box);

// Whatever is set into the box is shown from its first character, not scrolled to its end.
void showFromStart(QLineEdit* box);

// At most `most` characters: near the limit the box shows how many remain; typing stops at the limit;
// a paste or drop that would pass it is refused with a message and the text stays as it was.
void limitLength(QLineEdit* box, int most);

// The message of a refused paste.
QString refusedPasteText(int most);

} // namespace ui
