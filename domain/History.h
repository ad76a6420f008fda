// The change history (piecework.history): every write the program makes is recorded in the same
// statement as the write, so a write whose record fails is not made. Each record holds the server's
// time, who wrote (the connection's data::Writer, which travels with the transaction), the action, the
// table and the row's id, the worker's number and name and the month of the data where the row has
// them, a reopening's reason, and the row's columns before and after (as jsonb of the row).
#pragma once

#include "domain/Access.h"
#include "domain/Month.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace data {
class Connection;
}

namespace domain {

// The actions the history names.
namespace action {
inline const QString kAdd = QStringLiteral("добавление");
inline const QString kChange = QStringLiteral("изменение");
inline const QString kDelete = QStringLiteral("удаление");
inline const QString kConfirm = QStringLiteral("подтверждение");
inline const QString kRebuild = QStringLiteral("перестройка");
inline const QString kAveragePrice = QStringLiteral("расчёт ср.сд.");
inline const QString kClose = QStringLiteral("закрытие месяца");
inline const QString kReopen = QStringLiteral("открытие месяца");
inline const QString kImport = QStringLiteral("импорт");
inline const QString kFastEntry = QStringLiteral("быстрый ввод");
} // namespace action

// The tables whose rows the history windows name, as the history records them.
namespace historyTable {
inline const QString kEntries = QStringLiteral("accounts_dep.smena");
inline const QString kExtraWork = QStringLiteral("accounts_dep.fatigue");
} // namespace historyTable

// The profile's name as the history records it (never its access code).
QString profileName(login::Profile profile);

// What a recorded write's rows name: their table and, where the rows have them, the column of the
// worker reference and the expression of the day or month of the data.
struct HistoryTarget {
    QString table;  // "accounts_dep.smena"
    QString worker; // "w_id"; empty: the rows name no worker
    QString day;    // "data", "make_date(year, month, 1)"; empty: no month
    QString key;    // the column the rows are told apart by: "id", recorded as the row's id; or another
    // Where the rows are the workers themselves: the column of the worker's name ("fio"), which names a
    // worker the statement itself adds (the lookup reads the persons as they stood before it).
    QString ownName = QString();
};

// The insert, update or delete (one table, a text that "returning *" may follow) made into one statement
// that also records every row it writes: with before, the condition that picks the rows it changes
// or deletes (read in the same statement, so as they stood just before), empty for an insert.
QString recorded(const QString& statement, const QString& action, const HistoryTarget& target,
                 const QString& before = QString(), const QString& reason = QString());
// The same, returning the columns of the rows written ("*": as "returning *" would, with two columns of
// its own besides).
QString recordedReturning(const QString& statement, const QString& action, const HistoryTarget& target,
                          const QString& before = QString(), const QString& columns = QStringLiteral("*"));
// A record of its own: a batch (an import, a fast-entry save) before its rows. The rows recorded later
// in the transaction carry its id (recordBatch sets the transaction's piecework.batch to it).
QString batchRecordStatement(const QString& action, const QString& table, const QDate& day, int rows);
void recordBatch(data::Connection& connection, const QString& action, const QString& table, const QDate& day,
                 int rows);

// One record as the history window and the batch command show it.
struct HistoryRecord {
    qint64 id = 0;
    QString at; // DD.MM.YYYY HH24:MI:SS, the server's time
    QString workstation, osUser, profile, action, table;
    QString rowId, workerNumber, workerName, month; // month: MM.YYYY
    QString reason, before, after;
};

// Which records to read; an empty field does not filter.
struct HistoryFilter {
    std::optional<QDate> since, until; // the period of the records' time, days included
    std::optional<Month> month;        // the month of the data
    QString workerNumber;
    QString table, action, workstation;
    std::optional<qint64> rowId; // one row's records (with table)
};

// The columns of a record, in the order the batch command prints them.
const QStringList& historyColumns();
QStringList historyValues(const HistoryRecord& record);

// A page of records, newest first: those older than the record with the id after (0: from the newest),
// at most limit of them. Pages by id along an index, so a page comes as quickly on record 100,000 as on
// the first.
QString historyPageStatement(const HistoryFilter& filter, qint64 after, int limit);
QList<HistoryRecord> readHistory(data::Connection& connection, const HistoryFilter& filter, qint64 after,
                                 int limit);

} // namespace domain
