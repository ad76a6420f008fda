// The plants the statements, the month check and the charts are tried on: the demo plant with its
// months, and a small plant of March 2021 whose workers stand at the edges of a month.
#pragma once

#include "data/Connection.h"
#include "domain/Month.h"
#include "tests/support/TestDb.h"

#include <QList>

namespace testing {

// The demo plant (db/demo.sql) and the months its journal covers, the current one last.
struct DemoPlant {
    DemoPlant();
    TestDb db;
    data::Connection connection;
    QList<domain::Month> months;
};

// March 2021:
//   1 Иванов И.И.   entries on 1 March, on 31 March (painted, RAL 1013) and on 1 April;
//   2 Петров П.П.   extra work only: housekeeping by day on 5 March, average piecework by night on 6 March;
//   3 Сидоров С.С.  worker number 903, an entry on 10 March;
//   903 Кузнецов К.К. worker number 3, an entry on 11 March in shift 3;
//   4 Орлова О.О.   three entries of 0.3333 and one all rejects on 15 March;
//   5 Тихонов Т.Т.  nothing.
// Its timesheet rows of March and April are rebuilt from the records.
struct MarchPlant {
    MarchPlant();
    TestDb db;
    data::Connection connection;
};

inline const domain::Month kMarch{2021, 3};

// A plant of a test's own (registered in its file), and the program's connection to it.
struct OwnPlant {
    explicit OwnPlant(const Plant& plant);
    TestDb db;
    data::Connection connection;
};

// A generated plant (tests/support/GeneratedPlant.h) of May 2021, its timesheet rebuilt.
struct GeneratedPlant {
    explicit GeneratedPlant(int workers);
    TestDb db;
    data::Connection connection;
    const domain::Month month{2021, 5};
};

} // namespace testing
