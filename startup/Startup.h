// Start-up: the connection from the command line, the program's windows, the login.
#pragma once

#include "directories/OperationKindList.h"
#include "directories/PriceList.h"
#include "directories/ProductList.h"
#include "directories/WorkerList.h"
#include "journal/JournalWindow.h"
#include "reports/MonthWindows.h"
#include "reports/SummaryReportsWindow.h"
#include "startup/LoginWindow.h"
#include "startup/VersionCheck.h"
#include "timesheets/ExtraWorkRegister.h"
#include "timesheets/PayTimesheetWindow.h"
#include "timesheets/ShiftTimesheetWindow.h"
#include "ui/StatementWaits.h"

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
    LoginWindow login;

private:
    void fillMenu();
    // What the logged-in profile may open and do: the menu items, the pay timesheet's rebuild, the
    // changes of the extra-work register.
    void restrictTo(login::Profile profile);

    // The menu items some profiles may not open, with who may.
    std::vector<std::pair<QAction*, bool (*)(login::Profile)>> restrictedItems_;
};

struct Program {
    std::unique_ptr<domain::DataModule> module;
    std::unique_ptr<Windows> windows;
};

// The relations the program works on that the connected database lacks, in a fixed order.
QStringList missingRelations(data::Connection& connection);

// Opens the connection given by the positional arguments and creates every window, the login
// window shown. When the database cannot be reached, or lacks relations the program works on, tells the
// user once and returns an empty Program.
Program start(const QStringList& arguments);

} // namespace startup
