// The month check: every disagreement between a month's timesheet rows (accounts_dep.h_tabel) and the
// records their hours come from, with what the timesheet says and what the records say, and the
// repair of the month.
//
// Both kinds of timesheet rows are checked against their records as the rebuild writes them
// (domain/TimesheetStore.h): the shift rows, one per worker and shift, against the journal entries;
// the extra-work rows, one per worker, kind and night flag, against the extra-work records. A key with
// more than one row, a key with records but no row, a row whose key has no records, and a day whose
// cell differs from the sum of the day's records (an empty cell and no records both count as 0), and a
// shift row marked as extra work, which the piecework view leaves out, are what a rebuild mends.
// Journal entries and extra-work records of the month that no timesheet row can count (their worker
// reference names nobody, their product, price row or kind no longer exists, an entry's shift is not
// 1 to 4, they have no hours) are listed too: no rebuild writes a row for them, a person resolves them.
//
// The check only reads, in one consistent snapshot. The repair rebuilds both kinds of rows of the
// month, each under the rebuild's exclusive month lock in its own transaction.
#pragma once

#include "domain/LockOrder.h"
#include "domain/Month.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace data {
class Connection;
}

namespace domain {

enum class Disagreement {
    DuplicateRows,     // the key has more than one timesheet row
    MissingRow,        // the key has records with hours but no timesheet row
    RowWithoutRecords, // the key's timesheet row has no records in the month
    DifferingCell,     // a day's cell differs from the sum of the day's records
    MarkedShiftRow,    // a shift row marked as extra work (i_type or i_night not 0): the piecework view
                       // does not show it
    UnknownWorker,     // a record's worker reference names no person
    UnknownProduct,    // a journal entry's product no longer exists
    UnknownOperation,  // a journal entry's price row, or an extra-work record's kind, no longer exists
    UnknownShift,      // a journal entry's shift is none the journal shows (1 to 4)
    NoHours,           // a journal entry or an extra-work record without hours
};

struct Finding {
    Disagreement what = Disagreement::DifferingCell;
    // Whose rows or records: the shift rows and the journal, or the extra-work rows and their records.
    TimesheetRows rows = TimesheetRows::Shift;
    int worker = 0;
    QString workerName; // empty when the worker is no person
    int shift = 0;      // shift rows: 1 to 4
    int kind = 0;       // extra-work rows: 7777 or 7778; a marked shift row: its i_type
    int night = 0;      // extra-work rows: 0 day work, 1 night work; a marked shift row: its i_night
    int day = 0;        // a differing cell: its day of the month; otherwise 0 (the whole month)
    int timesheetRows = 0;
    // The hours the timesheet holds (all the key's rows together) and those its records sum to, for
    // the day or the whole month; none where there is no row or no record.
    std::optional<qint64> timesheetHours;
    std::optional<qint64> recordHours;
    // An unknown worker, product or operation: the record (journal entry or extra-work record), its day,
    // and the identifier that points nowhere.
    int record = 0;
    QDate recordDay;
    qint64 missing = 0;

    // Whether a rebuild of the month mends it.
    bool repairable() const;
};

struct MonthCheck {
    Month month;
    std::vector<Finding> findings; // the timesheet's rows first (shift rows, then extra work), by worker
    bool clean() const { return findings.empty(); }
    int repairable() const;
};

// What the finding is, in a few words: "Лишние строки табеля", "Нет строки табеля", ...
QString disagreementCaption(Disagreement what);
// One line saying what is wrong, where, and what the timesheet and the records say.
QString describe(const Finding& finding);

MonthCheck checkMonth(data::Connection& connection, const Month& month);

// Rebuilds the month's shift rows from the journal and its extra-work rows from their records, each
// under its exclusive month lock and in its own transaction (see rebuildMonth). progress(done, total)
// counts the days read. A failure leaves the kind it stopped at as it was and is raised (data::DbError).
void repairMonth(data::Connection& connection, const Month& month,
                 const std::function<void(int done, int total)>& progress = {});

} // namespace domain
