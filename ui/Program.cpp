#include "ui/Program.h"

#include <QApplication>
#include <QWidget>

namespace ui {
namespace {
std::function<void()> endHandler;
}

void requestEnd() {
    if (endHandler) {
        endHandler();
        return;
    }
    // exit() ends the main loop and every nested modal loop of the thread.
    QCoreApplication::exit(0);
    for (QWidget* w : QApplication::topLevelWidgets())
        w->hide();
}

std::function<void()> setEndHandler(std::function<void()> handler) {
    auto previous = std::move(endHandler);
    endHandler = std::move(handler);
    return previous;
}

} // namespace ui
