// The default error report: a database error that reaches the event loop is shown in the operator's
// language, and the action that raised it stops there.
#pragma once

#include "ui/Messages.h"

#include <QApplication>
#include <functional>

namespace data {
class DbError;
}

namespace ui {

// The one place a database error becomes what the operator reads: a Russian sentence saying what
// happened and what to do, chosen by the SQLSTATE's class (connection lost, workstations in each
// other's way, a relation or column missing, a value or a write the database refused), with the
// server's own text as the detail. The program's own errors (no SQLSTATE) are shown as they are.
Message describe(const data::DbError& error);

// Shows the error as describe() words it.
void report(const data::DbError& error);

// Runs an action the way the event loop runs a handler: a database error is reported in a message
// box and swallowed. Returns false when the action stopped on an error.
bool runReported(const std::function<void()>& action);

// The caption of the default error report.
QString errorReportCaption();

// The program's application object: database errors that reach the event loop are reported there,
// and the focused control is always marked (ui/FocusMark.h).
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace ui
