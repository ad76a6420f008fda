/*
 * Reads and writes the shift journal in accounts_dep.smena and keeps the shift rows of the monthly
 * timesheet, accounts_dep.h_tabel, in step with it. Single saves, deletes and confirmations go
 * through the shared record-write helpers with kEntries, which bundles the entry's cell reader,
 * the six roll-up statement builders and the history target. saveNewIn inserts many new entries in
 * chunks, then sets each touched day to the hours held before plus the hours added. JournalDays is
 * a snapshot of the entries of a set of cells, used for duplicate checks, hour sums and finding
 * cells that changed between two reads. The four per-shift list queries are built lazily and are
 * set to one day together.
 */
#include "domain/JournalStore.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Sql.h"
#include "domain/MonthReads.h"
#include "domain/MonthRebuild.h"
#include "domain/RecordWrite.h"
#include "domain/ShiftEntryStore.h"
#include "domain/WorkerIdentity.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>

using data::sql::integer;

namespace domain {

namespace {

// The condition that picks a cell's timesheet row. There is one row for each worker, shift, month
// and year, with one column for each day.
QString shiftRow(const ShiftCell& cell) {
    return QStringLiteral("w_id=%1 and smena=%2 and month=%3 and year=%4")
        .arg(integer(cell.worker), integer(cell.shift), integer(cell.day.month()), integer(cell.day.year()));
}

// Where the entry stands now; none when it no longer exists.
std::optional<ShiftCell> entryCell(data::Connection& connection, int id, bool forUpdate) {
    // Reads w_id, smena and data of the entry. With forUpdate, the row stays locked until the
    // transaction ends.
    data::Query entry(connection);
    entry.setText(JournalStore::entryCellStatement(id, forUpdate));
    entry.open();
    if (entry.isEmpty()) return std::nullopt;
    return ShiftCell{entry.fieldByName(QStringLiteral("w_id")).asInteger(),
                     entry.fieldByName(QStringLiteral("smena")).asInteger(),
                     entry.fieldByName(QStringLiteral("data")).asDate()};
}

// The cell an entry was saved into gets the day's hours, 0 included; a cell an entry has left gets the
// hours that remain there, or is cleared, and its row goes once no day holds hours.
const RecordKind<ShiftCell> kEntries{
    TimesheetRows::Shift,
    &entryCell,
    {&JournalStore::shiftDayHoursStatement, &JournalStore::shiftRowCountStatement,
     &JournalStore::shiftSetDayStatement, &JournalStore::shiftInsertRowStatement,
     &JournalStore::shiftClearDayStatement, &JournalStore::shiftDeleteEmptyRowStatement},
    RollUpRule::WriteHours,
    RollUpRule::ClearWhenEmpty,
    {historyTable::kEntries, QStringLiteral("w_id"), QStringLiteral("data"), QStringLiteral("id")},
};

} // namespace

// The four list queries, indexed by shift minus one, each built once from its shift's statement
// lines.
struct JournalStore::ShiftLists {
    explicit ShiftLists(data::Connection& connection)
        : lists{data::Query(connection), data::Query(connection), data::Query(connection),
                data::Query(connection)} {
        // shift runs from 1 to 4, so lists[0] is the list of shift 1.
        for (int shift = 1; shift <= int(lists.size()); ++shift) {
            data::Query& list = lists[size_t(shift - 1)];
            for (const QString& line : shiftListStatement(shift))
                list.add(line);
            // "ta" is never a mark, so the list holds confirmed and unconfirmed entries alike.
            list.setParam(QStringLiteral("ok"), QStringLiteral("ta"));
        }
    }
    std::array<data::Query, 4> lists;
};

JournalStore::JournalStore(data::Connection& connection)
    : connection_(connection) {}

JournalStore::~JournalStore() = default;

JournalStore::ShiftLists& JournalStore::shiftLists() {
    // Built on first use, so a store that never shows the lists never builds their queries.
    if (!shiftLists_) shiftLists_ = std::make_unique<ShiftLists>(connection_);
    return *shiftLists_;
}

data::Dataset& JournalStore::shiftList(int shift) {
    std::array<data::Query, 4>& lists = shiftLists().lists;
    // Shifts 2 to 4 pick their own list. Any other value, including 0 or 5, falls back to the list
    // of shift 1.
    return lists[shift >= 2 && shift <= int(lists.size()) ? size_t(shift - 1) : 0];
}

void JournalStore::readShiftLists(const QDate& day) {
    // Each list is closed before its day is set, so the reread that follows opens all four on the
    // new day.
    for (data::Query& list : shiftLists().lists) {
        list.close();
        list.setParam(QStringLiteral("data"), day);
    }
    rereadShiftLists();
}

void JournalStore::rereadShiftLists() {
    std::array<data::Query, 4>& lists = shiftLists().lists;
    // All four lists are opened in one call.
    data::openAll({&lists[0], &lists[1], &lists[2], &lists[3]});
}

void JournalStore::closeShiftLists() {
    for (data::Query& list : shiftLists().lists) {
        list.close();
        // Also turns filtering off, so the next open shows every row.
        list.setFiltered(false);
    }
}

EntryReferences JournalStore::entryReferences() const {
    return EntryReferences::load(connection_);
}

JournalDays JournalStore::markDuplicates(QList<CheckedRow>& rows) const {
    return domain::markDuplicates(connection_, rows);
}

int JournalStore::saveShiftRows(QList<CheckedRow>& rows, const QDate& today, const JournalDays& checked,
                                const WriteOptions& options, const RowProgress& progress) const {
    return domain::saveShiftRows(connection_, rows, today, checked, options, progress);
}

QString JournalStore::duplicateEntryStatement(const JournalEntry& e, int id) {
    // A change leaves the entry itself out of the count: id 42 adds " and id<>42". Saving an
    // unchanged entry therefore does not count as its own duplicate.
    const QString self = id == 0 ? QString() : QStringLiteral(" and id<>") + integer(id);
    // Duplicates match on worker, operation, product, day, shift and colour; price, quantity and
    // hours play no part.
    return QStringLiteral(
               "select count(id) as cnt from accounts_dep.SMENA where w_id=%1 and o_id=%2 and i_id=%3 and "
               "data=to_date('%4', 'DD.MM.YYYY') and smena=%5%6 and color=%7")
        .arg(integer(e.worker), integer(e.operation), integer(e.product), data::sql::date(e.day),
             integer(e.shift), self, integer(e.colour));
}

namespace {

// Eighteen columns, in the order entryValues writes its values.
const QString kInsertEntries = QStringLiteral(
    "insert into accounts_dep.SMENA(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, "
    "time, vvod,ok, prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use) values");

// "(15, 7, 120, 12.5,100, 0, to_date('05.03.2021', 'DD.MM.YYYY HH24:MI:SS'), 1, 0, 8, '06.03.2021', ...)"
QString entryValues(const JournalEntry& e, const QDate& today) {
    // New entries are written unconfirmed ("no"), with vvod set to today and the six document
    // fields set to zero. The first arg call fills %1 to %9; the second fills the lowest
    // placeholders left, %10 with the hours and %11 with today.
    return QStringLiteral("(%1, %2, %3, %4,%5, %6, to_date('%7', 'DD.MM.YYYY HH24:MI:SS'), %8, %9, %10, "
                          "'%11', 'no', 0, 0, 0, 0, 0, 0)")
        .arg(integer(e.worker), integer(e.product), integer(e.operation), data::sql::price(e.price),
             integer(e.quantity), integer(e.rejects), data::sql::date(e.day), integer(e.shift),
             integer(e.colour))
        .arg(integer(e.hours), data::sql::date(today));
}

// "a, b, c": each value once, in ascending order.
template <class T> QString listOf(const std::set<T>& values, const std::function<QString(const T&)>& text) {
    // std::set already holds each value once in ascending order, so the same values always give
    // the same text.
    QStringList items;
    for (const T& value : values)
        items << text(value);
    return items.join(QStringLiteral(", "));
}

QString integers(const std::set<int>& values) {
    return listOf<int>(values, [](const int& v) { return integer(v); });
}

// How many entries one insert statement carries, and how many cells' statements one text.
constexpr qsizetype kEntriesPerInsert = 250;
// Chunk sizes for saveNewIn: at most 250 value tuples per insert, and at most 200 cell statements
// per round trip.
constexpr qsizetype kCellsPerText = 200;

} // namespace

QString JournalStore::insertEntryStatement(const JournalEntry& e, const QDate& today) {
    return kInsertEntries + entryValues(e, today);
}

QString JournalStore::insertEntriesStatement(const QList<JournalEntry>& entries, const QDate& today) {
    QStringList rows;
    for (const JournalEntry& e : entries)
        rows << entryValues(e, today);
    // One multi-row insert; the entries keep their order in the values list.
    return kInsertEntries + rows.join(QStringLiteral(", "));
}

QString JournalStore::dayEntriesStatement(const QList<ShiftCell>& cells) {
    // The filter is the cross product of the cells' days, shifts and workers. It can therefore
    // return entries of combinations that are not cells, and JournalDays::read drops those.
    std::set<QDate> days;
    std::set<int> shifts, workers;
    for (const ShiftCell& cell : cells) {
        days.insert(cell.day);
        shifts.insert(cell.shift);
        workers.insert(cell.worker);
    }
    return QStringLiteral("select id, w_id, smena, data, i_id, o_id, color, time from accounts_dep.smena "
                          "where data in (%1) and smena in (%2) and w_id in (%3)")
        .arg(listOf<QDate>(
                 days,
                 [](const QDate& d) { return QStringLiteral("date '%1'").arg(d.toString(Qt::ISODate)); }),
             integers(shifts), integers(workers));
}

QString JournalStore::shiftRowsStatement(const QList<ShiftCell>& cells) {
    // Also a cross product, counting the existing timesheet rows for each worker, shift, month and
    // year. Extra combinations only add rows that no cell asks about.
    std::set<int> workers, shifts, months, years;
    for (const ShiftCell& cell : cells) {
        workers.insert(cell.worker);
        shifts.insert(cell.shift);
        months.insert(cell.day.month());
        years.insert(cell.day.year());
    }
    return QStringLiteral("select w_id, smena, month, year, count(*) as cnt from accounts_dep.h_tabel where "
                          "w_id in (%1) and smena in (%2) and month in (%3) and year in (%4) "
                          "group by w_id, smena, month, year")
        .arg(integers(workers), integers(shifts), integers(months), integers(years));
}

JournalDays JournalDays::read(data::Connection& connection, const QList<ShiftCell>& cells) {
    JournalDays days;
    for (const ShiftCell& cell : cells)
        if (days.entries_.emplace(keyOf(cell), std::vector<Entry>{}).second) days.cells_ << cell;
    // With no cells no query is sent, since an empty "in ()" list is not valid SQL.
    if (days.cells_.isEmpty()) return days;
    forEachRow(connection, JournalStore::dayEntriesStatement(days.cells_), [&days](const ResultRow& row) {
        const auto found = days.entries_.find({row.value(QStringLiteral("w_id")).toInt(),
                                               row.value(QStringLiteral("smena")).toInt(),
                                               row.value(QStringLiteral("data")).toDate().toJulianDay()});
        if (found == days.entries_.end()) return; // a day, shift and worker of different cells
        // Product, operation and colour may be null, and are then kept as empty optionals.
        const auto orNone = [&row](const QString& column) -> std::optional<int> {
            const QVariant value = row.value(column);
            return value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
        };
        found->second.push_back({row.value(QStringLiteral("id")).toInt(), orNone(QStringLiteral("i_id")),
                                 orNone(QStringLiteral("o_id")), orNone(QStringLiteral("color")),
                                 row.value(QStringLiteral("time")).toInt()});
    });
    // Sorting by id lets two reads of the same entries compare equal in differing, whatever order
    // the server returned them in.
    for (auto& [key, entries] : days.entries_)
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
    return days;
}

// Answers from the snapshot, not with a query: whether the entry's cell already holds an entry of
// the same product, operation and colour.
bool JournalDays::holds(const JournalEntry& entry) const {
    const auto found = entries_.find(keyOf({entry.worker, entry.shift, entry.day}));
    if (found == entries_.end()) return false;
    return std::any_of(found->second.begin(), found->second.end(), [&entry](const Entry& held) {
        return held.product == entry.product && held.operation == entry.operation &&
               held.colour == entry.colour;
    });
}

int JournalDays::hours(const ShiftCell& cell) const {
    const auto found = entries_.find(keyOf(cell));
    // A cell that was not read has 0 hours.
    if (found == entries_.end()) return 0;
    int sum = 0;
    for (const Entry& entry : found->second)
        sum += entry.hours;
    return sum;
}

// Returns the cells of this snapshot that other lacks, or whose entry lists differ in any field.
// Cells that only other holds are not reported.
QList<ShiftCell> JournalDays::differing(const JournalDays& other) const {
    QList<ShiftCell> changed;
    for (const ShiftCell& cell : cells_) {
        const auto theirs = other.entries_.find(keyOf(cell));
        // at() cannot throw here, because read gave every cell in cells_ an entry list.
        if (theirs == other.entries_.end() || theirs->second != entries_.at(keyOf(cell))) changed << cell;
    }
    return changed;
}

QString JournalStore::updateEntryStatement(const JournalEntry& e, const QDate& today, int id) {
    // A change rewrites every field, stamps vvod with today and resets the prize and document
    // fields to zero. It leaves ok untouched, so the entry keeps its confirmation.
    return QStringLiteral(
               "update accounts_dep.SMENA set w_id=%1, i_id=%2, o_id=%3, cena=%4, kol_vo=%5, brak=%6, "
               "data=to_date('%7', 'DD.MM.YYYY'), smena=%8, color=%9, time=%10, vvod='%11', prize=0, "
               "id_doc=0, id_doc_item=0, f_gds_qty_use=0, id_gds_use=0, id_cons_use=0 where id=%12")
        .arg(integer(e.worker), integer(e.product), integer(e.operation), data::sql::price(e.price),
             integer(e.quantity), integer(e.rejects), data::sql::date(e.day), integer(e.shift),
             integer(e.colour))
        .arg(integer(e.hours), data::sql::date(today), integer(id));
}

QString JournalStore::deleteEntryStatement(int id) {
    return QStringLiteral("delete from accounts_dep.smena where id=%1").arg(integer(id));
}

QString JournalStore::entryCellStatement(int id, bool forUpdate) {
    // With forUpdate, "for update" locks the entry's row for the rest of the transaction.
    return QStringLiteral("select w_id, smena, data from accounts_dep.smena where id=") + integer(id) +
           (forUpdate ? QStringLiteral(" for update") : QString());
}

QString JournalStore::shiftDayHoursStatement(const ShiftCell& cell) {
    // Grouped by cell, so a day without entries returns no row at all rather than a null sum.
    return QStringLiteral("select sum(time) as tim from accounts_dep.smena where w_id=%1 and smena=%2 and "
                          "data=to_date('%3', 'DD.MM.YYYY') group by w_id, smena, data")
        .arg(integer(cell.worker), integer(cell.shift), data::sql::date(cell.day));
}

QString JournalStore::shiftRowCountStatement(const ShiftCell& cell) {
    return QStringLiteral("select count(w_id) as cnt from accounts_dep.h_tabel where ") + shiftRow(cell);
}

QString JournalStore::shiftSetDayStatement(const ShiftCell& cell, int hours) {
    // The day's column is named by its number; for day 5 of the cell this sets d5.
    return QStringLiteral("update accounts_dep.h_tabel set d%1=%2 where %3")
        .arg(integer(cell.day.day()), integer(hours), shiftRow(cell));
}

QString JournalStore::shiftInsertRowStatement(const ShiftCell& cell, int hours) {
    // A new row carries only this day's column; the other day columns stay null.
    return QStringLiteral(
               "insert into accounts_dep.h_tabel(smena, w_id, month, year, d%1) values(%2, %3, %4, %5, %6)")
        .arg(integer(cell.day.day()), integer(cell.shift), integer(cell.worker), integer(cell.day.month()),
             integer(cell.day.year()), integer(hours));
}

QString JournalStore::shiftClearDayStatement(const ShiftCell& cell) {
    return QStringLiteral("update accounts_dep.h_tabel set d%1=null where %2")
        .arg(integer(cell.day.day()), shiftRow(cell));
}

QString JournalStore::shiftDeleteEmptyRowStatement(const ShiftCell& cell) {
    // Deletes the row only when the noDayHoldsHours condition also holds, so a row with hours on
    // another day stays.
    return QStringLiteral("delete from accounts_dep.h_tabel where %1 and %2")
        .arg(shiftRow(cell), noDayHoldsHours());
}

QStringList JournalStore::shiftListStatement(int shift) {
    const QString n = QString::number(shift);
    // Shift 1 is ordered by name, mark, kind, output and colour; the later shifts by name alone.
    const bool first = shift == 1;
    // The "!=" and "<>" comparisons with :ok are the same test in SQL, so the shifts differ only
    // in how their rows are ordered.
    return {
        QStringLiteral("select smena.id, smena.data, smena.smena, smena.i_id, smena.o_id, smena.w_id, "),
        QStringLiteral(
            "smena.cena,person.s_caption fio, izdel.marka, vid_oper.vid, (SELECT (CASE naimen WHEN 0 "
            "THEN 'Готовая продукция' ELSE 'Заготовки' END)) as nmn, oper.naimen,  smena.brak, "
            "smena.kol_vo::numeric,"),
        QStringLiteral(
            "round((kol_vo-brak)*smena.cena::numeric, 2) as summa, smena.prize, color,time, smena.ok, "
            "vvod, smena.id_doc, smena.id_doc_item, smena.f_gds_qty_use, smena.id_gds_use, "
            "smena.id_cons_use"),
        // An entry is listed once, under the person its worker reference names.
        QStringLiteral(
            "from cmn_contractor.person person, accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena,"
            "accounts_dep.vid_oper, ") +
            workerReferences(QStringLiteral("worker")) + QLatin1Char(' '),
        QStringLiteral("where smena.i_id=izdel.id and smena.o_id=oper.id and ") +
            namesPerson(QStringLiteral("worker"), QStringLiteral("w_id"), QStringLiteral("person.id")) +
            QStringLiteral(" and "),
        QStringLiteral("oper.vid=vid_oper.id and smena.smena=%1 and smena.data=:data and ok%2:ok order by ")
            .arg(n, first ? QStringLiteral("!=") : QStringLiteral("<>")),
        first ? QStringLiteral("fio, izdel.marka, vid_oper.vid, oper.naimen, color") : QStringLiteral("fio"),
    };
}

QString JournalStore::confirmationStatement() {
    // The named placeholders :ok and :id are replaced as text by setConfirmed, not bound.
    return QStringLiteral("update accounts_dep.smena set ok=:ok where id=:id");
}

QString JournalStore::basePriceStatement(int priceRow) {
    // The lowest price among the norm rows of the price row.
    return QStringLiteral("select min(price) as cena from accounts_dep.norm where o_id=") + integer(priceRow);
}

QString JournalStore::productMarkStatement(int product) {
    return QStringLiteral("select marka from accounts_dep.izdel where id=") + integer(product);
}

double JournalStore::basePrice(int priceRow) const {
    return data::scalar(connection_, basePriceStatement(priceRow)).toDouble();
}

QString JournalStore::productMark(int product) const {
    // The product's mark, with surrounding spaces trimmed.
    return data::scalar(connection_, productMarkStatement(product)).toString().trimmed();
}

void JournalStore::setConfirmed(int id, bool confirmed) const {
    // Under the locks of the entry's month, as every write of it: a closed month refuses it.
    runWrite(connection_, [&] {
        // The entry is first read without a lock to learn which month's locks to take. It is
        // checked again only once those locks are held.
        const std::optional<ShiftCell> first = entryCell(connection_, id, false);
        // An entry that no longer exists ends the write with false, and nothing is recorded.
        if (!first) return false;
        lockCells<ShiftCell>(connection_, kEntries.rows, {&*first});
        // When whereNow does not confirm the entry under the locks, nothing is written.
        if (!whereNow(kEntries, connection_, id, *first)) return false;
        // The mark is "ok" when confirmed and "no" otherwise; for id 42 this gives "update
        // accounts_dep.smena set ok='ok' where id=42".
        const QString mark =
            QString(confirmationStatement())
                .replace(QStringLiteral(":ok"), confirmed ? QStringLiteral("'ok'") : QStringLiteral("'no'"))
                .replace(QStringLiteral(":id"), integer(id));
        // recordRow(id) is the before condition, so the history holds the row both before and
        // after. No roll-up follows, since only ok changes.
        connection_.execute(recorded(mark, action::kConfirm, kEntries.history, recordRow(id)));
        return true;
    });
}

namespace {

// What a save of the entry writes, given the connection its duplicate count runs on.
RecordSave<ShiftCell> entrySave(data::Connection& connection, const JournalEntry& entry, const QDate& today,
                                int id) {
    // Captures entry and connection by reference, so the result must be used while they exist, as
    // save does within one call. The target cell is always the entry's own, wherever the entry
    // stood before.
    return {
        [&entry](const std::optional<ShiftCell>&) {
            return ShiftCell{entry.worker, entry.shift, entry.day};
        },
        [&connection, &entry, id] {
            // A duplicate is another entry with the same key; for a change, the entry itself is
            // excluded by its id.
            return readInteger(connection, JournalStore::duplicateEntryStatement(entry, id)) > 0;
        },
        [&entry, today, id](const ShiftCell&) {
            // id 0 inserts a new entry; any other id updates that entry.
            return id == 0 ? JournalStore::insertEntryStatement(entry, today)
                           : JournalStore::updateEntryStatement(entry, today, id);
        },
    };
}

} // namespace

WriteResult JournalStore::save(const JournalEntry& entry, const QDate& today, int id,
                               const WriteOptions& options) const {
    return saveRecord(kEntries, connection_, id, entrySave(connection_, entry, today, id), options);
}

void JournalStore::saveNewIn(data::Transaction& transaction, const QList<JournalEntry>& entries,
                             const QDate& today, const JournalDays& held,
                             const std::function<void(int written)>& written) {
    // No commit is made here; everything written stays inside the caller's transaction.
    data::Connection& connection = transaction.connection();
    // Inserts in chunks of 250, each recorded as additions. written gets the running total: 600
    // entries report 250, then 500, then 600.
    for (qsizetype from = 0; from < entries.size(); from += kEntriesPerInsert) {
        connection.execute(recorded(insertEntriesStatement(entries.mid(from, kEntriesPerInsert), today),
                                    action::kAdd, kEntries.history));
        if (written) written(int(std::min(entries.size(), from + kEntriesPerInsert)));
    }
    // The cells the entries reach, each once, with the hours the entries add there.
    QList<ShiftCell> cells;
    std::map<std::tuple<int, int, qint64>, int> added;
    for (const JournalEntry& e : entries) {
        const ShiftCell cell{e.worker, e.shift, e.day};
        // Hours are summed per cell in a map keyed by worker, shift and Julian day, while cells
        // keeps each cell once in first-seen order. Entries of 4 and 3 hours on one cell give one
        // cell with 7.
        const auto [at, first] = added.emplace(std::tuple{e.worker, e.shift, e.day.toJulianDay()}, 0);
        if (first) cells << cell;
        at->second += e.hours;
    }
    // As a single save rolls up its cell: whether the row exists is read first, then the day is set or
    // the row inserted with it; a row inserted here exists for the cells after it.
    std::set<std::tuple<int, int, int, int>> rows;
    // Which timesheet rows already exist, read before any cell is written.
    forEachRow(connection, shiftRowsStatement(cells), [&rows](const ResultRow& row) {
        rows.insert({row.value(QStringLiteral("w_id")).toInt(), row.value(QStringLiteral("smena")).toInt(),
                     row.value(QStringLiteral("month")).toInt(), row.value(QStringLiteral("year")).toInt()});
    });
    // The cells' statements go a few hundred to a text, one round trip each, in their order.
    QStringList days;
    for (const ShiftCell& cell : cells) {
        // held must be read before the inserts, because a cell's hours are its earlier entries'
        // hours plus the added ones: 2 held plus 7 added sets 9. A snapshot taken after the insert
        // would count the new entries twice.
        const int hours = held.hours(cell) + added.at({cell.worker, cell.shift, cell.day.toJulianDay()});
        // insert returns false when the row was already there, or when an earlier cell of the same
        // month inserted it. Only the first cell of a new row inserts it; later cells set their
        // own day.
        const bool exists = !rows.insert({cell.worker, cell.shift, cell.day.month(), cell.day.year()}).second;
        days << dayStatement(kEntries.cells, cell, hours, exists);
    }
    // Statements are joined with "; " in groups of 200, with one execute per group. They keep cell
    // order, so a row is inserted before its later days are set.
    for (qsizetype from = 0; from < days.size(); from += kCellsPerText)
        connection.execute(days.mid(from, kCellsPerText).join(QStringLiteral("; ")));
}

WriteResult JournalStore::remove(int id, const WriteOptions& options) const {
    // The plain delete goes to deleteRecord; kEntries supplies the cell reader, the roll-up
    // statements and the history target.
    return deleteRecord(kEntries, connection_, id, deleteEntryStatement(id), options);
}

std::optional<ClosedMonth> JournalStore::closedMonth(const Month& month) const {
    return closedMonthForNote(connection_, month);
}

} // namespace domain
