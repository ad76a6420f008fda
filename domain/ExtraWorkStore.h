// The extra-work store: the housekeeping and average-piecework records (accounts_dep.fatigue) of a day
// as the extra-work register lists them, the kinds with their hourly rates the editor offers, the
// records' writes with the roll-up of their hours into the extra-work rows of the monthly timesheet
// (accounts_dep.h_tabel), and the pricing of the average-piecework records; with the statement texts
// they send.
//
// A record's save, change or delete is one transaction under the locks of domain/LockOrder.h, as the
// journal store's writes are: the shared month-wide lock of the extra-work rows of each month it
// touches, the month lock of each worker it touches, then the record's row. A change and a delete read
// where the record stands, take the locks, read it again for update and start again when it moved
// meanwhile. After the write every cell it touched gets the day's hours of that worker, kind and night
// flag; a day left without hours is cleared, and the row goes once none of its days holds hours.
#pragma once

#include "domain/ClosedMonths.h"
#include "domain/Write.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

namespace data {
class Connection;
class Dataset;
} // namespace data

namespace domain {

// The two kinds of extra work, by their operation kinds and price rows.
inline constexpr int kHousekeeping = 7777;
inline constexpr int kAveragePiecework = 7778;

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

class ExtraWorkStore {
public:
    explicit ExtraWorkStore(data::Connection& connection);
    ~ExtraWorkStore();
    ExtraWorkStore(const ExtraWorkStore&) = delete;
    ExtraWorkStore& operator=(const ExtraWorkStore&) = delete;

    // The records of the day last read, as the register lists them; reads them for a day.
    data::Dataset& records();
    void readRecords(const QDate& day);
    // Whether the month is closed, for the window's note.
    std::optional<ClosedMonth> closedMonth(const Month& month) const;
    // The kinds of extra work with their hourly rates (column price), which the editor opens while it is
    // shown.
    data::Dataset& kinds();

    // The extra-work records of a day (parameter d_date), line by line.
    static QStringList extraWorkListStatement();
    // Prices every average-piecework record of the day's month from the month's journal earnings on
    // products of the record's group.
    static QString averagePieceworkStatement(const QDate& day);
    void priceAveragePiecework(const QDate& day) const;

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
    WriteResult save(const ExtraWorkRecord& record, int id = 0, const WriteOptions& options = {}) const;
    // Deletes the record and rolls up the cell it leaves.
    WriteResult remove(int id, const WriteOptions& options = {}) const;

private:
    // The statement texts only the store sends.
    // The kinds of extra work with their hourly rates (parameter cnt: the hours for the sum), line by line.
    static QStringList extraWorkKindsStatement();
    static QString insertExtraWorkStatement(const ExtraWorkRecord& record);
    static QString updateExtraWorkStatement(const ExtraWorkRecord& record, int id);
    static QString deleteExtraWorkStatement(int id);

    struct Lists;
    Lists& lists();

    data::Connection& connection_;
    std::unique_ptr<Lists> lists_;
};

} // namespace domain
