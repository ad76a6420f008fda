#include "domain/JournalStore.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Sql.h"
#include "domain/RecordWrite.h"
#include "domain/TimesheetStore.h"

#include <optional>

using data::sql::integer;

namespace domain {

namespace {

QString shiftRow(const ShiftCell& cell) {
    return QStringLiteral("w_id=%1 and smena=%2 and month=%3 and year=%4")
        .arg(integer(cell.worker), integer(cell.shift), integer(cell.day.month()), integer(cell.day.year()));
}

// Where the entry stands now; none when it no longer exists.
std::optional<ShiftCell> entryCell(data::Connection& connection, int id, bool forUpdate) {
    data::Query entry(connection);
    entry.setText(entryCellStatement(id, forUpdate));
    entry.open();
    if (entry.isEmpty()) return std::nullopt;
    return ShiftCell{entry.fieldByName(QStringLiteral("w_id")).asInteger(),
                     entry.fieldByName(QStringLiteral("smena")).asInteger(),
                     entry.fieldByName(QStringLiteral("data")).asDate()};
}

int dayHours(data::Connection& connection, const ShiftCell& cell) {
    return readInteger(connection, shiftDayHoursStatement(cell), QStringLiteral("tim"));
}

// The cell an entry was saved into gets the day's hours: the row's day is set when the row exists,
// otherwise the row is inserted with that day.
void rollUpReachedCell(data::Connection& connection, const ShiftCell& cell) {
    const bool rowExists = readInteger(connection, shiftRowCountStatement(cell), QStringLiteral("cnt")) != 0;
    const int hours = dayHours(connection, cell);
    connection.execute(rowExists ? shiftSetDayStatement(cell, hours) : shiftInsertRowStatement(cell, hours));
}

// A cell an entry has left (deleted, or moved to another worker, shift or date) gets the hours that
// remain there; with none it is cleared, and the row goes once no day holds hours.
void rollUpLeftCell(data::Connection& connection, const ShiftCell& cell) {
    const int hours = dayHours(connection, cell);
    if (hours != 0) {
        connection.execute(shiftSetDayStatement(cell, hours));
        return;
    }
    connection.execute(shiftClearDayStatement(cell));
    connection.execute(shiftDeleteEmptyRowStatement(cell));
}

const RecordKind<ShiftCell> kEntries{TimesheetRows::Shift, &entryCell, &rollUpLeftCell};

} // namespace

QString duplicateEntryStatement(const JournalEntry& e, int id) {
    const QString self = id == 0 ? QString() : QStringLiteral(" and id<>") + integer(id);
    return QStringLiteral(
               "select count(id) as cnt from accounts_dep.SMENA where w_id=%1 and o_id=%2 and i_id=%3 and "
               "data=to_date('%4', 'DD.MM.YYYY') and smena=%5%6 and color=%7")
        .arg(integer(e.worker), integer(e.operation), integer(e.product), data::sql::date(e.day),
             integer(e.shift), self, integer(e.color));
}

QString insertEntryStatement(const JournalEntry& e, const QDate& today) {
    return QStringLiteral(
               "insert into accounts_dep.SMENA(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, "
               "time, vvod,ok, prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use) "
               "values(%1, %2, %3, %4,%5, %6, to_date('%7', 'DD.MM.YYYY HH24:MI:SS'), %8, %9, %10, "
               "'%11', 'no', 0, 0, 0, 0, 0, 0)")
        .arg(integer(e.worker), integer(e.product), integer(e.operation), data::sql::price(e.price),
             e.quantity, e.rejects, data::sql::date(e.day), integer(e.shift), integer(e.color))
        .arg(e.hours, data::sql::date(today));
}

QString updateEntryStatement(const JournalEntry& e, const QDate& today, int id) {
    return QStringLiteral(
               "update accounts_dep.SMENA set w_id=%1, i_id=%2, o_id=%3, cena=%4, kol_vo=%5, brak=%6, "
               "data=to_date('%7', 'DD.MM.YYYY'), smena=%8, color=%9, time=%10, vvod='%11', prize=0, "
               "id_doc=0, id_doc_item=0, f_gds_qty_use=0, id_gds_use=0, id_cons_use=0 where id=%12")
        .arg(integer(e.worker), integer(e.product), integer(e.operation), data::sql::price(e.price),
             e.quantity, e.rejects, data::sql::date(e.day), integer(e.shift), integer(e.color))
        .arg(e.hours, data::sql::date(today), integer(id));
}

QString deleteEntryStatement(int id) {
    return QStringLiteral("delete from accounts_dep.smena where id=%1").arg(integer(id));
}

QString entryCellStatement(int id, bool forUpdate) {
    return QStringLiteral("select w_id, smena, data from accounts_dep.smena where id=") + integer(id) +
           (forUpdate ? QStringLiteral(" for update") : QString());
}

QString shiftDayHoursStatement(const ShiftCell& cell) {
    return QStringLiteral("select sum(time) as tim from accounts_dep.smena where w_id=%1 and smena=%2 and "
                          "data=to_date('%3', 'DD.MM.YYYY') group by w_id, smena, data")
        .arg(integer(cell.worker), integer(cell.shift), data::sql::date(cell.day));
}

QString shiftRowCountStatement(const ShiftCell& cell) {
    return QStringLiteral("select count(w_id) as cnt from accounts_dep.h_tabel where ") + shiftRow(cell);
}

QString shiftSetDayStatement(const ShiftCell& cell, int hours) {
    return QStringLiteral("update accounts_dep.h_tabel set d%1=%2 where %3")
        .arg(integer(cell.day.day()), integer(hours), shiftRow(cell));
}

QString shiftInsertRowStatement(const ShiftCell& cell, int hours) {
    return QStringLiteral(
               "insert into accounts_dep.h_tabel(smena, w_id, month, year, d%1) values(%2, %3, %4, %5, %6)")
        .arg(integer(cell.day.day()), integer(cell.shift), integer(cell.worker), integer(cell.day.month()),
             integer(cell.day.year()), integer(hours));
}

QString shiftClearDayStatement(const ShiftCell& cell) {
    return QStringLiteral("update accounts_dep.h_tabel set d%1=null where %2")
        .arg(integer(cell.day.day()), shiftRow(cell));
}

QString shiftDeleteEmptyRowStatement(const ShiftCell& cell) {
    return QStringLiteral("delete from accounts_dep.h_tabel where %1 and %2")
        .arg(shiftRow(cell), noDayHoldsHours());
}

WriteResult saveJournalEntry(data::Connection& connection, const JournalEntry& entry, const QDate& today,
                             int id, const WriteOptions& options) {
    const RecordSave<ShiftCell> save{
        [&](const std::optional<ShiftCell>&) {
            return ShiftCell{entry.worker, entry.shift, entry.day};
        },
        [&] {
            return readInteger(connection, duplicateEntryStatement(entry, id), QStringLiteral("cnt")) > 0;
        },
        [&](const ShiftCell&) {
            return id == 0 ? insertEntryStatement(entry, today) : updateEntryStatement(entry, today, id);
        },
        &rollUpReachedCell,
    };
    return saveRecord(kEntries, connection, id, save, options);
}

WriteResult deleteJournalEntry(data::Connection& connection, int id, const WriteOptions& options) {
    return deleteRecord(kEntries, connection, id, deleteEntryStatement(id), options);
}

} // namespace domain
