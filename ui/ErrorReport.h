// The error report: a database error a handler raises is shown in the operator's language, and the
// action that raised it stops there.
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

// Runs a handler the way every handler of the program runs (ui/Guarded.h connects them so): an
// exception it raises stops it and is caught here, never leaving the slot. A database error is
// reported as describe() words it (not one the operator cancelled); any other error is reported as a
// fault of the program. Returns false when the handler stopped on an error. While a statement is waited
// for, the handler runs once the wait is over (ui/StatementWaits.h).
bool runReported(const std::function<void()>& action);

// The caption of the default error report.
QString errorReportCaption();

// The program's application object: the focused control is always marked (ui/FocusMark.h).
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
};

} // namespace ui
