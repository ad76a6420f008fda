/*
 * Builds the test plants: each constructor fills a fresh TestDb and opens a named data::Connection
 * to it. An open failure throws std::runtime_error with the driver's error. DemoPlant loads the
 * source tree's demo script and works out its months from the server's date. MarchPlant and
 * GeneratedPlant insert their records and then rebuild shift and extra-work timesheet rows for
 * their months. OwnPlant only connects to a database built from the plant it is given.
 */
#include "tests/support/Plants.h"

#include "domain/MonthRebuild.h"
#include "tests/support/GeneratedPlant.h"

#include <QFile>
#include <stdexcept>

namespace testing {

namespace {

// The March plant's records. They include a record of the following month, duplicate rows on one
// day and two rows of extra work, which the later timesheet rebuild turns into timesheet rows.
const char* const kMarchPlant = R"(
insert into cmn_contractor.person (id, s_caption, s_code) values
  (1, 'Иванов И.И.', '1'), (2, 'Петров П.П.', '2'), (3, 'Сидоров С.С.', '903'), (903, 'Кузнецов К.К.', '3'),
  (4, 'Орлова О.О.', '4'), (5, 'Тихонов Т.Т.', '5');
insert into cmn_classifier.item (id, id_level, s_caption) values (5, 2, 'Корпуса');
insert into cmn_gds_and_srv.gds_and_srv (id, s_caption, id_class_item) values (10, 'Б-10', 5);
insert into accounts_dep.vid_oper (id, vid) values (1, 'Сварка'), (2, 'Покраска');
insert into accounts_dep.oper (id, vid, naimen, i_id) values (100, 1, 0, 10), (101, 2, 1, 10);
insert into accounts_dep.smena (data, smena, w_id, i_id, o_id, cena, kol_vo, brak, color, time, ok) values
  ('2021-03-01', 1, 1, 10, 100, 12.5, 10, 1, 0, 8, 'ok'),
  ('2021-03-31', 2, 1, 10, 101, 2.3456, 4, 0, 1013, 3, 'ok'),
  ('2021-04-01', 1, 1, 10, 100, 10, 100, 0, 0, 8, 'ok'),
  ('2021-03-10', 1, 3, 10, 100, 20, 5, 0, 0, 4, 'ok'),
  ('2021-03-11', 3, 903, 10, 101, 7.5, 2, 0, 1, 2, 'ok'),
  ('2021-03-15', 1, 4, 10, 100, 0.3333, 1, 0, 0, 1, 'ok'),
  ('2021-03-15', 1, 4, 10, 100, 0.3333, 1, 0, 0, 1, 'ok'),
  ('2021-03-15', 1, 4, 10, 100, 0.3333, 1, 0, 0, 1, 'ok'),
  ('2021-03-15', 1, 4, 10, 101, 50, 3, 3, 0, 2, 'ok');
insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, i_year, i_smena, cnt, price, i_holiday, i_night)
values (5, 7777, 2, '2021-03-05', 3, 2021, 1, 4, 150, 0, 0),
       (5, 7778, 2, '2021-03-06', 3, 2021, 1, 3, 210.555, 1, 1);
)";

// Any open failure becomes an exception carrying the connection error text, so a plant cannot be
// left half built.
void connect(data::Connection& connection, const TestDb& db) {
    QString error;
    if (!connection.open(db.connectionString(), &error))
        throw std::runtime_error(("cannot connect: " + error).toStdString());
}

} // namespace

DemoPlant::DemoPlant()
    : connection(QStringLiteral("demo_plant")) {
    QFile demo(QStringLiteral(PIECEWORK_SOURCE_DIR "/db/demo.sql"));
    if (!demo.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read db/demo.sql");
    db.exec(QString::fromUtf8(demo.readAll()));
    // The demo's journal runs from the first day of the month two months back to the server's today.
    const QDate today = QDate::fromString(db.value(QStringLiteral("select current_date")), Qt::ISODate);
    for (int back = 2; back >= 0; --back)
        months << domain::Month::of(today.addMonths(-back));
    connect(connection, db);
}

MarchPlant::MarchPlant()
    : connection(QStringLiteral("march_plant")) {
    db.exec(QString::fromUtf8(kMarchPlant));
    connect(connection, db);
    // Both kinds of timesheet rows are rebuilt for March and for April. The records include an
    // entry in April, so April needs its own rows too.
    for (const domain::Month& month : {kMarch, domain::Month{2021, 4}}) {
        domain::rebuildMonth(connection, domain::shiftRows(), month);
        domain::rebuildMonth(connection, domain::extraWorkRows(), month);
    }
}

OwnPlant::OwnPlant(const Plant& plant)
    : db(&plant)
    , connection(QStringLiteral("own_plant")) {
    connect(connection, db);
}

GeneratedPlant::GeneratedPlant(int workers)
    : connection(QStringLiteral("generated_plant")) {
    // The generated script is built for the struct's fixed month, and the same month's timesheet
    // rows are then rebuilt from what it inserted.
    db.exec(generatedPlant(workers, month));
    connect(connection, db);
    domain::rebuildMonth(connection, domain::shiftRows(), month);
    domain::rebuildMonth(connection, domain::extraWorkRows(), month);
}

} // namespace testing
