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

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv) {
    // Timestamps read from the database become local date-times through the C library, which
    // otherwise looks at the zone file again for every value. ":/etc/localtime" is the zone the
    // library uses when TZ is not set.
    if (qEnvironmentVariableIsEmpty("TZ")) qputenv("TZ", ":/etc/localtime");
}

bool Application::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    runReported([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace ui
