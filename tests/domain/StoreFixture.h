// A small plant for the stores' tests: two workers with journal entries and extra-work records in
// March 2021, the month's timesheet rows rebuilt from them, and the program's connection to it. The
// journal entries and the extra-work records are driven alike through an Area.
#pragma once

#include "data/Connection.h"
#include "domain/MonthRebuild.h"
#include "domain/Write.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QString>
#include <memory>

namespace testing {

// March 2021, the month of the fixture.
inline const domain::Month kMarch{2021, 3};
inline QDate march(int day) {
    return QDate(2021, 3, day);
}

// Journal entries or extra-work records, written through their store.
class Area {
public:
    virtual ~Area() = default;
    virtual QString name() const = 0;
    virtual const domain::RowKind& rows() const = 0;
    // A record of the worker with the hours on the day, written by the fixture; returns its id.
    virtual int insert(const TestDb& db, int worker, const QDate& day, int hours) const = 0;
    // A new record (id 0) or a change of the record with the id, through the store.
    virtual domain::WriteResult save(data::Connection& connection, int id, int worker, const QDate& day,
                                     int hours, const domain::WriteSeam& seam = {}) const = 0;
    virtual domain::WriteResult remove(data::Connection& connection, int id,
                                       const domain::WriteSeam& seam = {}) const = 0;
};

const Area& journalArea();
const Area& extraWorkArea();

class StoreFixture {
public:
    // Loads the plant, adds worker 1's 3 hours on 5 March and 4 hours on 6 March and worker 2's 8 hours
    // on 5 March in the area, and rebuilds March.
    explicit StoreFixture(const Area& area);

    // The month's keys with more than one timesheet row, and the cells that differ from the sums.
    int duplicateRows();
    int differingCells();
    // The area's timesheet rows of March as "worker: d5 d6" ("-" for an empty day), by worker.
    QStringList rows();

    const Area& area;
    TestDb db;
    data::Connection connection;
    int firstEntry = 0; // worker 1's 3 hours on 5 March
};

} // namespace testing
