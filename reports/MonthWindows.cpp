#include "reports/MonthWindows.h"

#include "reports/MonthChartsWindow.h"
#include "reports/MonthCheckWindow.h"
#include "reports/PayStatementWindow.h"
#include "ui/Modal.h"

namespace reports {

MonthWindows::MonthWindows(data::Connection& connection, data::Connection& primary,
                           std::function<bool()> mayRepair, std::function<bool()> maySeePay, QWidget* owner)
    : connection_(connection)
    , primary_(primary)
    , mayRepair_(std::move(mayRepair))
    , maySeePay_(std::move(maySeePay))
    , owner_(owner) {}

void MonthWindows::openStatements() {
    if (!statements_) statements_ = new PayStatementWindow(connection_, owner_);
    ui::showModal(statements_);
}

void MonthWindows::openCharts() {
    if (!charts_) charts_ = new MonthChartsWindow(connection_, maySeePay_, owner_);
    ui::showModal(charts_);
}

void MonthWindows::openCheck() {
    if (!check_) check_ = new MonthCheckWindow(connection_, primary_, mayRepair_, owner_);
    ui::showModal(check_);
}

} // namespace reports
