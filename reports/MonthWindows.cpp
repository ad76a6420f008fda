/*
 * Creates each month window on its first opening, with owner_ as parent, and shows it modally. The
 * QPointer members become null when a window is destroyed, so the next opening builds that window
 * again. Closing and reopening use two separate objects of one dialog class.
 */
#include "reports/MonthWindows.h"

#include "reports/MonthChartsWindow.h"
#include "reports/MonthCheckWindow.h"
#include "reports/MonthCloseDialog.h"
#include "reports/PayStatementWindow.h"
#include "ui/Modal.h"

namespace reports {

MonthWindows::MonthWindows(domain::MonthStore& month, std::function<bool()> mayRepair,
                           std::function<bool()> maySeePay, QWidget* owner)
    : month_(month)
    , mayRepair_(std::move(mayRepair))
    , maySeePay_(std::move(maySeePay))
    , owner_(owner) {}

void MonthWindows::openStatements() {
    // A new window is built only when the pointer is null; otherwise the kept window is shown
    // again with its month.
    if (!statements_) statements_ = new PayStatementWindow(month_, owner_);
    ui::showModal(statements_);
}

void MonthWindows::openCharts() {
    if (!charts_) charts_ = new MonthChartsWindow(month_, maySeePay_, owner_);
    ui::showModal(charts_);
}

void MonthWindows::openCheck() {
    if (!check_) check_ = new MonthCheckWindow(month_, mayRepair_, owner_);
    ui::showModal(check_);
}

void MonthWindows::openClose() {
    if (!close_) close_ = new MonthCloseDialog(month_, MonthCloseDialog::Mode::Close, owner_);
    ui::showModal(close_);
}

void MonthWindows::openReopen() {
    if (!reopen_) reopen_ = new MonthCloseDialog(month_, MonthCloseDialog::Mode::Reopen, owner_);
    ui::showModal(reopen_);
}

} // namespace reports
