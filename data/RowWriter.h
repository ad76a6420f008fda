// Writes single rows of the one table a dataset reads: a new row, new values of the current row's
// columns, the current row's deletion. A row is found again by its "id" when the dataset has that
// column, otherwise by every value it was read with; the dataset takes the row as the database stored
// it (defaults and keys filled in).
#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <utility>
#include <vector>

namespace data {

class Dataset;

// The one table a select statement reads ("… from accounts_dep.norm n where …"); empty when it
// reads from several (a join or a list of tables) or none.
QString tableReadBy(const QString& select);

class RowWriter {
public:
    // Columns of the dataset and their values; written in the dataset's order of columns.
    using Values = std::vector<std::pair<QString, QVariant>>;

    // What a write's statement becomes before it is sent (e.g. one that also records the rows it writes):
    // given the statement with its values in its text and without "returning", and for an update or a
    // delete the condition of the current row, it makes a statement that returns the rows written as
    // "returning *" would.
    using Wrap = std::function<QString(const QString& statement, const QString& currentRow)>;

    explicit RowWriter(Dataset& dataset, Wrap wrap = {});
    // The table written; raises DbError when the dataset does not read exactly one.
    QString table() const;

    // Inserts a row with the values (no values: the table's defaults); the dataset moves to it.
    void insert(const Values& values);
    // Writes the values into the current row; with no current row the values make a new row.
    void update(const Values& values);
    // Deletes the current row; nothing without one.
    void remove();

private:
    // The columns assigned, as "name" texts and their values, in the dataset's order.
    std::pair<QStringList, QVector<QVariant>> assigned(const Values& values) const;
    // "id = ?" or the condition on every column of the current row; appends its values to binds.
    QString whereCurrentRow(QVector<QVariant>& binds) const;
    // The row the database returned, over the dataset's columns (values not returned are kept).
    QVector<QVariant> stored(QSqlQuery& returned, QVector<QVariant> row) const;

    // Sends the statement (its values bound to its "?" marks), wrapped when a wrap is given.
    QSqlQuery send(const QString& statement, const QVector<QVariant>& binds, const QString& currentRow) const;

    Dataset& dataset_;
    Wrap wrap_;
};

} // namespace data
