// The journal store: the production journal's entries (accounts_dep.smena) as the journal lists them,
// the reads an entry editor makes, and the writes of entries with the roll-up of their hours into the
// shift rows of the monthly timesheet (accounts_dep.h_tabel); with the statement texts they send.
//
// A save, change or delete is one transaction under the locks of domain/LockOrder.h: the shared
// month-wide lock of each month it touches, the month lock of each worker it touches, then the entry's
// row. A change and a delete learn where the entry stands by reading it, take the locks of that
// worker and month, read it again for update, and start again when it moved meanwhile. The duplicate
// check of a save runs under those locks, so two workstations saving the same entry cannot both pass
// it. After the write the worker's shift row gets the day's sum of hours; a day an entry has left gets
// what remains there, is cleared when nothing remains, and the row goes once none of its days holds
// hours.
#pragma once

#include "domain/ClosedMonths.h"
#include "domain/Write.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace data {
class Connection;
class Dataset;
class Transaction;
} // namespace data

namespace domain {

// What an entry is written with.
struct JournalEntry {
    int worker = 0;
    int product = 0;
    int operation = 0; // the price row (accounts_dep.oper), not the operation kind
    double price = 0;  // the unit price
    int quantity = 0;
    int rejects = 0;
    int hours = 0;
    QDate day;
    int shift = 1;
    int colour = 0;
};

// One day cell of a worker's shift row: worker, shift 1 to 4, the day (its month and year name the row).
// It is also a worker-day of the journal: the worker's entries of that day and shift.
struct ShiftCell {
    int worker = 0;
    int shift = 0;
    QDate day;
    bool operator==(const ShiftCell&) const = default;
};

// What the journal holds for some worker-days, read in one statement: the entries a duplicate check
// compares with, and the hours each day's cell sums. Many rows are checked against one read, and a save
// of them compares a second read, under its locks, with the first to learn which days changed meanwhile.
class JournalDays {
public:
    JournalDays() = default;
    // Reads the entries of the cells. The journal has no index to find a day by, so the statement scans it
    // once, whatever the number of cells.
    static JournalDays read(data::Connection& connection, const QList<ShiftCell>& cells);

    // Whether an entry the editor's duplicate count would find is held: the same worker, product,
    // operation, day, shift and colour.
    bool holds(const JournalEntry& entry) const;
    // The cell's hours: the sum of its entries' hours (0 for a cell without entries or not read).
    int hours(const ShiftCell& cell) const;
    // The cells read here whose entries differ from those another read holds for them.
    QList<ShiftCell> differing(const JournalDays& other) const;
    const QList<ShiftCell>& cells() const { return cells_; }

private:
    struct Entry {
        int id = 0;
        std::optional<int> product, operation, colour; // none: null, which equals nothing
        int hours = 0;
        bool operator==(const Entry&) const = default;
    };
    using Key = std::tuple<int, int, qint64>; // worker, shift, day
    static Key keyOf(const ShiftCell& cell) { return {cell.worker, cell.shift, cell.day.toJulianDay()}; }

    QList<ShiftCell> cells_;
    std::map<Key, std::vector<Entry>> entries_; // every cell read, those without entries too, by id
};

struct CheckedRow;
class EntryReferences;
// How far a long check or save of rows has come: done rows of all.
enum class RowStage { Checked, Written };
using RowProgress = std::function<void(RowStage stage, int done, int all)>;

class JournalStore {
public:
    explicit JournalStore(data::Connection& connection);
    ~JournalStore();
    JournalStore(const JournalStore&) = delete;
    JournalStore& operator=(const JournalStore&) = delete;

    // The journal's list of a shift's entries (1 to 4; any other number is shift 1) of the day last
    // read, every entry listed, confirmed or not. The store reads it; the window moves through it.
    data::Dataset& shiftList(int shift);
    // Reads the four shift lists of the day together: when one read fails, each keeps its last rows,
    // marked as not current (data::openAll).
    void readShiftLists(const QDate& day);
    // Whether the month is closed, for the window's note.
    std::optional<ClosedMonth> closedMonth(const Month& month) const;
    // Reads them again for the day they were last read for.
    void rereadShiftLists();
    // Empties the lists and drops their filters, as before the journal's first read.
    void closeShiftLists();

    // The list of a shift's entries of a day (shift 1 to 4), line by line; parameters data (the day)
    // and ok (a mark no entry has: every entry is listed).
    static QStringList shiftListStatement(int shift);

