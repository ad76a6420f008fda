// Datasets: every row a reading statement returns, fetched into memory, with a current row and a
// client-side filter. Query and Table are the two kinds the program reads through; RowWriter
// (data/RowWriter.h) writes single rows of a dataset over one table.
#pragma once

#include "data/Filter.h"
#include "data/Statement.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

namespace data {

class Connection;
class Dataset;

// A column of the current row.
class Field {
public:
    Field(const Dataset* dataset, int column)
        : dataset_(dataset)
        , column_(column) {}
    QVariant value() const;
    bool isNull() const;
    QString asString() const; // null reads as ""
    int asInteger() const;    // null reads as 0
    qint64 asLargeInt() const;
    double asFloat() const; // null reads as 0.0
    QDate asDate() const;

private:
    const Dataset* dataset_;
    int column_;
};

class Dataset : public QObject {
    Q_OBJECT
public:
    explicit Dataset(Connection& connection, QObject* parent = nullptr);

    Connection& connection() const { return connection_; }
    // The statement the dataset reads.
    virtual const Statement& statement() const = 0;

    void open();
    void close();
    bool active() const { return active_; }
    // Close and open again with the current parameters, back on the same row number.
    void refresh();

    // Rows as the user sees them (after the filter). recNo is 1-based; 0 when there are no rows.
    int recordCount() const { return visible_.size(); }
    int recNo() const { return current_ + 1; }
    void setRecNo(int recNo);
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return eof_; }
    bool isEmpty() const { return visible_.isEmpty(); }
    bool locate(const QString& column, const QVariant& value);

    int columnCount() const { return names_.size(); }
    const QString& columnName(int column) const { return names_.at(column); }
    int fieldIndex(const QString& name) const;    // -1 when absent; case-insensitive
    Field fieldByName(const QString& name) const; // raises DbError when there is no such field
    // The value of a visible row (0-based) and column, for grids.
    QVariant value(int row, int column) const;
    QVariant currentValue(int column) const;

    void setFilter(const QString& expression);
    QString filter() const { return filterText_; }
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }

Q_SIGNALS:
    void reset();                 // rows replaced (open, close, filter, a row added or removed)
    void currentChanged(int row); // current row moved (0-based visible row, -1 none)
    void rowChanged(int row);     // a row's values changed (written)

private:
    friend class RowWriter;
    // What a row writer has stored: a new row (the dataset moves to it), the current row's new values,
    // the current row gone.
    void appendRow(QVector<QVariant> row);
    void replaceCurrentRow(QVector<QVariant> row);
    void removeCurrentRow();
    const QVector<QVariant>& currentRow() const { return rows_[visible_[current_]]; }

    void rebuildVisible();
    void showFilteredRows();
    void moveTo(int row);

    Connection& connection_;
    bool active_ = false;
    QStringList names_;
    QStringList lowerNames_;
    QVector<QVector<QVariant>> rows_;
    QVector<int> visible_;
    int current_ = -1;
    bool eof_ = true;
    QString filterText_;
    Filter filter_;
    bool filtered_ = false;
};

// A query: statement text made of lines with named parameters.
class Query : public Dataset {
    Q_OBJECT
public:
    explicit Query(Connection& connection, QObject* parent = nullptr)
        : Dataset(connection, parent) {}
    const Statement& statement() const override { return statement_; }
    Statement& sql() { return statement_; }
    void clear() { statement_.clear(); }
    void add(const QString& line) { statement_.add(line); }
    void setText(const QString& text) { statement_.setText(text); }
    QString text() const { return statement_.text(); }
    void setParam(const QString& name, const QVariant& value) { statement_.setParam(name, value); }
    QVariant param(const QString& name) const { return statement_.param(name); }

private:
    Statement statement_;
};

// A named table read whole, in an optional order (its filter is the dataset's client-side one).
class Table : public Dataset {
    Q_OBJECT
public:
    explicit Table(Connection& connection, const QString& tableName = QString(), QObject* parent = nullptr);
    const Statement& statement() const override { return statement_; }
    void setTableName(const QString& name);
    QString tableName() const { return table_; }
    void setOrder(const QString& columns);

private:
    void compose();
    QString table_;
    QString order_;
    Statement statement_;
};

// A statement without a result.
class Command {
public:
    explicit Command(Connection& connection)
        : connection_(connection) {}
    Statement& sql() { return statement_; }
    void setText(const QString& text) { statement_.setText(text); }
    QString text() const { return statement_.text(); }
    void setParam(const QString& name, const QVariant& value) { statement_.setParam(name, value); }
    // Runs the statement; returns the rows it affected.
    int execute();

private:
    Connection& connection_;
    Statement statement_;
};

} // namespace data
