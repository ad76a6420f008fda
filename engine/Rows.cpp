/*
 * Column names are stored lower-cased so lookups ignore letter case, and each row is resized to
 * the column count on append.
 */
#include "engine/Rows.h"

namespace report {

TableRows::TableRows(const QStringList& columns) {
    for (const QString& name : columns)
        columns_.append(name.toLower());
}

void TableRows::append(QVector<QVariant> row) {
    row.resize(columns_.size());
    rows_.append(std::move(row));
}

int TableRows::column(const QString& name) const {
    return columns_.indexOf(name.toLower());
}

// A column of -1 or past the end gives a null value.
QVariant TableRows::value(int row, int column) const {
    return column >= 0 && column < columns_.size() ? rows_.at(row).at(column) : QVariant();
}

} // namespace report
