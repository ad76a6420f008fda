// Datasets: every row a reading statement returns, fetched into memory, with a current row and a
// client-side filter. Query and Table are the two kinds the program reads through; RowWriter
// (data/RowWriter.h) writes single rows of a dataset over one table.
#pragma once

#include "data/Filter.h"
#include "data/Statement.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>
#include <initializer_list>
#include <optional>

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

    // The statement the dataset reads.
    virtual const Statement& statement() const = 0;

    // Reads the rows; the rows read before stay until the new ones are in. When the read fails, the
    // dataset keeps the last rows it read with the same statement and parameters (those of an open
    // dataset, or of one just closed to be opened again), marked as not current, and the error is raised.
    void open();
    void close();
    bool active() const { return active_; }
    // Close and open again with the current parameters, back on the same row number.
    void refresh();
    // The read was not made (an earlier read of the same window failed): the dataset keeps, or shows
    // again, the rows it last read with this statement, marked as not current.
    void keepLastRead();
    // The rows are not current: the last read failed, and what is shown is what an earlier read gave
    // (readAt), or nothing. The next read that succeeds makes them current again.
    bool stale() const { return stale_; }
    // When the rows shown were read; invalid when nothing was read.
    const QDateTime& readAt() const { return readAt_; }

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
    void reset();                  // rows replaced (open, close, filter, a row added or removed)
    void currentChanged(int row);  // current row moved (0-based visible row, -1 none)
    void rowChanged(int row);      // a row's values changed (written)
    void staleChanged(bool stale); // also after each failed read, with what it shows since

private:
    friend class RowWriter;
    // Not the windows': they are given datasets by the stores, never the connection under them.
    Connection& connection() const { return connection_; }
    // What a row writer has stored: a new row (the dataset moves to it), the current row's new values,
    // the current row gone.
    void appendRow(QVector<QVariant> row);
    void replaceCurrentRow(QVector<QVariant> row);
    void removeCurrentRow();
    const QVector<QVariant>& currentRow() const { return rows_[visible_[current_]]; }

    void rebuildVisible();
    void showFilteredRows();
    void moveTo(int row);
    void setStale(bool stale);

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
    bool stale_ = false;
    QDateTime readAt_;
    // What the dataset showed when it was last closed, so that a failed read of the same statement can
    // show it again.
    struct LastRead {
        Statement statement;
        QStringList names;
        QVector<QVector<QVariant>> rows;
        int recNo = 0;
        QDateTime readAt;
    };
    std::optional<LastRead> lastRead_;
};

// Reads each dataset in turn, as a window reads the lists it shows together. Once a read has failed
// (or was cancelled), the rest are not read: each keeps what it last read, marked as not current, so
// that the window shows no mixture of fresh and old figures as if all were current. The first error is
// then raised.
void openAll(std::initializer_list<Dataset*> datasets);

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
