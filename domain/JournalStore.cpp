#include "domain/JournalStore.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Sql.h"
#include "domain/MonthRebuild.h"
#include "domain/RecordWrite.h"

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
};

} // namespace

QString JournalStore::duplicateEntryStatement(const JournalEntry& e, int id) {
    const QString self = id == 0 ? QString() : QStringLiteral(" and id<>") + integer(id);
    return QStringLiteral(
               "select count(id) as cnt from accounts_dep.SMENA where w_id=%1 and o_id=%2 and i_id=%3 and "
               "data=to_date('%4', 'DD.MM.YYYY') and smena=%5%6 and color=%7")
        .arg(integer(e.worker), integer(e.operation), integer(e.product), data::sql::date(e.day),
             integer(e.shift), self, integer(e.color));
}

QString JournalStore::insertEntryStatement(const JournalEntry& e, const QDate& today) {
    return QStringLiteral(
               "insert into accounts_dep.SMENA(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, "
               "time, vvod,ok, prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use) "
               "values(%1, %2, %3, %4,%5, %6, to_date('%7', 'DD.MM.YYYY HH24:MI:SS'), %8, %9, %10, "
               "'%11', 'no', 0, 0, 0, 0, 0, 0)")
        .arg(integer(e.worker), integer(e.product), integer(e.operation), data::sql::price(e.price),
             e.quantity, e.rejects, data::sql::date(e.day), integer(e.shift), integer(e.color))
        .arg(e.hours, data::sql::date(today));
}

QString JournalStore::updateEntryStatement(const JournalEntry& e, const QDate& today, int id) {
    return QStringLiteral(
               "update accounts_dep.SMENA set w_id=%1, i_id=%2, o_id=%3, cena=%4, kol_vo=%5, brak=%6, "
               "data=to_date('%7', 'DD.MM.YYYY'), smena=%8, color=%9, time=%10, vvod='%11', prize=0, "
               "id_doc=0, id_doc_item=0, f_gds_qty_use=0, id_gds_use=0, id_cons_use=0 where id=%12")
        .arg(integer(e.worker), integer(e.product), integer(e.operation), data::sql::price(e.price),
             e.quantity, e.rejects, data::sql::date(e.day), integer(e.shift), integer(e.color))
        .arg(e.hours, data::sql::date(today), integer(id));
}

QString JournalStore::deleteEntryStatement(int id) {
    return QStringLiteral("delete from accounts_dep.smena where id=%1").arg(integer(id));
}

QString JournalStore::entryCellStatement(int id, bool forUpdate) {
    return QStringLiteral("select w_id, smena, data from accounts_dep.smena where id=") + integer(id) +
           (forUpdate ? QStringLiteral(" for update") : QString());
}

QString JournalStore::shiftDayHoursStatement(const ShiftCell& cell) {
    return QStringLiteral("select sum(time) as tim from accounts_dep.smena where w_id=%1 and smena=%2 and "
                          "data=to_date('%3', 'DD.MM.YYYY') group by w_id, smena, data")
        .arg(integer(cell.worker), integer(cell.shift), data::sql::date(cell.day));
}

QString JournalStore::shiftRowCountStatement(const ShiftCell& cell) {
    return QStringLiteral("select count(w_id) as cnt from accounts_dep.h_tabel where ") + shiftRow(cell);
}

QString JournalStore::shiftSetDayStatement(const ShiftCell& cell, int hours) {
    return QStringLiteral("update accounts_dep.h_tabel set d%1=%2 where %3")
        .arg(integer(cell.day.day()), integer(hours), shiftRow(cell));
}

QString JournalStore::shiftInsertRowStatement(const ShiftCell& cell, int hours) {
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
    return QStringLiteral("delete from accounts_dep.h_tabel where %1 and %2")
        .arg(shiftRow(cell), noDayHoldsHours());
}

QStringList JournalStore::shiftListStatement(int shift) {
    const QString n = QString::number(shift);
    // Shift 1 is ordered by name, mark, kind, output and colour; the later shifts by name alone.
    const bool first = shift == 1;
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
        QStringLiteral(
            "from cmn_contractor.person person, accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena,"
            "accounts_dep.vid_oper "),
        QStringLiteral("where smena.i_id=izdel.id and smena.o_id=oper.id and (w_id=person.id or ") +
            data::sql::workerNumber(QStringLiteral("s_code")) + QStringLiteral("=w_id) and "),
        QStringLiteral("oper.vid=vid_oper.id and smena.smena=%1 and smena.data=:data and ok%2:ok order by ")
            .arg(n, first ? QStringLiteral("!=") : QStringLiteral("<>")),
        first ? QStringLiteral("fio, izdel.marka, vid_oper.vid, oper.naimen, color") : QStringLiteral("fio"),
    };
}

QString JournalStore::confirmationStatement() {
    return QStringLiteral("update accounts_dep.smena set ok=:ok where id=:id");
}

QString JournalStore::basePriceStatement(int priceRow) {
    return QStringLiteral("select min(price) as cena from accounts_dep.norm where o_id=") + integer(priceRow);
}

QString JournalStore::productMarkStatement(int product) {
    return QStringLiteral("select marka from accounts_dep.izdel where id=") + integer(product);
}

double JournalStore::basePrice(int priceRow) const {
    return data::scalar(connection_, basePriceStatement(priceRow)).toDouble();
}

QString JournalStore::productMark(int product) const {
    return data::scalar(connection_, productMarkStatement(product)).toString().trimmed();
}

void JournalStore::setConfirmed(int id, bool confirmed) const {
    data::Command mark(connection_);
    mark.setText(confirmationStatement());
    mark.setParam(QStringLiteral("ok"), confirmed ? QStringLiteral("ok") : QStringLiteral("no"));
    mark.setParam(QStringLiteral("id"), id);
    mark.execute();
}

namespace {

// What a save of the entry writes, given the connection its duplicate count runs on.
RecordSave<ShiftCell> entrySave(data::Connection& connection, const JournalEntry& entry, const QDate& today,
                                int id) {
    return {
        [&entry](const std::optional<ShiftCell>&) {
            return ShiftCell{entry.worker, entry.shift, entry.day};
        },
        [&connection, &entry, id] {
            return readInteger(connection, JournalStore::duplicateEntryStatement(entry, id)) > 0;
        },
        [&entry, today, id](const ShiftCell&) {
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

WriteResult JournalStore::saveIn(data::Transaction& transaction, const JournalEntry& entry,
                                 const QDate& today, int id, const WriteOptions& options) {
    return saveRecordIn(kEntries, transaction, id, entrySave(transaction.connection(), entry, today, id),
                        options);
}

WriteResult JournalStore::remove(int id, const WriteOptions& options) const {
    return deleteRecord(kEntries, connection_, id, deleteEntryStatement(id), options);
}

} // namespace domain
