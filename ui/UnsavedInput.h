// Windows that may hold what the operator typed and has not saved yet (an open editor, rows of the fast
// entry). Before the program ends on the operator's word, they are named and the operator confirms.
#pragma once

#include <QStringList>
#include <functional>

class QWidget;

namespace ui {

// The window holds unsaved input while it is shown and the test says so; watched for its whole life.
void watchUnsaved(QWidget* window, std::function<bool()> unsaved = {});
// The titles of the shown windows holding unsaved input, in the order they were watched.
QStringList unsavedWindows();
// True when nothing typed would be lost, or the operator agrees to lose it ("Выйти" / "Остаться",
// "Остаться" the default).
bool confirmLeaving();

} // namespace ui
