// Runs of a timesheet rebuild method in the rebuild benchmarks: time, statements sent, and a
// fingerprint of the rows it left, so that methods can be compared row for row.
#pragma once

#include "bench/Bench.h"
#include "tests/support/TestDb.h"

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <vector>

namespace bench {

// The rows of the timesheet: how many, and a digest of their keys and days.
inline const QString kRows = QStringLiteral(
    "select count(*), coalesce(md5(string_agg(h::text, ';' order by h::text)), '') from (select "
    "smena, w_id, month, year, i_type, i_night, "
    "d1, d2, d3, d4, d5, d6, d7, d8, d9, d10, d11, d12, d13, d14, d15, "
    "d16, d17, d18, d19, d20, d21, d22, d23, "
    "d24, d25, d26, d27, d28, d29, d30, d31 from accounts_dep.h_tabel) h");

struct Result {
    int statements = 0;
    std::vector<double> times;
    QString rows; // "<count>|<digest>"
    double median() const { return bench::median(times); }
    int rowCount() const { return rows.section(QLatin1Char('|'), 0, 0).toInt(); }
};

// One run of a method on an emptied, vacuumed table: its time, statements and the rows it left.
inline void runOnce(testing::TestDb& db, Result& result, const std::function<int()>& method) {
    // Apart: statements sent together run as one transaction, and VACUUM refuses to run in one.
    db.exec(QStringLiteral("delete from accounts_dep.h_tabel"));
    db.exec(QStringLiteral("vacuum analyze accounts_dep.h_tabel"));
    QElapsedTimer timer;
    timer.start();
    result.statements = method();
    result.times.push_back(timer.nsecsElapsed() / 1e6);
    result.rows = db.value(kRows);
}

} // namespace bench
