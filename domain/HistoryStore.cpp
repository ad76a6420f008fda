/*
 * Reads for the history window over one connection: pages of records through readHistory, the
 * filter choices from one grouped query, and a person's worker number.
 */
#include "domain/HistoryStore.h"

#include "data/Sql.h"
#include "data/Statement.h"
#include "domain/MonthReads.h"

namespace domain {

HistoryStore::HistoryStore(data::Connection& connection)
    : connection_(connection) {}

QList<HistoryRecord> HistoryStore::page(const HistoryFilter& filter, qint64 after, int limit) const {
    return readHistory(connection_, filter, after, limit);
}

// grouping() is 0 for the column a row is grouped by, which gives kind 1 for tables, 2 for actions
// and 3 for workstations. Null values are dropped, and ordering by value keeps each list sorted.
QString HistoryStore::choicesStatement() {
    // One pass over the records for the three lists.
    return QStringLiteral(
        "select case when grouping(table_name) = 0 then 1 when grouping(action) = 0 then 2 "
        "else 3 end as kind, coalesce(table_name, action, workstation) as value from piecework.history "
        "group by grouping sets ((table_name), (action), (workstation)) "
        "having coalesce(table_name, action, workstation) is not null order by 2");
}

HistoryChoices HistoryStore::choices() const {
    HistoryChoices choices;
    forEachRow(connection_, choicesStatement(), [&choices](const ResultRow& row) {
        const QString value = row.value(QStringLiteral("value")).toString();
        const int kind = row.value(QStringLiteral("kind")).toInt();
        (kind == 1 ? choices.tables : kind == 2 ? choices.actions : choices.workstations) << value;
    });
    return choices;
}

QString HistoryStore::workerNumber(int personId) const {
    // The person's s_code, with surrounding spaces trimmed.
    return data::scalar(connection_, QStringLiteral("select s_code from cmn_contractor.person where id=") +
                                         data::sql::integer(personId))
        .toString()
        .trimmed();
}

} // namespace domain
