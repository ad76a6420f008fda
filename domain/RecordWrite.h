// The steps the stores' writes of one record share (journal entries and extra-work records alike).
// A Cell is where a record's hours go in the timesheet: it has a worker and a day, whose month names
// the locks, besides the rest of its row key.
#pragma once

#include "data/Connection.h"
#include "data/Sql.h"
#include "domain/History.h"
#include "domain/LockOrder.h"
#include "domain/RollUp.h"
#include "domain/Write.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>

namespace data {
class Connection;
}

namespace domain {

template <class Cell> struct RecordKind {
    TimesheetRows rows;
    // Where the record with the id stands now, locking its row when forUpdate; none when it is gone.
    std::optional<Cell> (*where)(data::Connection& connection, int id, bool forUpdate);
    CellStatements<Cell> cells;
    RollUpRule reached;    // how the cell a record is saved into follows
    RollUpRule left;       // how a cell a record has left (deleted, moved) follows
    HistoryTarget history; // what the history records of the records' writes name
};

// "id={id}": the record's row, for its history record's values before.
inline QString recordRow(int id) {
    return QStringLiteral("id=") + data::sql::integer(id);
}

// Takes the locks of the cells' months and workers' months (the cells may be none).
template <class Cell>
void lockCells(data::Connection& connection, TimesheetRows rows, std::initializer_list<const Cell*> cells) {
    WriteLocks locks;
    for (const Cell* cell : cells)
        if (cell) locks.add(rows, cell->worker, cell->day);
    locks.take(connection);
}

// Reads the record again, for update, once the locks of where it first stood are held: none when it
// is gone meanwhile; MovedMeanwhile when it now stands in another worker's month, which the locks do
// not cover.
template <class Cell>
std::optional<Cell> whereNow(const RecordKind<Cell>& kind, data::Connection& connection, int id,
                             const Cell& first) {
    std::optional<Cell> now;
    {
        const data::WaitingFor waiting(connection,
                                       QStringLiteral("эту запись изменяют на другом рабочем месте"));
        now = kind.where(connection, id, true);
    }
    if (now && (now->worker != first.worker || now->day.year() != first.day.year() ||
                now->day.month() != first.day.month()))
        throw MovedMeanwhile{};
    return now;
}

// What a save of a record of the kind writes.
template <class Cell> struct RecordSave {
    // The cell the save reaches, given where the record stands (none for a new record).
    std::function<Cell(const std::optional<Cell>& standing)> reaches;
    // Whether the save is refused under the locks (an existing duplicate); none: never.
    std::function<bool()> refused;
    // The insert or update of the record, given the cell it reaches.
    std::function<QString(const Cell& reached)> statement;
};

// The steps of a save of a new record (id 0) or a change of the record with the id, inside a
// transaction the caller holds: rolls up the cell it reaches and, when it moved, the cell it left. A
// change reads where the record stands first and takes the locks of both cells; a record gone or moved
// meanwhile is found when it is read again for update. A save refused (Duplicate, Missing) has written
// nothing; the caller decides whether its transaction commits.
template <class Cell>
WriteResult saveRecordIn(const RecordKind<Cell>& kind, data::Transaction& transaction, int id,
                         const RecordSave<Cell>& save, const WriteOptions& options) {
    data::Connection& connection = transaction.connection();
    std::optional<Cell> left;
    if (id != 0) {
        left = kind.where(connection, id, false);
        if (!left) return WriteResult::Missing;
        reach(options, WriteStep::Read);
    }
    const Cell reached = save.reaches(left);
    lockCells<Cell>(connection, kind.rows, {&reached, left ? &*left : nullptr});
    reach(options, WriteStep::Locked);
    if (left) {
        // Within the worker's month the record may have moved meanwhile: the cell it leaves is where
        // it stands now, and the cell it reaches must still be the one locked.
        left = whereNow(kind, connection, id, *left);
        if (!left) return WriteResult::Missing;
        if (save.reaches(left) != reached) throw MovedMeanwhile{};
    }
    if (save.refused && save.refused()) return WriteResult::Duplicate;
    connection.execute(recorded(save.statement(reached), id == 0 ? action::kAdd : action::kChange,
                                kind.history, id == 0 ? QString() : recordRow(id)));
    rollUp(connection, kind.cells, reached, kind.reached);
    if (left && *left != reached) rollUp(connection, kind.cells, *left, kind.left);
    reach(options, WriteStep::Written);
    return WriteResult::Done;
}

// The same save in its own transaction (domain/Write.h's runWrite).
template <class Cell>
WriteResult saveRecord(const RecordKind<Cell>& kind, data::Connection& connection, int id,
                       const RecordSave<Cell>& save, const WriteOptions& options) {
    WriteResult result = WriteResult::Done;
    runWrite(connection, [&](data::Transaction& transaction) {
        result = saveRecordIn(kind, transaction, id, save, options);
        return result == WriteResult::Done;
    });
    return result;
}

// Deletes the record and rolls up the cell it leaves: reads where it stands, takes the locks, reads
// it again for update, deletes it.
template <class Cell>
WriteResult deleteRecord(const RecordKind<Cell>& kind, data::Connection& connection, int id,
                         const QString& statement, const WriteOptions& options) {
    WriteResult result = WriteResult::Done;
    runWrite(connection, [&] {
        result = WriteResult::Missing;
        const std::optional<Cell> first = kind.where(connection, id, false);
        if (!first) return false;
        reach(options, WriteStep::Read);
        lockCells<Cell>(connection, kind.rows, {&*first});
        reach(options, WriteStep::Locked);
        const std::optional<Cell> now = whereNow(kind, connection, id, *first);
        if (!now) return false;
        connection.execute(recorded(statement, action::kDelete, kind.history, recordRow(id)));
        rollUp(connection, kind.cells, *now, kind.left);
        reach(options, WriteStep::Written);
        result = WriteResult::Done;
        return true;
    });
    return result;
}

} // namespace domain
