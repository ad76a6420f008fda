// Datasets: every row of a statement fetched into memory, a current row, a client-side filter, and
// row writes for datasets over one table. Query and Table are the two kinds the program uses.
#pragma once

#include "data/Filter.h"
#include "data/Statement.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace data {

class Connection;
class Dataset;

// A column of the current row (or of the edit buffer while inserting or editing).
class Field {
public:
    Field(Dataset* dataset, int column)
        : dataset_(dataset)
        , column_(column) {}
    QVariant value() const;
    bool isNull() const;
    QString asString() const; // null reads as ""
    int asInteger() const;    // null reads as 0
    qint64 asLargeInt() const;
    double asFloat() const; // null reads as 0.0
    QDate asDate() const;
    void setValue(const QVariant& value); // only while inserting or editing
    const QString& name() const;

private:
    Dataset* dataset_;
    int column_;
};

class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Insert, Edit };

    explicit Dataset(Connection& connection, QObject* parent = nullptr);

    Connection& connection() const { return connection_; }

    void open();
    void close();
    bool active() const { return state_ != State::Inactive; }
    State state() const { return state_; }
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
    bool bof() const { return bof_; }
    bool isEmpty() const { return visible_.isEmpty(); }
    bool locate(const QString& column, const QVariant& value);

    QStringList fieldNames() const { return names_; }
    int fieldIndex(const QString& name) const; // -1 when absent; case-insensitive
    Field fieldByName(const QString& name);    // raises DbError when there is no such field
    // The value of a visible row (0-based) and column, for grids.
    QVariant value(int row, int column) const;
    QVariant currentValue(int column) const;

    void setFilter(const QString& expression);
    QString filter() const { return filterText_; }
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }

    // Row writes on a dataset over one table: the table named by setUpdateTable, or the one table
    // after "from" in the statement. Rows are found again by "id" when the dataset has that column,
    // otherwise by all their original values.
    void setUpdateTable(const QString& table) { updateTable_ = table; }
    QString updateTable() const;
    void insert();
    void edit();
    void post();
    void cancel();
    void remove();

Q_SIGNALS:
    void reset();                 // rows replaced (open, close, filter)
    void currentChanged(int row); // current row moved (0-based visible row, -1 none)
    void rowChanged(int row);     // a row's values changed (after post)
    void stateChanged();

protected:
    virtual QString selectText() const = 0;
    virtual QSqlQuery execute() = 0;

private:
    friend class Field;
    QSqlQuery read();
    QVariant fieldValue(int column) const;
    void setFieldValue(int column, const QVariant& value);
    void rebuildVisible();
    void moveTo(int row);
    QString whereOfRow(const QVector<QVariant>& row, QVector<QVariant>& binds) const;

    Connection& connection_;
    State state_ = State::Inactive;
    QStringList names_;
    QStringList lowerNames_;
    QVector<QVector<QVariant>> rows_;
    QVector<int> visible_;
    int current_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    QString filterText_;
    Filter filter_;
    bool filtered_ = false;
    QString updateTable_;
    QVector<QVariant> buffer_;
    QVector<bool> assigned_;
};

// A query: statement text made of lines with named parameters.
class Query : public Dataset {
    Q_OBJECT
public:
    explicit Query(Connection& connection, QObject* parent = nullptr)
        : Dataset(connection, parent) {}
    Statement& sql() { return statement_; }
    void clear() { statement_.clear(); }
    void add(const QString& line) { statement_.add(line); }
    void setText(const QString& text) { statement_.setText(text); }
    QString text() const { return statement_.text(); }
    void setParam(const QString& name, const QVariant& value) { statement_.setParam(name, value); }
    QVariant param(const QString& name) const { return statement_.param(name); }

protected:
    QString selectText() const override { return statement_.text(); }
    QSqlQuery execute() override;

private:
    Statement statement_;
};

// A named table read whole, in an optional order (its filter is the dataset's client-side one).
class Table : public Dataset {
    Q_OBJECT
public:
    explicit Table(Connection& connection, const QString& tableName = QString(), QObject* parent = nullptr)
        : Dataset(connection, parent)
        , table_(tableName) {}
    void setTableName(const QString& name) { table_ = name; }
    QString tableName() const { return table_; }
    void setOrder(const QString& columns) { order_ = columns; }

protected:
    QString selectText() const override;
    QSqlQuery execute() override;

private:
    QString table_;
    QString order_;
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
