// A private database holding a few work rows, and a report over them grouped by worker and
// nomenclature group the way the period reports are.
#pragma once

#include "data/Connection.h"
#include "data/Dataset.h"
#include "engine/Report.h"
#include "engine/Rows.h"
#include "tests/support/TestDb.h"

#include <memory>

namespace enginetest {

class Fixture {
public:
    Fixture();
    // An open query over the fixture's database.
    std::unique_ptr<data::Query> query(const QString& statement);
    // The work rows ordered for the workers report.
    std::unique_ptr<data::Query> workRows(const QString& where = QStringLiteral("true"));
    // Rows of the same kind for a plant of twelve workers, enough for several pages: each worker
    // has three nomenclature groups of five rows.
    std::unique_ptr<data::Query> plantRows();

    testing::TestDb db;
    data::Connection connection{QStringLiteral("engine")};
};

// Kind of production and colour note, as the period reports print them.
extern const QString kindOfProduction;
extern const QString colourNote;

// Report header (title title), groups fio and nom with their sums, detail, report totals and page
// number, over the work rows; the running header repeats the title on every page after the first.
report::Report workersReport(data::Dataset& rows);
// The same layout bound to no dataset, for rows held in memory.
report::Report workersReport();
// The fixture's work rows, held in memory in the order of workRows().
report::TableRows workRowsInMemory();

} // namespace enginetest
