/*
 * Formats and shares kopeck amounts, runs a batch of reads in one consistent snapshot with
 * retries, and walks a statement's result rows with columns found by name. forEachRow builds one
 * ResultRow before the loop, so the name-to-index map is made once per result and each callback
 * reads the current row through it.
 */
#include "domain/MonthReads.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/RowFetch.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdlib>

namespace domain {

QString moneyText(Kopecks amount) {
    // Working on the magnitude keeps the remainder non-negative: -5 gives "-", 0 and "05", so
    // "-0.05".
    const Kopecks whole = std::llabs(amount);
    return QStringLiteral("%1%2.%3")
        .arg(amount < 0 ? QStringLiteral("-") : QString())
        .arg(whole / 100)
        .arg(whole % 100, 2, 10, QLatin1Char('0'));
}

Kopecks shareOf(Kopecks amount, qint64 count) {
    if (count == 0) return 0;
    const bool negative = (amount < 0) != (count < 0);
    const Kopecks a = std::llabs(amount);
    const qint64 c = std::llabs(count);
    // Adding half the divisor before dividing rounds halves up on the magnitude: 5 over 2 gives
    // (10+2)/4 = 3, and -5 over 2 gives -3.
    const Kopecks rounded = (2 * a + c) / (2 * c);
    return negative ? -rounded : rounded;
}

// The reads may run more than once, so they must be repeatable and keep no partial results between
// runs.
void readConsistently(data::Connection& connection, const std::function<void()>& reads) {
    if (connection.inTransaction()) {
        reads();
        return;
    }
    bool reconnected = false;
    for (;;) {
        try {
            data::Transaction transaction(connection, data::TransactionKind::ConsistentRead);
            reads();
            transaction.commit();
            return;
        } catch (const data::DbError& e) {
            // A wait that gave up loops for as long as tryAgainOrThrow returns; a lost connection
            // is retried only once, and a second loss or any other error is rethrown.
            if (e.gaveUpWaiting()) {
                connection.tryAgainOrThrow(e); // returns when the operator wants the reads run again
                continue;
            }
            if (reconnected || !e.connectionLost()) throw;
            reconnected = true;
        }
    }
}

ResultRow::ResultRow(const QSqlQuery& query, const QVector<QVariant>& values)
    : values_(values) {
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        columns_.insert(record.fieldName(i), i);
}

QVariant ResultRow::value(const QString& column) const {
    // The -1 default marks an absent column, which yields an invalid QVariant.
    const int index = columns_.value(column, -1);
    return index < 0 ? QVariant() : values_.value(index);
}

void forEachRow(data::Connection& connection, const QString& statement,
                const std::function<void(const ResultRow&)>& row) {
    QSqlQuery query = connection.exec(statement);
    data::RowReader reader(query, statement);
    const ResultRow current(query, reader.row());
    while (reader.next())
        row(current);
}

QString withinMonth(const QString& column, const Month& month) {
    // The upper bound is the next month's first day, exclusive, so the last day is included
    // whatever the month's length.
    return QStringLiteral("%1>=date '%2' and %1<date '%3'")
        .arg(column, month.first().toString(Qt::ISODate), month.next().toString(Qt::ISODate));
}

} // namespace domain
