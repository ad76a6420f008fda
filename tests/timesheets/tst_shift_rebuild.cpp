// The month rebuild of timesheet rows against the statement-by-statement method it replaces
// (tst_shift_reference.h): for a month of varied records both leave exactly the same table.
#include "domain/MonthRebuild.h"
#include "startup/Startup.h"
#include "tests/support/Support.h"
#include "tests/support/TestMain.h"
#include "tests/timesheets/tst_shift_reference.h"

#include <QTest>
#include <memory>

using shiftreference::extraWorkReference;
using shiftreference::referenceRebuild;
using shiftreference::shiftReference;
using timesheets::Month;

namespace {

// Timesheet rows present before a rebuild: rows of the month of both kinds (to be replaced or kept),
// of the neighbouring months and of the same month of another year.
const char* const kRowsBefore =
    "delete from accounts_dep.h_tabel;"
    "insert into accounts_dep.h_tabel (w_id, month, year, smena, i_type, i_night, d1, d3, d28, d31) values "
    "(1, 3, 2021, 1, 0, 0, 99, 99, 99, 99), (50, 3, 2021, 2, 0, 0, 5, null, null, null),"
    "(1, 2, 2021, 4, 0, 0, 7, 7, 7, null), (2, 12, 2020, 3, 0, 0, 1, 2, 3, 4),"
    "(1, 3, 2021, 0, 7777, 0, 4, null, null, 6), (3, 3, 2021, 0, 7778, 1, null, 2, null, null),"
    "(1, 2, 2021, 0, 7777, 1, 3, 3, null, null), (1, 3, 2020, 1, 0, 0, 8, 8, 8, 8);";

// Journal entries and extra-work records of workers 1 to 9 from late November 2020 to early April 2021,
// drawn with a fixed seed: shifts 1 to 4, several entries per worker and day, some hours empty. Besides
// them, worker 9 has only empty hours in shift 2 on 7 March (and 5 hours on 8 March) and only empty
// hours in shift 1 on 3 March; worker 9 likewise in his extra work.
const char* const kRecords =
    "insert into cmn_contractor.person (id, s_caption) select g, 'Рабочий ' || g from generate_series(1, 9) "
    "g;"
    "insert into cmn_gds_and_srv.gds_and_srv (id, s_caption) values (10, 'Б-10');"
    "insert into accounts_dep.vid_oper (id, vid) values (1, 'Сварка');"
    "insert into accounts_dep.oper (id, vid, naimen, i_id) values (100, 1, 0, 10);"
    "select setseed(0.42);"
    "insert into accounts_dep.smena (data, smena, w_id, i_id, o_id, cena, kol_vo, brak, time, ok) "
    "select date '2020-11-25' + (random() * 131)::int, 1 + (random() * 3.99)::int % 4, "
    "1 + (random() * 7)::int, 10, 100, 10, 5, 1, case when random() < 0.08 then null else (random() * "
    "12)::int "
    "end, 'no' "
    "from generate_series(1, 1500);"
    "insert into accounts_dep.smena (data, smena, w_id, i_id, o_id, cena, kol_vo, brak, time, ok) values "
    "('2021-03-07', 2, 9, 10, 100, 1, 1, 0, null, 'no'), ('2021-03-07', 2, 9, 10, 100, 1, 1, 0, null, 'no'),"
    "('2021-03-08', 2, 9, 10, 100, 1, 1, 0, 5, 'no'), ('2021-03-03', 1, 9, 10, 100, 1, 1, 0, null, 'no'),"
    "('2021-02-28', 3, 9, 10, 100, 1, 1, 0, 6, 'no'), ('2021-12-31', 3, 9, 10, 100, 1, 1, 0, 6, 'no');"
    "insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, i_year, i_smena, cnt, price, "
    "i_holiday, i_night) "
    "select 5, case when random() < 0.5 then 7777 else 7778 end, 1 + (random() * 5)::int, d, "
    "extract(month from d), extract(year from d), 1, "
    "case when random() < 0.08 then null else 1 + (random() * 7)::int end, 150, 0, (random() < 0.3)::int "
    "from (select date '2020-11-25' + (random() * 131)::int as d from generate_series(1, 600)) days;"
    "insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, i_year, i_smena, cnt, price, "
    "i_holiday, i_night) values (5, 7777, 9, '2021-03-07', 3, 2021, 1, null, 150, 0, 0),"
    "(5, 7777, 9, '2021-03-08', 3, 2021, 1, 4, 150, 0, 0), (5, 7778, 9, '2021-03-03', 3, 2021, 1, null, 150, "
    "0, 1);";

const QString kAllRows = QStringLiteral("select h::text from (select smena, w_id, month, year, i_type, "
                                        "i_night, d1, d2, d3, d4, d5, d6, d7, d8, d9, "
                                        "d10, d11, d12, d13, d14, d15, d16, d17, d18, d19, d20, d21, d22, "
                                        "d23, d24, d25, d26, d27, d28, d29, d30, "
                                        "d31 from accounts_dep.h_tabel) h order by 1");

} // namespace

