// The rows of one shift entered at once (typed into a grid, pasted from a spreadsheet or imported from
// a file): each row checked and priced as the entry editor checks and prices one entry, and the valid
// rows saved through the journal store (domain/JournalStore.h), all in one transaction.
//
// A row is refused, with the editor's messages where the editor has one, when a cell is empty ("Все
// поля должны быть заполнены!"; the colour only for a painting operation), when a worker, mark or
// operation matches nothing or several (domain/EntryReferences.h says what it could be), when a
// number is no whole number the editor would take, when the rejects exceed the quantity, when a colour
// is given for an operation that is not a painting one, and when the same entry (worker, product,
// operation, day, shift, colour) is in the journal already ("Позиция с такими параметрами уже
// заведена!") or in an earlier row. The price is the lowest norm price of the price row, doubled on a
// day off, times 1.2 in shift 3 or 1.5 in shift 4; the sum is what the journal will show for the row
// (quantity less rejects, times that price), so the grid's total is what the rows will earn.
//
// Why one transaction for all rows: an import must write all of its rows or none, and a grid saved
// in one go must not leave some rows written and others not when the connection drops half-way.
//
// How a save keeps other workstations waiting briefly, whatever the size of the journal: every row is
// checked, and every duplicate looked up in the journal, before any lock is taken, with one statement
// for all the rows' worker-days (domain/JournalStore.h, JournalDays), which scans the journal once
// where it has no index to find a day by. Only then does the transaction take the locks of every
// worker's month it touches, in the one lock order of domain/LockOrder.h (so two batches cannot wait on
// each other in a circle), read those worker-days again, and re-check the rows of the days whose
// entries changed meanwhile; the rows are then inserted a few hundred to a statement and each day's
// cell rolled up once. Other workstations saving for those workers wait for that part only (a fraction
// of a second for a thousand rows); saves for other workers do not wait.
#pragma once

#include "domain/EntryReferences.h"
#include "domain/EntryRules.h"
#include "domain/JournalStore.h"
#include "domain/ShiftRowText.h"
#include "domain/Write.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace data {
class Connection;
}

namespace domain {

// The day and shift the rows are entered for, and whether the day is a day off ("Выходной").
struct ShiftOfDay {
    QDate day;
    int shift = 1; // 1 to 4
    bool dayOff = false;
};

// What is wrong with a row, and the cell that shows it (none: the row as a whole).
struct RowProblem {
    std::optional<EntryField> field;
    QString message;
};

// One row of the shift as checked. The worker and price row point into the references it was checked
// against.
struct CheckedRow {
    int line = 0;
    EntryCells cells;
    const Worker* worker = nullptr;
    const PriceRow* priceRow = nullptr;
    double basePrice = 0;
    double unitPrice = 0;
    double sum = 0; // (quantity - rejects) times the unit price, as the journal's sum column
    // What the row is saved with; set only while the row has no problem.
    std::optional<JournalEntry> entry;
    QList<RowProblem> problems;

    bool valid() const { return problems.isEmpty(); }
    // Its problems' messages, each once, in order.
    QString message() const;
    // Marks the row as refused.
    void refuse(std::optional<EntryField> field, const QString& message);
};

// Checks and prices the cells of one row.
CheckedRow checkRow(const EntryReferences& references, const ShiftOfDay& shift, int line,
                    const EntryCells& cells);
// Checks each row read (domain/ShiftRowText.h); a row whose layout is wrong is refused as a whole.
// progress hears of each row checked.
QList<CheckedRow> checkShiftRows(const EntryReferences& references, const ShiftOfDay& shift,
                                 const QList<ShiftRowCells>& rows,
                                 const std::function<void(int checked)>& progress = {});
// Reads the rows of the tab-separated text and checks each.
QList<CheckedRow> checkShiftText(const EntryReferences& references, const ShiftOfDay& shift,
                                 const QString& text, bool* headerSkipped = nullptr);

// Refuses every valid row that repeats an earlier valid row or an entry in the journal (what the
// editor's count statement finds), reading the journal once for all the rows' worker-days, and returns
// what it read. A grid shows this before saving; the save re-checks under its locks what changed since.
JournalDays markDuplicates(data::Connection& connection, QList<CheckedRow>& rows);

// Saves the valid rows in one transaction, with today as the entries' "vvod": their duplicates looked
// up first (markDuplicates), then, under the locks, the rows of the worker-days that changed meanwhile
// checked again. Either all of them are saved, or, when a row is refused (the same entry saved at
// another workstation meanwhile, or repeated in an earlier row), none is and the refused rows are
// marked. Returns the number saved. A database failure rolls everything back and is raised
// (data::DbError); a deadlock or serialization failure is retried once first. The seam is called once
// the rows are checked (no lock taken yet), once every lock is taken and once everything is written;
// progress hears how many rows are written.
int saveShiftRows(data::Connection& connection, QList<CheckedRow>& rows, const QDate& today,
                  const WriteOptions& options = {}, const RowProgress& progress = {});
// The same for rows already looked up: checked is what markDuplicates read for them.
int saveShiftRows(data::Connection& connection, QList<CheckedRow>& rows, const QDate& today,
                  const JournalDays& checked, const WriteOptions& options = {},
                  const RowProgress& progress = {});

// An import of the rows of a text: every row checked, and all of them saved or none.
struct ShiftImport {
    QList<CheckedRow> rows;
    bool headerSkipped = false;
    int saved = 0;
    // Every row saved (true also for a text without rows).
    bool done() const { return saved == rows.size(); }
};
// Checks every row of the text and looks for duplicates; saves them only when none is refused.
ShiftImport importShiftText(data::Connection& connection, const EntryReferences& references,
                            const ShiftOfDay& shift, const QString& text, const QDate& today,
                            const RowProgress& progress = {});

} // namespace domain
