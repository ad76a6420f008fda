#include "ui/ErrorReport.h"

#include "data/DbError.h"
#include "ui/Messages.h"

namespace ui {

QString errorReportCaption() {
    return QStringLiteral("Ошибка");
}

bool runReported(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const data::DbError& e) {
        error(e.message(), errorReportCaption());
    }
    return false;
}

bool Application::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    runReported([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace ui
