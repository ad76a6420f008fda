// The rows of one shift entered at once (typed into a grid, pasted from a spreadsheet or imported from
// a file): each row checked and priced as the entry editor checks and prices one entry, and the valid
// rows saved through the journal store's save (domain/JournalStore.h), all in one transaction.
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
// in one go must not leave some rows written and others not when the connection drops half-way. The
// transaction takes the locks of every worker's month it touches first, in the one lock order of
// domain/LockOrder.h, so two batches cannot wait on each other in a circle; each row is then saved
// through the journal store's save inside it (its locks are already held, its duplicate check runs
// under them). Other workstations saving for those workers wait until the batch commits (two seconds or
// so for a thousand rows); saves for other workers do not wait.
#pragma once

#include "domain/EntryReferences.h"
#include "domain/EntryRules.h"
#include "domain/JournalStore.h"
#include "domain/ShiftRowText.h"
#include "domain/Write.h"

#include <QDate>
#include <QList>
#include <QString>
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
QList<CheckedRow> checkShiftRows(const EntryReferences& references, const ShiftOfDay& shift,
                                 const QList<ShiftRowCells>& rows);
// Reads the rows of the tab-separated text and checks each.
QList<CheckedRow> checkShiftText(const EntryReferences& references, const ShiftOfDay& shift,
                                 const QString& text, bool* headerSkipped = nullptr);

// Refuses every valid row that repeats an earlier valid row or an entry in the journal (the editor's
// count statement). A grid shows this before saving; the save checks again under its locks.
void markDuplicates(data::Connection& connection, QList<CheckedRow>& rows);

// Saves the valid rows in one transaction, each through the journal store's save, with today as the
// entries' "vvod". Either all of them are saved, or, when a row is refused there (the same entry
// saved at another workstation meanwhile, or repeated in an earlier row), none is and the refused
// rows are marked. Returns the number saved. A database failure rolls everything back and is raised
// (data::DbError); a deadlock or serialization failure is retried once first. The seam is called once
// every lock is taken and once everything is written.
int saveShiftRows(data::Connection& connection, QList<CheckedRow>& rows, const QDate& today,
                  const WriteOptions& options = {});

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
                            const ShiftOfDay& shift, const QString& text, const QDate& today);

} // namespace domain
