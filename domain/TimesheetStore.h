// The timesheets store: the monthly timesheet table accounts_dep.h_tabel as the shift and pay
// timesheets show it, the month's money totals, the housekeeping and average-piecework records
// (accounts_dep.fatigue) with their writes, and the month rebuilds (domain/MonthRebuild.h); with the
// statement texts they send.
//
// An extra-work record's save, change or delete is one transaction under the locks of
// domain/LockOrder.h, as the journal store's writes are: the shared month-wide lock of the extra-work
// rows of each month it touches, the month lock of each worker it touches, then the record's row. A
// change and a delete read where the record stands, take the locks, read it again for update and start
// again when it moved meanwhile. After the write every cell it touched gets the day's hours of that
// worker, kind and night flag; a day left without hours is cleared, and the row goes once none of its
// days holds hours.
#pragma once

#include "domain/Month.h"
#include "domain/Write.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace data {
class Connection;
}

namespace domain {

// The two kinds of extra work, by their operation kinds and price rows.
inline constexpr int kHousekeeping = 7777;
inline constexpr int kAveragePiecework = 7778;

// The pay timesheet's views of a month.
enum class PayView { Piecework, Housekeeping, AveragePiecework, General };

// What an extra-work record is written with.
struct ExtraWorkRecord {
    int nomenclature = 0;
    int kind = 0; // kHousekeeping or kAveragePiecework
    int worker = 0;
    QDate day;
    int shift = 1;
    int hours = 0;
    double price = 0;
    int holiday = 0;
    int night = 0;
};

// One day cell of a worker's extra-work row: kind 7777 or 7778, night flag 0 or 1.
struct ExtraWorkCell {
    int worker = 0;
    int kind = 0;
    int night = 0;
    QDate day;
    bool operator==(const ExtraWorkCell&) const = default;
};

class TimesheetStore {
public:
    explicit TimesheetStore(data::Connection& connection)
        : connection_(connection) {}

    // The shift timesheet of a shift (1 to 3) per worker, line by line; parameters mnth, yea and the
    // month's first day date1 and the next month's date2.
    static QStringList shiftTimesheetStatement(int shift);
    // The month's hours per worker over all his rows (fio, sd1 to sd31); parameters mnth and yea.
    static QStringList monthSummaryStatement();
    // The years the table holds rows of, without nulls / with them (the pay timesheet skips them).
    static QString tableYearsStatement();
    static QString payYearsStatement();
    QList<int> tableYears() const;

    // The pay timesheet's view, line by line; parameters i_month, i_year and the month's bounds
    // d_date1, d_date2, ... (odd: the next month's first day, even: the month's).
    static QStringList payTimesheetStatement(PayView view);
    // How many bounds the view's statement has.
    static int payTimesheetBounds(PayView view);
    // The month's money, one value (price) each: everything, the journal's, housekeeping pay and
    // average-piecework pay; their bounds as the views'.
    static QStringList monthMoneyStatement();
    static QString journalMoneyStatement();
    static QString extraWorkMoneyStatement(int kind);

    // The extra-work records of a day (parameter d_date), line by line.
    static QStringList extraWorkListStatement();
    // The kinds of extra work with their hourly rates (parameter cnt: the hours for the sum), line by line.
    static QStringList extraWorkKindsStatement();
    // Prices every average-piecework record of the day's month from the month's journal earnings on
    // products of the record's group.
    static QString averagePieceworkStatement(const QDate& day);
    void priceAveragePiecework(const QDate& day) const;

    static QString insertExtraWorkStatement(const ExtraWorkRecord& record);
    static QString updateExtraWorkStatement(const ExtraWorkRecord& record, int id);
    static QString deleteExtraWorkStatement(int id);
    // Where a record stands (id_p, id_o, i_night, d_date), locking its row when forUpdate.
    static QString extraWorkCellStatement(int id, bool forUpdate);

    // The extra-work roll-up's statements.
    static QString extraWorkDayHoursStatement(const ExtraWorkCell& cell); // column tim
    static QString extraWorkRowCountStatement(const ExtraWorkCell& cell); // column cnt
    static QString extraWorkSetDayStatement(const ExtraWorkCell& cell, int hours);
    static QString extraWorkClearDayStatement(const ExtraWorkCell& cell);
    static QString extraWorkDeleteEmptyRowStatement(const ExtraWorkCell& cell);
    static QString extraWorkInsertRowStatement(const ExtraWorkCell& cell, int hours);

    // Saves a new record (id 0) or changes the record with the id (which keeps its day, month, year and
    // shift), and rolls up the cell it reaches and, when it moved, the cell it left.
    WriteResult saveExtraWork(const ExtraWorkRecord& record, int id = 0,
                              const WriteOptions& options = {}) const;
    // Deletes the record and rolls up the cell it leaves.
    WriteResult deleteExtraWork(int id, const WriteOptions& options = {}) const;

    // The month's shift rows rebuilt from the journal, the extra-work rows from the extra-work records
    // (domain/MonthRebuild.h); progress(day) after each day read.
    void rebuildShiftRows(const Month& month, const std::function<void(int day)>& progress = {}) const;
    void rebuildExtraWorkRows(const Month& month, const std::function<void(int day)>& progress = {}) const;

private:
    data::Connection& connection_;
};

} // namespace domain
