// What the month's read-only stores share (pay statements, the month check, the charts): reads in one
// consistent snapshot, rows of a statement one by one, the month as a condition on a date column, and
// money in kopecks.
#pragma once

#include "domain/Month.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <QtGlobal>
#include <functional>

class QSqlQuery;

namespace data {
class Connection;
}

namespace domain {

// Money in kopecks: sums stay exact, and a figure rounded to the kopeck by the database stays that.
using Kopecks = qint64;

// "1234.50", "-0.05": rubles with two decimals and "." as the point.
QString moneyText(Kopecks amount);
// A sum of kopecks shared out over a count (pay per hour), rounded to the kopeck with halves away from
// zero as the database rounds; 0 when the count is 0.
Kopecks shareOf(Kopecks amount, qint64 count);

// Runs the reads in one read-only transaction that sees the database as it stood at its first read,
// so that figures read by several statements agree even while other workstations write. A connection
// lost on the way is opened again and the reads run once more. A connection holds one transaction at
// a time, so inside a transaction of the caller none is begun: the reads run in it, and its isolation
// and writes are the caller's (no caller does so today).
void readConsistently(data::Connection& connection, const std::function<void()>& reads);

// The current row of a result, its columns found by name (looked up once per result, not per value).
class ResultRow {
public:
    ResultRow(const QSqlQuery& query, const QVector<QVariant>& values);
    // The column's value; an invalid value when the result has no such column.
    QVariant value(const QString& column) const;

private:
    const QVector<QVariant>& values_;
    QHash<QString, int> columns_;
};

// Sends a statement and calls row for each row of its result, in order.
void forEachRow(data::Connection& connection, const QString& statement,
                const std::function<void(const ResultRow&)>& row);

// "{column}>=date '2021-03-01' and {column}<date '2021-04-01'": the days of the month.
QString withinMonth(const QString& column, const Month& month);

} // namespace domain