Q_DECLARE_METATYPE(Month)

class ShiftRebuildTest : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::TestProgram> program;

    domain::DataModule& module() { return *program->module; }
    const testing::TestDb& db() { return program->db; }

    void rebuild(const domain::RowKind& kind, const Month& month, QList<int>* days = nullptr) {
        domain::rebuildMonth(module().connection, kind, month, [days](int day) {
            if (days) *days << day;
        });
    }

private Q_SLOTS:
    void init() {
        program = std::make_unique<testing::TestProgram>(false);
        db().exec(QString::fromUtf8(kRecords));
    }
    void cleanup() { program.reset(); }

    void sameRowsAsTheStatementByStatementMethod_data() {
        QTest::addColumn<bool>("shifts");
        QTest::addColumn<Month>("month");
        QTest::newRow("shift rows, March") << true << Month{2021, 3};
        QTest::newRow("shift rows, February") << true << Month{2021, 2};
        QTest::newRow("shift rows, December") << true << Month{2020, 12};
        QTest::newRow("extra-work rows, March") << false << Month{2021, 3};
        QTest::newRow("extra-work rows, February") << false << Month{2021, 2};
    }
    void sameRowsAsTheStatementByStatementMethod() {
        QFETCH(bool, shifts);
        QFETCH(Month, month);
        const auto& kind = shifts ? domain::shiftRows() : domain::extraWorkRows();

        db().exec(QString::fromUtf8(kRowsBefore));
        referenceRebuild(module().connection, shifts ? shiftReference : extraWorkReference, month);
        const QStringList expected = db().values(kAllRows);

        db().exec(QString::fromUtf8(kRowsBefore));
        QList<int> days;
        rebuild(kind, month, &days);
        QCOMPARE(db().values(kAllRows), expected);

        // Progress by day, and the rows are there to compare: many of them, and none left of the month's
        // old rows of the kind.
        QList<int> everyDay;
        for (int d = 1; d <= month.days(); ++d)
            everyDay << d;
        QCOMPARE(days, everyDay);
        const QString ownRows =
            QStringLiteral("select count(*) from accounts_dep.h_tabel where %1 and month=%2 and "
                           "year=%3")
                .arg(kind.ownRows)
                .arg(month.month)
                .arg(month.year);
        QVERIFY2(db().value(ownRows).toInt() >= 8, qPrintable(db().value(ownRows)));
        QCOMPARE(db().value(ownRows + QStringLiteral(" and w_id=50")), QStringLiteral("0"));

        // A second run changes nothing.
        rebuild(kind, month);
        QCOMPARE(db().values(kAllRows), expected);
    }

    // Worker 9's keys whose hours are all empty on a day write nothing for that day: no row when no other
    // day has hours, the day left empty in a row that other days fill.
    void aKeyWithoutHoursWritesNothing_data() {
        QTest::addColumn<bool>("shifts");
        QTest::addColumn<QString>("filledRow");
        QTest::addColumn<QString>("emptyRow");
        QTest::newRow("shift rows") << true << "smena=2"
                                    << "smena=1";
        QTest::newRow("extra-work rows") << false << "i_type=7777 and i_night=0"
                                         << "i_type=7778";
    }
    void aKeyWithoutHoursWritesNothing() {
        QFETCH(bool, shifts);
        QFETCH(QString, filledRow);
        QFETCH(QString, emptyRow);
        rebuild(shifts ? domain::shiftRows() : domain::extraWorkRows(), Month{2021, 3});
        const QString worker9 =
            QStringLiteral("select %1 from accounts_dep.h_tabel where w_id=9 and month=3 and "
                           "year=2021 and %2");
        QCOMPARE(db().values(worker9.arg(QStringLiteral("coalesce(d7::text, '-') || ' ' || d8"), filledRow)),
                 QStringList{shifts ? QStringLiteral("- 5") : QStringLiteral("- 4")});
        QCOMPARE(db().values(worker9.arg(QStringLiteral("id"), emptyRow)), QStringList());
    }

    // Records the rebuild leaves out (the month check lists them) change no row, also where they share a
    // key and a day with records it counts; another product on the same key adds to its hours.
    void onlyTheCountedRecordsAddUp_data() {
        QTest::addColumn<bool>("shifts");
        QTest::addColumn<QString>("records");
        QTest::addColumn<bool>("counted");
        const QString entry = QStringLiteral(
            "insert into accounts_dep.smena (data, smena, w_id, i_id, o_id, cena, kol_vo, brak, time, ok) "
            "values ('2021-03-05', 1, %1, %2, %3, 10, 5, 0, 7, 'no')");
        const QString extraWork =
            QStringLiteral("insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, i_year, "
                           "i_smena, cnt, price, "
                           "i_holiday, i_night) values (5, %1, %2, '2021-03-05', 3, 2021, 1, 3, 150, 0, 0)");
        QTest::newRow("a product that is gone") << true << entry.arg(1).arg(999).arg(100) << false;
        QTest::newRow("a price row that is gone") << true << entry.arg(1).arg(10).arg(999) << false;
        QTest::newRow("a worker nobody is") << true << entry.arg(77).arg(10).arg(100) << false;
        QTest::newRow("another product")
            << true
            << QStringLiteral(
                   "insert into cmn_gds_and_srv.gds_and_srv (id, s_caption) values (11, 'Б-11');"
                   "insert into accounts_dep.oper (id, vid, naimen, i_id) values (101, 1, 0, 11);") +
                   entry.arg(1).arg(11).arg(101)
            << true;
        QTest::newRow("extra work of a kind that is gone") << false << extraWork.arg(7779).arg(1) << false;
        QTest::newRow("extra work of a worker nobody is") << false << extraWork.arg(7777).arg(77) << false;
        QTest::newRow("more extra work") << false << extraWork.arg(7777).arg(1) << true;
    }
    void onlyTheCountedRecordsAddUp() {
        QFETCH(bool, shifts);
        QFETCH(QString, records);
        QFETCH(bool, counted);
        const auto& kind = shifts ? domain::shiftRows() : domain::extraWorkRows();
        const Month march{2021, 3};
        rebuild(kind, march);
        QStringList expected = db().values(kAllRows);
        db().exec(records);
        if (counted) {
            referenceRebuild(module().connection, shifts ? shiftReference : extraWorkReference, march);
            QVERIFY(db().values(kAllRows) != expected); // the hours of 5 March grew
            expected = db().values(kAllRows);
        }
        rebuild(kind, march);
        QCOMPARE(db().values(kAllRows), expected);
    }

    // A day of many keys reaches the rebuild whole and its rows are written in several inserts.
    void aLargePlantIsWrittenWhole() {
        db().exec(
            "delete from accounts_dep.smena;"
            "insert into cmn_contractor.person (id, s_caption) select 1000000 + w, 'Рабочий ' || w from "
            "generate_series(1, 1600) w;"
            "insert into accounts_dep.smena (data, smena, w_id, i_id, o_id, time) select date '2021-03-02', "
            "1 + w % 4, 1000000 + w, 10, 100, 1 + w % 11 from generate_series(1, 1600) w;");
        rebuild(domain::shiftRows(), Month{2021, 3});
        QCOMPARE(db().value("select count(*) || ' ' || sum(d2) from accounts_dep.h_tabel"),
                 db().value("select count(*) || ' ' || sum(time) from accounts_dep.smena"));
        QCOMPARE(db().value("select smena || ' ' || d2 from accounts_dep.h_tabel where w_id=1001599"),
                 QStringLiteral("4 5"));
    }

    // A rebuild writes only the rows that change, and records just those: a row whose hours moved, a row
    // that holds another kind's mark and a second row of a key are written again or go; the others keep
    // their ids. A rebuild that changes nothing records nothing.
    void onlyTheRowsThatChangeAreWrittenAndRecorded() {
        const Month march{2021, 3};
        const QString history =
            QStringLiteral("select coalesce(jsonb_array_length(before->'rows'), 0) || ' ' || "
                           "coalesce(jsonb_array_length(after->'rows'), 0) from piecework.history where "
                           "table_name='accounts_dep.h_tabel' order by id desc limit 1");
        const QString count = QStringLiteral("select count(*) from piecework.history");
        rebuild(domain::shiftRows(), march);
        const QStringList expected = db().values(kAllRows);
        const QString rows = db().value("select count(*) from accounts_dep.h_tabel");
        QCOMPARE(db().value(history), QStringLiteral("0 ") + rows);
        QCOMPARE(db().value("select after->'columns'->>0 || ' ' || (after->'columns'->>1) from "
                            "piecework.history order by id desc limit 1"),
                 QStringLiteral("id w_id"));

        db().exec(
            "update accounts_dep.h_tabel set d5=99 where w_id=1 and smena=1;"
            "update accounts_dep.h_tabel set i_type=5 where w_id=2 and smena=2;"
            "insert into accounts_dep.h_tabel (w_id, month, year, smena, i_type, i_night, d1, d2, d3, d4, "
            "d5, d6, d7, d8, d9, d10, d11, d12, d13, d14, d15, d16, d17, d18, d19, d20, d21, d22, d23, "
            "d24, d25, d26, d27, d28, d29, d30, d31) select w_id, month, year, smena, i_type, i_night, "
            "d1, d2, d3, d4, d5, d6, d7, d8, d9, d10, d11, d12, d13, d14, d15, d16, d17, d18, d19, "
            "d20, d21, d22, d23, d24, d25, d26, d27, d28, d29, d30, d31 from accounts_dep.h_tabel "
            "where w_id=3 and smena=3");
        const QString untouched = QStringLiteral("select string_agg(id::text, ',' order by id) from "
                                                 "accounts_dep.h_tabel where not (w_id, smena) in "
                                                 "((1, 1), (2, 2), (3, 3))");
        const QString idsBefore = db().value(untouched);
        rebuild(domain::shiftRows(), march);
        QCOMPARE(db().values(kAllRows), expected);
        QCOMPARE(db().value(untouched), idsBefore);
        QCOMPARE(db().value(history), QStringLiteral("3 2"));

        const QString records = db().value(count);
        rebuild(domain::shiftRows(), march);
        QCOMPARE(db().value(count), records);
    }

    // Shift rows keep the defaults of i_type and i_night; extra-work rows that of smena.
    void rowsTakeTheDefaultsOfTheirKind() {
        rebuild(domain::shiftRows(), Month{2021, 3});
        rebuild(domain::extraWorkRows(), Month{2021, 3});
        QCOMPARE(
            db().values("select distinct i_type || '/' || i_night from accounts_dep.h_tabel where smena>0"),
            QStringList{"0/0"});
        QCOMPARE(db().values("select distinct smena from accounts_dep.h_tabel where i_type in (7777, 7778)"),
                 QStringList{"0"});
    }
};

PIECEWORK_TEST(ShiftRebuildTest)
#include "tst_shift_rebuild.moc"
