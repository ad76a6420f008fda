/*
 * Checks the rows of a shift's journal entries, read from text or cells, and saves the valid ones.
 * checkRow resolves the references, refuses incomplete, unmatched and out-of-range cells, prices
 * the row, and builds its JournalEntry only when no problem remains. Every refusal clears that
 * entry, so a set entry is what marks a row valid for validRows. markDuplicates refuses repeats
 * within the batch and entries the journal already holds. saveShiftRows writes under worker-day
 * locks and checks again only the worker-days that changed since they were checked.
 */
#include "domain/ShiftEntryStore.h"

#include "data/Connection.h"
#include "domain/ClosedMonths.h"
#include "domain/EntryMoney.h"
#include "domain/History.h"
#include "domain/LockOrder.h"

#include <map>
#include <set>
#include <tuple>

namespace domain {

namespace {

// What makes two entries of one shift the same entry (the editor's duplicate check).
using EntryKey = std::tuple<int, int, int, int, int, QDate>;
// Rows with equal worker, operation, product, colour, shift and day are one entry even if their
// quantity, rejects, hours or price differ.
EntryKey keyOf(const JournalEntry& e) {
    return {e.worker, e.operation, e.product, e.colour, e.shift, e.day};
}

// line is the first occurrence's line, so every later repeat names that same line.
QString repeats(int line) {
    return QStringLiteral("Такая же позиция уже есть в строке %1").arg(line);
}

// Checks the number cells, in the editor's order; returns them where they are numbers.
struct Numbers {
    // Each field is empty when its cell is empty or refused; otherwise it holds the text
    // range.read returned.
    std::optional<QString> quantity, rejects, colour, hours;
};
Numbers readNumbers(CheckedRow& row, bool painting) {
    Numbers n;
    // Each cell in its field's range, as the editor's boxes take it (a spreadsheet's "1 000" and
    // "8,00" included); out of it, the field's rule is the message.
    const auto read = [&row](EntryField field) -> std::optional<QString> {
        const QString& text = row.cells[field];
        if (text.isEmpty()) return std::nullopt;
        // The range is dereferenced unchecked, so each of the four fields read here needs a range.
        const data::NumberRange& range = *entryRange(field);
        std::optional<QString> number = range.read(text);
        if (!number) row.refuse(field, range.rule());
        return number;
    };
    n.quantity = read(EntryField::Quantity);
    n.rejects = read(EntryField::Rejects);
    n.colour = read(EntryField::Colour);
    n.hours = read(EntryField::Hours);
    // Rejects are checked against the quantity only when both read as numbers.
    if (n.quantity && n.rejects)
        if (const auto problem = rejectsProblem(n.quantity->toLongLong(), n.rejects->toLongLong()))
            row.refuse(EntryField::Rejects, *problem);
    // A nonzero colour is judged only when the operation resolved. Without a price row, painting
    // is false but no colour refusal is made here.
    if (row.priceRow && !painting && n.colour && n.colour->toLongLong() != 0)
        row.refuse(EntryField::Colour, QStringLiteral("Цвет указывают только для окрасочных операций"));
    return n;
}

} // namespace

// Distinct messages are joined with a space in first-seen order. Several fields refused with
// kIncompleteEntry therefore show that message once.
QString CheckedRow::message() const {
    QStringList messages;
    for (const RowProblem& p : problems)
        if (!messages.contains(p.message)) messages << p.message;
    return messages.join(u' ');
}

// Refusing drops any built entry, so a refusal made during the duplicate or save steps also makes
// the row invalid.
void CheckedRow::refuse(std::optional<EntryField> field, const QString& message) {
    problems << RowProblem{field, message};
    entry.reset();
}

CheckedRow checkRow(const EntryReferences& references, const ShiftOfDay& shift, int line,
                    const EntryCells& cells) {
    CheckedRow row;
    row.line = line;
    row.cells = cells;
    // Lookup problems are held back so that the completeness refusals are recorded first, in the
    // editor's order.
    QList<RowProblem> unmatched;
    if (!cells[EntryField::Worker].isEmpty()) {
        const Match<Worker> worker = references.worker(cells[EntryField::Worker]);
        row.worker = worker.found;
        if (!worker.found) unmatched << RowProblem{EntryField::Worker, worker.problem};
    }
    if (!cells[EntryField::Product].isEmpty()) {
        const Match<Product> product = references.product(cells[EntryField::Product]);
        if (!product.found) {
            unmatched << RowProblem{EntryField::Product, product.problem};
        } else if (!cells[EntryField::Operation].isEmpty()) {
            const Match<PriceRow> operation =
                references.operation(product.found->id, cells[EntryField::Operation]);
            row.priceRow = operation.found;
            if (!operation.found) unmatched << RowProblem{EntryField::Operation, operation.problem};
        }
    }
    const bool painting = row.priceRow && isPaintingOperation(row.priceRow->fullText());

    // The entry editor's completeness check comes first.
    for (EntryField field : incompleteFields(cells, painting))
        row.refuse(field, kIncompleteEntry);
    for (const RowProblem& problem : unmatched)
        row.refuse(problem.field, problem.message);
    const Numbers numbers = readNumbers(row, painting);

    // Prices and the sum are set whenever the operation resolved, even on a refused row. Missing
    // rejects count as 0 in the sum.
    if (row.priceRow) {
        row.basePrice = row.priceRow->basePrice;
        row.unitPrice = unitPrice(row.basePrice, shift.dayOff, shift.shift);
        if (numbers.quantity)
            row.sum = journalSum(numbers.quantity->toLongLong(),
                                 numbers.rejects ? numbers.rejects->toLongLong() : 0, row.unitPrice);
    }
    // The dereferences below need valid() to imply that worker, priceRow, quantity, rejects and
    // hours are set. Colour may be missing and becomes 0, and it is always 0 for a non-painting
    // operation.
    if (row.valid()) {
        row.entry = JournalEntry{.worker = row.worker->id,
                                 .product = row.priceRow->product,
                                 .operation = row.priceRow->id,
                                 .price = row.unitPrice,
                                 .quantity = numbers.quantity->toInt(),
                                 .rejects = numbers.rejects->toInt(),
                                 .hours = numbers.hours->toInt(),
                                 .day = shift.day,
                                 .shift = shift.shift,
                                 .colour = painting && numbers.colour ? numbers.colour->toInt() : 0};
    }
    return row;
}

// A row with a layout problem gets that single field-less problem and no lookups. progress gets
// the count checked so far, 1 after the first row.
QList<CheckedRow> checkShiftRows(const EntryReferences& references, const ShiftOfDay& shift,
                                 const QList<ShiftRowCells>& rows,
                                 const std::function<void(int checked)>& progress) {
    QList<CheckedRow> checked;
    checked.reserve(rows.size());
    for (const ShiftRowCells& read : rows) {
        if (read.layoutProblem.isEmpty()) {
            checked << checkRow(references, shift, read.line, read.cells);
        } else {
            CheckedRow row;
            row.line = read.line;
            row.refuse(std::nullopt, read.layoutProblem);
            checked << row;
        }
        if (progress) progress(int(checked.size()));
    }
    return checked;
}

QList<CheckedRow> checkShiftText(const EntryReferences& references, const ShiftOfDay& shift,
                                 const QString& text, bool* headerSkipped) {
    return checkShiftRows(references, shift, readShiftRows(text, headerSkipped));
}

namespace {

// The worker-days of the rows that are valid.
QList<ShiftCell> cellsOf(const QList<CheckedRow*>& rows) {
    QList<ShiftCell> cells;
    for (const CheckedRow* row : rows)
        cells << ShiftCell{row->entry->worker, row->entry->shift, row->entry->day};
    return cells;
}

// The pointers point into rows and stay usable only while that list is not resized.
QList<CheckedRow*> validRows(QList<CheckedRow>& rows) {
    QList<CheckedRow*> valid;
    for (CheckedRow& row : rows)
        if (row.entry) valid << &row;
    return valid;
}

} // namespace

JournalDays markDuplicates(data::Connection& connection, QList<CheckedRow>& rows) {
    std::map<EntryKey, int> earlier;
    for (CheckedRow& row : rows) {
        if (!row.entry) continue;
        const auto [at, first] = earlier.emplace(keyOf(*row.entry), row.line);
        if (!first) row.refuse(std::nullopt, repeats(at->second));
    }
    const QList<CheckedRow*> valid = validRows(rows);
    const JournalDays journal = JournalDays::read(connection, cellsOf(valid));
    for (CheckedRow* row : valid)
        if (journal.holds(*row->entry)) row->refuse(std::nullopt, kDuplicateEntry);
    return journal;
}

int saveShiftRows(data::Connection& connection, QList<CheckedRow>& rows, const QDate& today,
                  const WriteOptions& options, const RowProgress& progress) {
    const qsizetype valid = validRows(rows).size();
    const JournalDays checked = markDuplicates(connection, rows);
    // Any duplicate refused here stops the whole save and returns 0, with the duplicates marked on
    // their rows.
    if (validRows(rows).size() < valid) return 0; // refused: a duplicate, marked
    return saveShiftRows(connection, rows, today, checked, options, progress);
}

int saveShiftRows(data::Connection& connection, QList<CheckedRow>& rows, const QDate& today,
                  const JournalDays& checked, const WriteOptions& options, const RowProgress& progress) {
    const QList<CheckedRow*> valid = validRows(rows);
    if (valid.isEmpty()) return 0;
    reach(options, WriteStep::Read);
    QList<JournalEntry> entries;
    for (const CheckedRow* row : valid)
        entries << *row->entry;
    // refused is cleared at the start of each run of the write function, so refusals from an
    // abandoned run do not pile up.
    QList<std::pair<CheckedRow*, QString>> refused;
    try {
        runWrite(connection, [&](data::Transaction& transaction) {
            refused.clear();
            WriteLocks locks;
            for (const JournalEntry& entry : entries)
                locks.add(TimesheetRows::Shift, entry.worker, entry.day);
            // Every worker-day's lock is taken before the journal is read again, so the read and
            // the insert see the same rows.
            locks.take(connection);
            reach(options, WriteStep::Locked);
            // Only the rows of the worker-days whose entries changed since they were checked are checked
            // again; the others stand as checked.
            const JournalDays now = JournalDays::read(connection, cellsOf(valid));
            std::set<std::tuple<int, int, qint64>> changed;
            for (const ShiftCell& cell : now.differing(checked))
                changed.insert({cell.worker, cell.shift, cell.day.toJulianDay()});
            // Repeats within the batch are refused here too, whatever the caller checked before.
            std::map<EntryKey, int> earlier;
            for (CheckedRow* row : valid) {
                const JournalEntry& entry = *row->entry;
                const auto [at, first] = earlier.emplace(keyOf(entry), row->line);
                if (!first)
                    refused.append({row, repeats(at->second)});
                else if (changed.contains({entry.worker, entry.shift, entry.day.toJulianDay()}) &&
                         now.holds(entry))
                    refused.append({row, kDuplicateEntry});
            }
            // A refusal returns false before anything is recorded or written.
            if (!refused.isEmpty()) return false;
            // The batch is recorded with options.batch, or kFastEntry when that is empty, together
            // with the first entry's day and the entry count.
            recordBatch(connection, options.batch.isEmpty() ? action::kFastEntry : options.batch,
                        QStringLiteral("accounts_dep.smena"), entries.first().day, int(entries.size()));
            JournalStore::saveNewIn(transaction, entries, today, now, [&](int written) {
                if (progress) progress(RowStage::Written, written, int(entries.size()));
            });
            reach(options, WriteStep::Written);
            return true;
        });
    } catch (const MonthClosedError& closed) {
        // Every row is of the closed month's day: each is refused, named with the message.
        for (CheckedRow* row : valid)
            refused.append({row, closed.message()});
    }
    // Refusals are marked only after runWrite ends. A nonzero result means every valid row was
    // written.
    for (const auto& [row, message] : refused)
        row->refuse(std::nullopt, message);
    return refused.isEmpty() ? int(valid.size()) : 0;
}

ShiftImport importShiftText(data::Connection& connection, const EntryReferences& references,
                            const ShiftOfDay& shift, const QString& text, const QDate& today,
                            const RowProgress& progress) {
    ShiftImport result;
    const QList<ShiftRowCells> read = readShiftRows(text, &result.headerSkipped);
    // Checking progress is reported against the number of rows read, layout failures included.
    const auto checkedRow = [&](int checked) {
        if (progress) progress(RowStage::Checked, checked, int(read.size()));
    };
    result.rows = checkShiftRows(references, shift, read, checkedRow);
    const JournalDays checked = markDuplicates(connection, result.rows);
    // One invalid row, from checking or from the duplicate pass, returns the result unsaved with
    // its problems. Otherwise the journal read by markDuplicates serves as the baseline for the
    // change check.
    for (const CheckedRow& row : result.rows)
        if (!row.valid()) return result;
    result.saved =
        saveShiftRows(connection, result.rows, today, checked, {.batch = action::kImport}, progress);
    return result;
}

} // namespace domain
