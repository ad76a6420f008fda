// The timesheets store: the monthly timesheet table accounts_dep.h_tabel as the shift and pay
// timesheets show it, the month's money totals and the month rebuilds (domain/MonthRebuild.h); with the
// statement texts they send. The extra-work records are the extra-work store's (domain/ExtraWorkStore.h).
#pragma once

#include "domain/ClosedMonths.h"
#include "domain/ExtraWorkStore.h"
#include "domain/Month.h"
#include "domain/Write.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace data {
class Connection;
class Dataset;
} // namespace data

namespace domain {

// The pay timesheet's views of a month.
enum class PayView { Piecework, Housekeeping, AveragePiecework, General };

class TimesheetStore {
public:
    explicit TimesheetStore(data::Connection& connection);
    ~TimesheetStore();
    TimesheetStore(const TimesheetStore&) = delete;
    TimesheetStore& operator=(const TimesheetStore&) = delete;

    // The shift timesheet's lists of shifts 1 to 3 for the month last read; read together for a month
    // (data::openAll), read again, closed.
    data::Dataset& shiftTimesheet(int shift);
    void readShiftTimesheets(const Month& month);
    void rereadShiftTimesheets();
    void closeShiftTimesheets();
    // The month's hours per worker over all his rows, which the shift timesheet prints and exports;
    // read for a month.
    data::Dataset& monthSummary();
    data::Dataset& readMonthSummary(const Month& month);

    // The pay timesheet's views and the month's money totals (one value, price, each), read together for
    // a view and a month: when a read fails, each keeps its last figures, marked as not current.
    enum class PayTotal { All, Journal, Housekeeping, AveragePiecework };
    data::Dataset& payView(PayView view);
    data::Dataset& payTotal(PayTotal total);
    void readPayMonth(PayView view, const Month& month);
    // The years the pay timesheet offers: those the table holds rows of, nulls left out.
    QList<int> payYears() const;

    QList<int> tableYears() const;
    // Whether the month is closed, for the window's note.
    std::optional<ClosedMonth> closedMonth(const Month& month) const;

    // The pay timesheet's view, line by line; parameters i_month, i_year and the month's bounds
    // d_date1, d_date2, ... (odd: the next month's first day, even: the month's).
    static QStringList payTimesheetStatement(PayView view);
    // How many bounds the view's statement has.
    static int payTimesheetBounds(PayView view);

    // The month's shift rows rebuilt from the journal, the extra-work rows from the extra-work records
    // (domain/MonthRebuild.h); progress(day) after each day read.
    void rebuildShiftRows(const Month& month, const std::function<void(int day)>& progress = {}) const;
    void rebuildExtraWorkRows(const Month& month, const std::function<void(int day)>& progress = {}) const;

private:
    // The statement texts only the store sends.
    // The shift timesheet of a shift (1 to 3) per worker, line by line; parameters mnth, yea and the
    // month's first day date1 and the next month's date2.
    static QStringList shiftTimesheetStatement(int shift);
    // The month's hours per worker over all his rows (fio, sd1 to sd31); parameters mnth and yea.
    static QStringList monthSummaryStatement();
    // The years the table holds rows of, without nulls / with them (the pay timesheet skips them).
    static QString tableYearsStatement();
    static QString payYearsStatement();
    // The month's money, one value (price) each: everything, the journal's, housekeeping pay and
    // average-piecework pay; their bounds as the views'.
    static QStringList monthMoneyStatement();
    static QString journalMoneyStatement();
    static QString extraWorkMoneyStatement(int kind);

    struct Lists;
    Lists& lists();

    data::Connection& connection_;
    std::unique_ptr<Lists> lists_;
};

} // namespace domain
