// Start-up: the connection the site settings name, the program's windows, the login.
#pragma once

#include "directories/OperationKindList.h"
#include "directories/PriceList.h"
#include "directories/ProductList.h"
#include "directories/WorkerList.h"
#include "journal/JournalWindow.h"
#include "reports/HistoryWindow.h"
#include "reports/MonthWindows.h"
#include "reports/SummaryReportsWindow.h"
#include "startup/LoginWindow.h"
#include "startup/VersionCheck.h"
#include "timesheets/ExtraWorkRegister.h"
#include "timesheets/PayTimesheetWindow.h"
#include "timesheets/ShiftTimesheetWindow.h"
#include "ui/StatementWaits.h"

#include "data/Settings.h"
#include "domain/DataModule.h"

#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace startup {

// The program's windows, each made once and kept for the whole run, so that each keeps its own state
// between openings. Each is given the data module and the few windows it opens itself; the journal's
// menu is filled here, in one table (Windows::fillMenu). While they live, the connection's statements
// are waited for the windows' way (ui/StatementWaits.h), within the windows' limits.
class Windows {
public:
    explicit Windows(domain::DataModule& module);
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;

    ui::StatementWaits waits;
    VersionCheck versionCheck;
    directories::WorkerList workers;
    directories::ProductList products;
    directories::OperationKindList operationKinds;
    directories::PriceList prices;
    timesheets::ShiftTimesheetWindow shiftTimesheet;
    timesheets::PayTimesheetWindow payTimesheet;
    timesheets::ExtraWorkRegister extraWork;
    reports::SummaryReportsWindow reports;
    journal::JournalWindow journal;
    reports::MonthWindows month;
    reports::HistoryWindow history;
    LoginWindow login;

private:
    void fillMenu();
    // "История записи" on the journal's and the extra-work register's current row.
    void addRowHistory();
    // What the logged-in profile may open and do: the menu items, the pay timesheet's rebuild, the
    // changes of the extra-work register.
    void restrictTo(login::Profile profile);

    // The menu items some profiles may not open, with who may.
    std::vector<std::pair<QAction*, bool (*)(login::Profile)>> restrictedItems_;
    // The row items of the history, shown to the profiles that may see it.
    std::vector<QAction*> rowHistoryItems_;
};

struct Program {
    std::unique_ptr<domain::DataModule> module;
    std::unique_ptr<Windows> windows;
};

// The relations the program works on that the connected database lacks, in a fixed order.
QStringList missingRelations(data::Connection& connection);

// Opens the connection the settings name and creates every window, the login window shown. While it
// connects, a window says so and names the server. When the settings cannot be used, the database
// cannot be reached (the cause on a line of its own) or it lacks relations the program works on,
// tells the user once and returns an empty Program. startingMs: how long the program has been
// starting already; the operator waits no longer than the settings' timeout in all.
Program start(const data::SiteSettings& settings, qint64 startingMs = 0);

// The connection of a command run without windows, opened from the settings and checked for the
// relations the program works on. Returns what keeps the command from working, to be printed: a
// settings error, the cause of a failed connection on a line of its own, every missing relation;
// empty when the connection is ready.
// In site mode the command connects as the profile's role (the commands that only read as the
// read-only role).
QString openForCommand(data::Connection& connection, const data::SiteSettings& settings,
                       login::Profile profile = login::Profile::ReadOnly);
// The standby of the reports for a command, when the settings name one: a one-line notice, to be
// printed, when it cannot be reached (the command then reads the primary); empty otherwise. A standby
// that goes away during the command leaves its reads for the primary, with the same line on stderr.
QString openStandbyForCommand(data::Connection& standby, const data::SiteSettings& settings,
                              login::Profile profile = login::Profile::ReadOnly);

// Site mode: connects as the profile's role once its code is accepted (the standby too, when the
// reports read one). On failure says why and returns false.
bool connectAs(domain::DataModule& module, const data::SiteSettings& settings, login::Profile profile);

} // namespace startup
