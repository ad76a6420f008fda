// The rows a report prints: a dataset's, or rows a caller has put together in memory.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace report {

class Rows {
public:
    virtual ~Rows() = default;
    virtual int count() const = 0;
    // The column of that name, letter case aside; -1 when there is none.
    virtual int column(const QString& name) const = 0;
    virtual QVariant value(int row, int column) const = 0;
};

// Rows held in memory under named columns.
class TableRows : public Rows {
public:
    explicit TableRows(const QStringList& columns);

    // A row of values in the order of the columns; missing values are null.
    void append(QVector<QVariant> row);
    void clear() { rows_.clear(); }

    int count() const override { return rows_.size(); }
    int column(const QString& name) const override;
    QVariant value(int row, int column) const override;

private:
    QStringList columns_; // lower case
    QVector<QVector<QVariant>> rows_;
};

} // namespace report
