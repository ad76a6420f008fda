// Modal windows are shown through showModal, so that tests can act on a window instead of
// entering a nested event loop they cannot see.
#pragma once

#include <functional>

class QDialog;

namespace ui {

// Shows the dialog modally, within the free area of its screen and no larger than it
// (ui/ScreenFit.h), and returns its result code once it has closed.
int showModal(QDialog* dialog);

// A test installs a script that receives the dialog, acts on it, and returns the result code it
// closes with. An empty function restores the real modal loop. Returns the previous script.
using ModalScript = std::function<int(QDialog*)>;
ModalScript setModalScript(ModalScript script);

} // namespace ui
