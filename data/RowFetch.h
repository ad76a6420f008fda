// Fetching a read's rows into memory through bound columns: the driver copies each row into buffers of
// the column's own type in one call, in place of one call per value.
#pragma once

#include <QSqlQuery>
#include <QVariant>
#include <QVector>

namespace data {

// Every row of an executed reading statement, positioned before its first row, as QSqlQuery::value
// gives them: the same value types, nulls and texts. Raises DbError (with the statement's text) when
// the driver fails to hand a row over.
QVector<QVector<QVariant>> fetchRows(QSqlQuery& query, const QString& statement);

} // namespace data
