#include "ui/Modal.h"

#include "ui/ScreenFit.h"

#include <QDialog>

namespace ui {
namespace {
ModalScript script;
}

int showModal(QDialog* dialog) {
    // Every window opens within its screen, however small.
    placeOnScreen(dialog);
    if (script) {
        // The window is really shown (offscreen in tests), so its show handlers run as in use.
        dialog->setModal(true);
        dialog->show();
        int result = script(dialog);
        if (dialog->isVisible()) dialog->done(result);
        return result;
    }
    return dialog->exec();
}

ModalScript setModalScript(ModalScript s) {
    ModalScript previous = std::move(script);
    script = std::move(s);
    return previous;
}

} // namespace ui
