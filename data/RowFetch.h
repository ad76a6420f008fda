// Fetching a read's rows through bound columns: the driver copies each row into buffers of the
// columns' own types in one call, in place of one call per value.
#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>
#include <vector>

namespace data {

struct BoundColumn;

// The rows of an executed reading statement, positioned before its first row, one by one, as
// QSqlQuery::value gives them: the same value types, nulls and texts. Raises DbError (with the
// statement's text) when the driver fails to hand a row over. The query is read through the reader
// alone while the reader lives.
class RowReader {
public:
    RowReader(QSqlQuery& query, QString statement);
    ~RowReader();
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    // Moves to the next row; false after the last.
    bool next();
    const QVector<QVariant>& row() const { return row_; }

private:
    QSqlQuery& query_;
    QString statement_;
    void* statementHandle_ = nullptr; // null: read value by value through the query
    std::vector<BoundColumn> columns_;
    QVector<QVariant> row_;
};

// Every row, fetched into memory.
QVector<QVector<QVariant>> fetchRows(QSqlQuery& query, const QString& statement);

} // namespace data
