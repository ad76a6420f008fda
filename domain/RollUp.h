// How the hours of one day cell of a worker's timesheet row follow the records they come from, for
// both kinds of rows: journal entries into shift rows, extra-work records into extra-work rows. A
// cell kind states its statements; the rule says which of them a write sends and in which order.
#pragma once

#include "domain/Write.h"

#include "data/Connection.h"

#include <QString>

namespace domain {

// The statements of a kind of cell (a shift cell, an extra-work cell).
template <class Cell> struct CellStatements {
    QString (*dayHours)(const Cell&); // the day's hours of the cell's records (one value, null for none)
    QString (*rowCount)(const Cell&); // how many rows the cell's row key has (one value)
    QString (*setDay)(const Cell&, int hours);
    QString (*insertRow)(const Cell&, int hours); // the row with this one day
    QString (*clearDay)(const Cell&);
    QString (*deleteEmptyRow)(const Cell&); // the row, once none of its days holds hours
};

enum class RollUpRule {
    // The cell gets the day's hours, 0 included: whether the row exists is read first, then the hours;
    // the day is set, or the row inserted with it.
    WriteHours,
    // The hours are read first, then whether the row exists: with hours the day is set (or the row
    // inserted with it); without, an existing row's day is cleared and the row goes once it is empty.
    FollowHours,
    // Only the hours are read: with hours the day is set; without, the day is cleared and the row goes
    // once it is empty. A row is never inserted.
    ClearWhenEmpty,
};

// The statement that sets the cell's day to the hours, or, when the cell's row does not exist, inserts the
// row with that day.
template <class Cell>
QString dayStatement(const CellStatements<Cell>& cells, const Cell& cell, int hours, bool rowExists) {
    return rowExists ? cells.setDay(cell, hours) : cells.insertRow(cell, hours);
}
template <class Cell>
void writeDay(data::Connection& connection, const CellStatements<Cell>& cells, const Cell& cell, int hours,
              bool rowExists) {
    connection.execute(dayStatement(cells, cell, hours, rowExists));
}

template <class Cell>
void rollUp(data::Connection& connection, const CellStatements<Cell>& cells, const Cell& cell,
            RollUpRule rule) {
    const auto rowExists = [&] { return readInteger(connection, cells.rowCount(cell)) != 0; };
    const auto clear = [&] {
        connection.execute(cells.clearDay(cell));
        connection.execute(cells.deleteEmptyRow(cell));
    };
    switch (rule) {
    case RollUpRule::WriteHours: {
        const bool exists = rowExists();
        const int hours = readInteger(connection, cells.dayHours(cell));
        writeDay(connection, cells, cell, hours, exists);
        return;
    }
    case RollUpRule::FollowHours: {
        const int hours = readInteger(connection, cells.dayHours(cell));
        const bool exists = rowExists();
        if (hours != 0)
            writeDay(connection, cells, cell, hours, exists);
        else if (exists)
            clear();
        return;
    }
    case RollUpRule::ClearWhenEmpty: {
        const int hours = readInteger(connection, cells.dayHours(cell));
        if (hours != 0)
            connection.execute(cells.setDay(cell, hours));
        else
            clear();
        return;
    }
    }
}

} // namespace domain
