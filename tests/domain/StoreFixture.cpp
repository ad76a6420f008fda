/*
 * Builds the plant the store tests share and two Area implementations that let one test drive
 * journal entries (accounts_dep.smena) or extra-work records (accounts_dep.fatigue) the same way.
 * An Area's insert writes a row straight through TestDb, past the program's stores, while save and
 * remove go through JournalStore or ExtraWorkStore with the caller's WriteSeam. StoreFixture's
 * constructor takes its TestDb from kStorePlant, inserts three records through the chosen Area,
 * opens the program's connection and rebuilds March's timesheet rows. A test therefore starts from
 * rows that match the records. duplicateRows and differingCells count mismatches by running the
 * domain's check statements through that connection.
 */
#include "tests/domain/StoreFixture.h"

#include "data/Dataset.h"
#include "domain/JournalStore.h"
#include "domain/TimesheetStore.h"

#include <stdexcept>

namespace testing {

namespace {

// The ids here are the ones the areas' rows point at: persons 1 and 2 as workers, product 10,
// operation kind 1, price row 100 (product 10, kind 1) and classifier item 5.
const char* const kPlant =
    "insert into cmn_contractor.person (id, s_caption, s_code) values (1, 'Иванов И.И.', '1'), "
    "(2, 'Петров П.П.', '2');"
    "insert into cmn_gds_and_srv.gds_and_srv (id, s_caption) values (10, 'Б-10');"
    "insert into accounts_dep.vid_oper (id, vid) values (1, 'Сварка');"
    "insert into accounts_dep.oper (id, vid, naimen, i_id) values (100, 1, 0, 10);"
    "insert into cmn_classifier.item (id, id_level, s_caption) values (5, 2, 'Корпуса');";

// Journal entries, rebuilt into the shift rows.
class JournalArea : public Area {
public:
    QString name() const override { return QStringLiteral("journal entries"); }
    const domain::RowKind& rows() const override { return domain::shiftRows(); }
    // Product 10, price row 100, price 10 and quantity 1 are fixed; the hours go into both color
    // and time. The id comes back from the statement's returning clause.
    int insert(const TestDb& db, int worker, const QDate& day, int hours) const override {
        return db
            .value(QStringLiteral("insert into accounts_dep.smena (data, smena, w_id, i_id, o_id, cena, "
                                  "kol_vo, brak, color, time, ok) values ('%1', 1, %2, 10, 100, 10, 1, 0, "
                                  "%3, %4, 'no') returning id")
                       .arg(day.toString(Qt::ISODate))
                       .arg(worker)
                       .arg(hours) // the colour keeps the fixture's entries of one day apart
                       .arg(hours))
            .toInt();
    }
    domain::WriteResult save(data::Connection& connection, int id, int worker, const QDate& day, int hours,
                             const domain::WriteSeam& seam) const override {
        // Built from the same constants as insert's statement, so a saved entry refers to the same
        // plant rows as a fixture-written one.
        const domain::JournalEntry entry{worker, 10, 100, 10, 1, 0, hours, day, 1, hours};
        return domain::JournalStore(connection).save(entry, march(31), id, {.seam = seam});
    }
    domain::WriteResult remove(data::Connection& connection, int id,
                               const domain::WriteSeam& seam) const override {
        return domain::JournalStore(connection).remove(id, {.seam = seam});
    }
};

class ExtraWorkArea : public Area {
public:
    QString name() const override { return QStringLiteral("extra-work records"); }
    const domain::RowKind& rows() const override { return domain::extraWorkRows(); }
    // Month and year are taken from the day, so march(5) writes i_mnth 3 and i_year 2021 next to
    // d_date 2021-03-05.
    int insert(const TestDb& db, int worker, const QDate& day, int hours) const override {
        return db
            .value(QStringLiteral("insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, "
                                  "i_year, i_smena, cnt, price, i_holiday, i_night) values (5, 7777, %1, "
                                  "'%2', %3, %4, 1, %5, 150, 0, 0) returning id")
                       .arg(worker)
                       .arg(day.toString(Qt::ISODate))
                       .arg(day.month())
                       .arg(day.year())
                       .arg(hours))
            .toInt();
    }
    domain::WriteResult save(data::Connection& connection, int id, int worker, const QDate& day, int hours,
                             const domain::WriteSeam& seam) const override {
        // Same constants as insert: item 5, id_o 7777, price 150, no holiday or night.
        const domain::ExtraWorkRecord record{5, 7777, worker, day, 1, hours, 150, 0, 0};
        return domain::ExtraWorkStore(connection).save(record, id, {.seam = seam});
    }
    domain::WriteResult remove(data::Connection& connection, int id,
                               const domain::WriteSeam& seam) const override {
        return domain::ExtraWorkStore(connection).remove(id, {.seam = seam});
    }
};

// Runs the statement through the program's Query, not TestDb, and reads the first row's "cnt"
// column, so every check statement must name its count cnt.
int count(data::Connection& connection, const QString& statement) {
    data::Query query(connection);
    query.setText(statement);
    query.open();
    return query.fieldByName(QStringLiteral("cnt")).asInteger();
}

} // namespace

// A function-local static is built once, on first call, and lives to the end of the program. The
// references StoreFixture keeps in its area member therefore stay valid.
const Area& journalArea() {
    static const JournalArea area;
    return area;
}

const Area& extraWorkArea() {
    static const ExtraWorkArea area;
    return area;
}

namespace {
// TestDb gets the plant by pointer, so the plant is kept in static storage; the registration is
// made during static initialisation.
const Plant kStorePlant{"stores", kPlant};
const PlantRegistration storePlant(kStorePlant);
} // namespace

// The records are inserted through db before the connection opens; the rebuild then needs the open
// connection. A failed connect throws runtime_error, so no test runs on a closed connection.
StoreFixture::StoreFixture(const Area& a)
    : area(a)
    , db(&kStorePlant)
    , connection(QStringLiteral("store_fixture")) {
    firstEntry = area.insert(db, 1, march(5), 3);
    area.insert(db, 1, march(6), 4);
    area.insert(db, 2, march(5), 8);
    QString error;
    if (!connection.open(db.connectionString(), &error))
        throw std::runtime_error(("cannot connect: " + error).toStdString());
    // After the rebuild the timesheet rows hold the three records: worker 1 with 3 on day 5 and 4
    // on day 6, worker 2 with 8 on day 5.
    domain::rebuildMonth(connection, area.rows(), kMarch);
}

// Both checks run the domain's statement for this area's row kind in March through the program's
// connection.
int StoreFixture::duplicateRows() {
    return count(connection, domain::duplicateRowsStatement(area.rows(), kMarch));
}

int StoreFixture::differingCells() {
    return count(connection, domain::differingCellsStatement(area.rows(), kMarch));
}

// Read through TestDb and limited by the row kind's ownRows condition, so only this area's rows
// show. A worker with 3 hours on the 5th and none on the 6th reads "1: 3 -".
QStringList StoreFixture::rows() {
    return db.values(QStringLiteral("select w_id || ': ' || coalesce(d5::text, '-') || ' ' || "
                                    "coalesce(d6::text, '-') from accounts_dep.h_tabel h_tabel where %1 "
                                    "order by w_id, id")
                         .arg(area.rows().ownRows));
}

} // namespace testing
