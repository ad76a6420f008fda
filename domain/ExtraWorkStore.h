// The extra-work store: the writes of housekeeping and average-piecework records
// (accounts_dep.fatigue) and the roll-up of their hours into the worker's extra-work rows of the
// monthly timesheet (accounts_dep.h_tabel), with the statement texts they send.
//
// Each save, change or delete is one transaction under the locks of domain/LockOrder.h, as the journal
// store's writes are: the shared month-wide lock of the extra-work rows of each month it touches, the
// month lock of each worker it touches, then the record's row. A change and a delete read where the
// record stands, take the locks, read it again for update and start again when it moved meanwhile.
// After the write every cell it touched gets the day's hours of that worker, kind and night flag; a
// day left without hours is cleared, and the row goes once none of its days holds hours.
#pragma once

#include "domain/Write.h"

#include <QDate>
#include <QString>

namespace data {
class Connection;
}

namespace domain {

// What a record is written with.
struct ExtraWorkRecord {
    int nomenclature = 0;
    int kind = 0; // 7777 housekeeping work, 7778 average piecework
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

QString insertExtraWorkStatement(const ExtraWorkRecord& record);
QString updateExtraWorkStatement(const ExtraWorkRecord& record, int id);
QString deleteExtraWorkStatement(int id);
// Where a record stands (id_p, id_o, i_night, d_date), locking its row when forUpdate.
QString extraWorkCellStatement(int id, bool forUpdate);

// The extra-work roll-up's statements.
QString extraWorkDayHoursStatement(const ExtraWorkCell& cell); // column tim
QString extraWorkRowCountStatement(const ExtraWorkCell& cell); // column cnt
QString extraWorkSetDayStatement(const ExtraWorkCell& cell, int hours);
QString extraWorkClearDayStatement(const ExtraWorkCell& cell);
QString extraWorkDeleteEmptyRowStatement(const ExtraWorkCell& cell);
QString extraWorkInsertRowStatement(const ExtraWorkCell& cell, int hours);

// Saves a new record (id 0) or changes the record with the id (which keeps its day, month, year and
// shift), and rolls up the cell it reaches and, when it moved, the cell it left.
WriteResult saveExtraWork(data::Connection& connection, const ExtraWorkRecord& record, int id = 0,
                          const WriteOptions& options = {});
// Deletes the record and rolls up the cell it leaves.
WriteResult deleteExtraWork(data::Connection& connection, int id, const WriteOptions& options = {});

} // namespace domain
