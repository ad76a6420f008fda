/*
 * Turns edits of a dataset into single-table insert, update and delete statements and keeps the
 * dataset's rows in step with what the database stored. Each write takes the table from the
 * dataset's select text. It maps the given values onto the dataset's columns (assigned) and finds
 * the current row by id or by all of its values (whereCurrentRow). It then sends the statement,
 * either with bound values and "returning *" or through the wrap. Finally, stored lays the
 * returned row over the values sent before the dataset takes it.
 */
#include "data/RowWriter.h"

#include "data/Statement.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/DbError.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace data {

namespace {

QString quotedName(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

QString tableReadBy(const QString& select) {
    // Accepts "from name [alias]" followed by where, order, the end or a semicolon. "select * from
    // accounts_dep.norm n where x" gives "accounts_dep.norm", while a comma or a join after the
    // table name fails the match and gives empty.
    static const QRegularExpression single(
        QStringLiteral("\\bfrom\\s+([A-Za-z_][\\w.]*)(?:\\s+(?!where\\b|order\\b|group\\b)(?:as\\s+)?[A-Za-z_"
                       "]\\w*)?\\s*(?:where\\b|order\\b|$|;)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = single.match(select.simplified());
    return m.hasMatch() ? m.captured(1) : QString();
}

RowWriter::RowWriter(Dataset& dataset, Wrap wrap)
    : dataset_(dataset)
    , wrap_(std::move(wrap)) {}

QSqlQuery RowWriter::send(const QString& statement, const QVector<QVariant>& binds,
                          const QString& currentRow) const {
    // The wrap takes text only, so for it the values are written into the statement instead of
    // being bound.
    if (!wrap_) return dataset_.connection().exec(statement + QStringLiteral(" returning *"), binds);
    return dataset_.connection().exec(wrap_(withValues(statement, binds), currentRow));
}

QString RowWriter::table() const {
    const QString table = tableReadBy(dataset_.statement().text());
    if (table.isEmpty()) throw DbError(QStringLiteral("Набор данных нельзя изменить: в нём не одна таблица"));
    return table;
}

std::pair<QStringList, QVector<QVariant>> RowWriter::assigned(const Values& values) const {
    QStringList columns;
    QVector<QVariant> binds;
    // The outer loop runs over the dataset's columns, so statements list columns in that order
    // whatever order the values came in, and names are matched case-free but quoted as the dataset
    // spells them.
    for (int c = 0; c < dataset_.columnCount(); ++c) {
        for (const auto& [name, value] : values) {
            if (name.compare(dataset_.columnName(c), Qt::CaseInsensitive) != 0) continue;
            columns << quotedName(dataset_.columnName(c));
            binds << value;
        }
    }
    // A name that matches no column leaves fewer columns than values: {("fio", a), ("nope", b)}
    // gives one column against two values and raises.
    if (int(columns.size()) != int(values.size()))
        throw DbError(QStringLiteral("Поле не найдено в наборе данных таблицы %1").arg(table()));
    return {columns, binds};
}

QString RowWriter::whereCurrentRow(QVector<QVariant>& binds) const {
    const QVector<QVariant>& row = dataset_.currentRow();
    const int id = dataset_.fieldIndex(QStringLiteral("id"));
    if (id >= 0 && !row[id].isNull()) {
        binds << row[id];
        return QStringLiteral("id = ?");
    }
    QStringList conditions;
    for (int c = 0; c < dataset_.columnCount(); ++c) {
        // A null is tested with "is null", since "= ?" bound to null never holds.
        if (row[c].isNull()) {
            conditions << quotedName(dataset_.columnName(c)) + QLatin1String(" is null");
        } else {
            conditions << quotedName(dataset_.columnName(c)) + QLatin1String(" = ?");
            binds << row[c];
        }
    }
    return conditions.join(QLatin1String(" and "));
}

QVector<QVariant> RowWriter::stored(QSqlQuery& returned, QVector<QVariant> row) const {
    // With no row returned, the values that were sent are kept as the row.
    if (!returned.next()) return row;
    const QSqlRecord record = returned.record();
    for (int i = 0; i < record.count(); ++i) {
        // Returned columns that the dataset lacks are ignored.
        const int c = dataset_.fieldIndex(record.fieldName(i));
        if (c >= 0) row[c] = returned.value(i);
    }
    return row;
}

void RowWriter::insert(const Values& values) {
    if (!dataset_.active()) throw DbError(QStringLiteral("Набор данных закрыт"));
    const QString into = table();
    const auto [columns, binds] = assigned(values);
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    // With no values, the insert falls back on the table's defaults.
    const QString text = columns.isEmpty() ? QStringLiteral("insert into %1 default values").arg(into)
                                           : QStringLiteral("insert into %1 (%2) values (%3)")
                                                 .arg(into, columns.join(QLatin1String(", ")),
                                                      marks.join(QLatin1String(", ")));
    QSqlQuery returned = send(text, binds, QString());
    // Columns not given start as null until the returned row fills them.
    QVector<QVariant> row(dataset_.columnCount());
    for (const auto& [name, value] : values)
        row[dataset_.fieldIndex(name)] = value;
    dataset_.appendRow(stored(returned, row));
}

void RowWriter::update(const Values& values) {
    if (!dataset_.active()) throw DbError(QStringLiteral("Набор данных закрыт"));
    // A dataset without rows gets the values as a new row, as the data components do.
    if (dataset_.isEmpty()) {
        insert(values);
        return;
    }
    // An update with no values on an existing row sends nothing.
    if (values.empty()) return;
    const QString table = this->table();
    auto [columns, binds] = assigned(values);
    QStringList sets;
    for (const QString& c : columns)
        sets << c + QLatin1String(" = ?");
    QVector<QVariant> whereBinds;
    const QString where = whereCurrentRow(whereBinds);
    // The where values go after the set values because their "?" marks come later in the text.
    binds += whereBinds;
    QSqlQuery returned =
        send(QStringLiteral("update %1 set %2 where %3").arg(table, sets.join(QLatin1String(", ")), where),
             binds, withValues(where, whereBinds));
    QVector<QVariant> row = dataset_.currentRow();
    for (const auto& [name, value] : values)
        row[dataset_.fieldIndex(name)] = value;
    dataset_.replaceCurrentRow(stored(returned, row));
}

void RowWriter::remove() {
    if (dataset_.isEmpty()) return;
    const QString table = this->table();
    QVector<QVariant> binds;
    const QString where = whereCurrentRow(binds);
    // Without a wrap the delete is sent directly, since send would add "returning *" and nothing
    // returned is used.
    if (wrap_)
        send(QStringLiteral("delete from %1 where %2").arg(table, where), binds, withValues(where, binds));
    else
        dataset_.connection().exec(QStringLiteral("delete from %1 where %2").arg(table, where), binds);
    // The row leaves the dataset only after the delete statement has been sent.
    dataset_.removeCurrentRow();
}

} // namespace data