    // The duplicate count: a new entry (id 0), or a change of the entry with the id.
    static QString duplicateEntryStatement(const JournalEntry& e, int id = 0);
    static QString insertEntryStatement(const JournalEntry& e, const QDate& today);
    // The entries of the worker-days (id, w_id, smena, data, i_id, o_id, color, time): those of every
    // listed day, shift and worker, a few more than the cells when they mix days, shifts and workers.
    static QString dayEntriesStatement(const QList<ShiftCell>& cells);
    static QString updateEntryStatement(const JournalEntry& e, const QDate& today, int id);
    // Where an entry stands (w_id, smena, data), locking its row when forUpdate.
    static QString entryCellStatement(int id, bool forUpdate);

    // The shift roll-up's statements.
    // select sum(time) as tim from accounts_dep.smena where ... (the worker's hours of the day and shift)
    static QString shiftDayHoursStatement(const ShiftCell& cell);
    // select count(w_id) as cnt from accounts_dep.h_tabel where ... (the worker's shift row of the month)
    static QString shiftRowCountStatement(const ShiftCell& cell);
    // update accounts_dep.h_tabel set d{N}={hours} where ...
    static QString shiftSetDayStatement(const ShiftCell& cell, int hours);
    // insert into accounts_dep.h_tabel(smena, w_id, month, year, d{N}) values(...)
    static QString shiftInsertRowStatement(const ShiftCell& cell, int hours);
    // update accounts_dep.h_tabel set d{N}=null where ...
    static QString shiftClearDayStatement(const ShiftCell& cell);
    // Deletes the row once none of its days holds hours.
    static QString shiftDeleteEmptyRowStatement(const ShiftCell& cell);

    double basePrice(int priceRow) const;
    QString productMark(int product) const;

    // Saves a new entry (id 0) or changes the entry with the id, and rolls the hours up: the cell the
    // entry reaches and, when it moved, the cell it left. today is written as the entry's "vvod".
    WriteResult save(const JournalEntry& entry, const QDate& today, int id = 0,
                     const WriteOptions& options = {}) const;
    // Saves new entries inside the caller's transaction, which holds the locks of their cells
    // (domain/LockOrder.h), has read there what the journal holds for them (held) and has refused the
    // duplicates: the entries are inserted a few hundred to a statement, and each cell gets the day's
    // hours (those held and those saved) as a single save rolls them up. written is told after each
    // statement how many entries are in.
    static void saveNewIn(data::Transaction& transaction, const QList<JournalEntry>& entries,
                          const QDate& today, const JournalDays& held,
                          const std::function<void(int written)>& written = {});
    // Deletes the entry and rolls up the cell it leaves.
    WriteResult remove(int id, const WriteOptions& options = {}) const;
    // Confirms the entry ("ok") or takes the confirmation back ("no").
    void setConfirmed(int id, bool confirmed) const;

    // The rows of one shift entered at once (domain/ShiftEntryStore.h): the workers, products and
    // operations they are checked against; their duplicates marked; the valid ones saved.
    EntryReferences entryReferences() const;
    JournalDays markDuplicates(QList<CheckedRow>& rows) const;
    int saveShiftRows(QList<CheckedRow>& rows, const QDate& today, const JournalDays& checked,
                      const WriteOptions& options = {}, const RowProgress& progress = {}) const;

private:
    // The statement texts only the store sends.
    // Sets an entry's confirmation mark; parameters ok and id.
    static QString confirmationStatement();
    // The same insert of several entries in one statement (the same columns and values, row after row).
    static QString insertEntriesStatement(const QList<JournalEntry>& entries, const QDate& today);
    // delete from accounts_dep.smena where id={ID}
    static QString deleteEntryStatement(int id);
    // A price row's base price, the lowest of its norms (column cena).
    static QString basePriceStatement(int priceRow);
    // A product's mark (column marka).
    static QString productMarkStatement(int product);
    // The shift rows of the cells' workers, shifts and months that exist: w_id, smena, month, year, cnt.
    static QString shiftRowsStatement(const QList<ShiftCell>& cells);

    struct ShiftLists;
    // Made at the first use: a store made for one write needs none.
    ShiftLists& shiftLists();

    data::Connection& connection_;
    std::unique_ptr<ShiftLists> shiftLists_;
};

} // namespace domain
