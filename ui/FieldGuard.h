// Boxes an operator types numbers and names into, each held to its field of the one table
// (data/FieldRanges.h). A keystroke, paste or drop the field cannot take is refused, and a note
// beside the box says why ("Время — целое число от 0 до 24 ч"): nothing typed is dropped silently,
// and nothing is cut. Until the box is changed again it is unsettled: in a number box what is typed
// on is refused too, so that the rest of a refused number never joins what stood before ("1,5" stays
// "1", not "15"), and a save refuses the box. A click into a number box selects its whole number, so
// that typing replaces it. At save, a value the field does not take (a refused keystroke not yet
// mended, a number outside its range, a text set too long) is refused with a message that names the
// field.
#pragma once

#include "data/FieldRanges.h"

#include <QString>
#include <initializer_list>
#include <optional>

class QLineEdit;

namespace ui {

// The box takes digits and, where the field takes decimals, one decimal mark ("," or ".", shown as
// "."), up to the field's most; a text below the least may be typed and is refused at save.
void numberField(QLineEdit* box, const data::NumberRange& range);

// The box takes at most the field's width; near the limit it shows how many characters remain.
void textField(QLineEdit* box, const data::TextWidth& width);

// The note shown beside the box now; empty when none is.
QString fieldNote(const QLineEdit* box);
// Whether nothing was refused in the box since its text last changed.
bool fieldSettled(const QLineEdit* box);
// Shows the box's note again (a cell that will not be left while it is unsettled).
void showFieldNote(QLineEdit* box);

// The number in a number box as statements take it ("15", "1.5"); none when its text is no number of
// its field's range.
std::optional<QString> numberIn(const QLineEdit* box);

// At save: the first enabled box whose text its field does not take is named in an error message
// (the field's rule) and gets the focus; false then. Boxes that are no fields pass, and so do empty
// ones unless emptyRefused (whether a box must be filled is the editor's own check, with its own
// message).
bool fieldsAcceptable(std::initializer_list<QLineEdit*> boxes, bool emptyRefused = false);

} // namespace ui
