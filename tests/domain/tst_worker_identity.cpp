// One worker identity everywhere: for workers whose entries and extra-work records carry their ids, their
// worker numbers, both, or a number that is another person's id, the journal lists, the extra-work
// register, the pay statement, the pay timesheet, the charts and both workers reports give each the same
// money, and the month check finds nothing. The table of the figures is printed as the test runs.
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "domain/JournalStore.h"
#include "domain/MonthChartStore.h"
#include "domain/MonthCheckStore.h"
#include "domain/MonthReads.h"
#include "domain/MonthRebuild.h"
#include "domain/PayStatementStore.h"
#include "domain/ProgramSchema.h"
#include "domain/ReportStore.h"
#include "domain/TimesheetStore.h"
#include "domain/WorkerIdentity.h"
#include "reports/PayStatementLayout.h"
#include "tests/support/Plants.h"
#include "tests/support/TestMain.h"

#include <QTest>
#include <algorithm>
#include <map>

using domain::Kopecks;
using domain::Month;

namespace {

// March 2021. Each worker's entries at 10.00 a piece, extra work at 150.00 (housekeeping) or 100.00
// (average piecework) an hour:
//   21 Андреева А.А.  number 21       by id: 10 pieces                                        100.00
//   17 Борисова Б.Б.  number 117      by number only (nobody's id is 117): 5 pieces, and
//                                     2 hours of housekeeping recorded under 117           50 + 300.00
//   30 Волков В.В.    number 930      number differs from the id: 7 pieces under 30, 3 under 930 100.00
//   40 Громов Г.Г.    number "ТН-40"  a number that is no number: 4 pieces, and 2 hours of
//                                     average piecework                                     40 + 200.00
//   50 Дмитриев Д.Д.  number 51       a number that is another's id: 2 pieces under 50         20.00
//   51 Егоров Е.Е.    number 551      whose id that is: 6 pieces under 51                      60.00
const char* const kIdentityPlant = R"(
insert into cmn_contractor.person (id, s_caption, s_code) values
  (21, 'Андреева А.А.', '21'), (17, 'Борисова Б.Б.', '117'), (30, 'Волков В.В.', '930'),
  (40, 'Громов Г.Г.', 'ТН-40'), (50, 'Дмитриев Д.Д.', '51'), (51, 'Егоров Е.Е.', '551');
insert into cmn_classifier.item (id, id_level, s_caption) values (5, 2, 'Корпуса');
insert into cmn_gds_and_srv.gds_and_srv (id, s_caption, id_class_item) values (10, 'Б-10', 5);
insert into accounts_dep.vid_oper (id, vid) values (1, 'Сварка');
insert into accounts_dep.oper (id, vid, naimen, i_id) values (100, 1, 0, 10), (900, 7777, 0, 7777),
  (901, 7778, 0, 7778);
insert into accounts_dep.smena (data, smena, w_id, i_id, o_id, cena, kol_vo, brak, color, time, ok) values
  ('2021-03-02', 1, 21, 10, 100, 10, 10, 0, 0, 8, 'ok'),
  ('2021-03-03', 1, 117, 10, 100, 10, 5, 0, 0, 4, 'no'),
  ('2021-03-03', 2, 30, 10, 100, 10, 7, 0, 0, 6, 'ok'),
  ('2021-03-04', 1, 930, 10, 100, 10, 3, 0, 0, 2, 'ok'),
  ('2021-03-05', 3, 40, 10, 100, 10, 4, 0, 0, 3, 'ok'),
  ('2021-03-06', 1, 50, 10, 100, 10, 2, 0, 0, 1, 'да'),
  ('2021-03-06', 4, 51, 10, 100, 10, 6, 0, 0, 5, 'ok');
insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, i_year, i_smena, cnt, price, i_holiday,
  i_night) values (5, 7777, 117, '2021-03-04', 3, 2021, 1, 2, 150, 0, 0),
  (5, 7778, 40, '2021-03-05', 3, 2021, 1, 2, 100, 0, 1);
)";
const testing::Plant kPlant{"worker_identity", kIdentityPlant};
const testing::PlantRegistration registration(kPlant);

const Month kMarch{2021, 3};

Kopecks kopecks(double rubles) {
    return qRound64(rubles * 100);
}

// Reads a statement of the program's own, its named parameters set, and calls row for each row.
void readRows(data::Connection& connection, const QStringList& lines, const QVariantMap& parameters,
              const std::function<void(data::Query&)>& row) {
    data::Query query(connection);
    for (const QString& line : lines)
        query.add(line);
    for (auto p = parameters.begin(); p != parameters.end(); ++p)
        query.setParam(p.key(), p.value());
    query.open();
    for (query.first(); !query.eof(); query.next())
        row(query);
}

// One worker's money of the month as each place shows it.
struct Figures {
    Kopecks journal = 0;   // the journal lists of every day and shift
    Kopecks register_ = 0; // the extra-work register of every day
    Kopecks statement = 0; // "Итого начислено" of the pay statement
    QString printed;       // the same as the printed statement has it
    Kopecks piecework = 0; // the pay timesheet's piecework view
    Kopecks general = 0;   // the general timesheet
    Kopecks chart = 0;     // the earnings chart
    Kopecks workers = 0;   // the workers report: pay and all extra work
    Kopecks detailed = 0;  // the detailed workers report: pay and the four extra-work sums
};

QString row(const QString& name, const Figures& f) {
    const auto m = [](Kopecks k) { return domain::moneyText(k); };
    return QStringLiteral("%1 | журнал %2 | хоз. работы %3 | листок %4 (%5) | сделка %6 | общий %7 | "
                          "график %8 | отчёт %9 | детальный %10")
        .arg(name, m(f.journal), m(f.register_), m(f.statement), f.printed, m(f.piecework), m(f.general),
             m(f.chart), m(f.workers))
        .arg(m(f.detailed));
}

} // namespace

class WorkerIdentityTest : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::OwnPlant> plant;
    data::Connection* connection = nullptr;
    std::map<QString, Figures> figures;

    void readJournalAndRegister() {
        for (int day = 1; day <= kMarch.days(); ++day) {
            for (int shift = 1; shift <= 4; ++shift)
                readRows(
                    *connection, domain::JournalStore::shiftListStatement(shift),
                    {{QStringLiteral("data"), kMarch.day(day)}, {QStringLiteral("ok"), QStringLiteral("ta")}},
                    [&](data::Query& q) {
                        figures[q.fieldByName(QStringLiteral("fio")).asString()].journal +=
                            kopecks(q.fieldByName(QStringLiteral("summa")).asFloat());
                    });
            readRows(*connection, domain::ExtraWorkStore::extraWorkListStatement(),
                     {{QStringLiteral("d_date"), kMarch.day(day)}}, [&](data::Query& q) {
                         figures[q.fieldByName(QStringLiteral("fio")).asString()].register_ +=
                             kopecks(q.fieldByName(QStringLiteral("summ")).asFloat());
                     });
        }
    }

    void readStatements() {
        for (const domain::PayStatement& s : domain::payStatements(*connection, kMarch)) {
            figures[s.worker.name].statement = s.totals.total;
            const report::Document printed =
                reports::layOutStatements({s}, reports::statementPage(), QStringLiteral("листок"));
            for (const QString& line : printed.lines())
                if (line.startsWith(QStringLiteral("Итого начислено")))
                    figures[s.worker.name].printed = line.section(QStringLiteral(" | "), 2, 2);
        }
        for (const domain::WorkerEarnings& w : domain::earningsRanking(*connection, kMarch).workers)
            figures[w.name].chart = w.earnings;
    }

    void readPayTimesheet() {
        using domain::PayView;
        for (PayView view : {PayView::Piecework, PayView::General}) {
            QVariantMap parameters{{QStringLiteral("i_month"), kMarch.month},
                                   {QStringLiteral("i_year"), kMarch.year}};
            for (int n = 1; n <= domain::TimesheetStore::payTimesheetBounds(view); ++n)
                parameters[QStringLiteral("d_date%1").arg(n)] =
                    n % 2 ? kMarch.nextFirstDayText() : kMarch.firstDayText();
            readRows(*connection, domain::TimesheetStore::payTimesheetStatement(view), parameters,
                     [&](data::Query& q) {
                         Figures& f = figures[q.fieldByName(QStringLiteral("fio")).asString()];
                         (view == PayView::General ? f.general : f.piecework) +=
                             kopecks(q.fieldByName(QStringLiteral("f_price")).asFloat());
                     });
        }
    }

    // Both workers reports over March: the pay of a worker's rows and his extra work, which every row
    // of his carries.
    void readReports() {
        QVariantMap period;
        for (int n = 1; n <= 18; ++n)
            period[QStringLiteral("data%1").arg(n)] = n % 2 ? kMarch.first() : kMarch.next();
        std::map<QString, Kopecks> extraWork;
        readRows(*connection, domain::ReportStore::workersReportStatement(), period, [&](data::Query& q) {
            const QString name = q.fieldByName(QStringLiteral("fio")).asString();
            figures[name].workers += kopecks(q.fieldByName(QStringLiteral("summa")).asFloat());
            extraWork[name] = kopecks(q.fieldByName(QStringLiteral("f_sum78")).asFloat());
        });
        for (const auto& [name, amount] : extraWork)
            figures[name].workers += amount;
        extraWork.clear();
        readRows(*connection, domain::ReportStore::workersDetailStatement(), period, [&](data::Query& q) {
            const QString name = q.fieldByName(QStringLiteral("fio")).asString();
            figures[name].detailed += kopecks(q.fieldByName(QStringLiteral("summa")).asFloat());
            Kopecks extra = 0;
            for (const char* sum : {"f_sum7", "f_sum7_n", "f_sum8", "f_sum8_n"})
                extra += kopecks(q.fieldByName(QString::fromLatin1(sum)).asFloat());
            extraWork[name] = extra;
        });
        for (const auto& [name, amount] : extraWork)
            figures[name].detailed += amount;
    }

private Q_SLOTS:
    void initTestCase() {
        plant = std::make_unique<testing::OwnPlant>(kPlant);
        connection = &plant->connection;
        domain::rebuildMonth(*connection, domain::shiftRows(), kMarch);
        domain::rebuildMonth(*connection, domain::extraWorkRows(), kMarch);
        readJournalAndRegister();
        readStatements();
        readPayTimesheet();
        readReports();
        for (const auto& [name, f] : figures)
            qInfo().noquote() << row(name, f);
    }
    void cleanupTestCase() { plant.reset(); }

    void everyPlaceGivesTheSameMoney_data() {
        QTest::addColumn<QString>("worker");
        QTest::addColumn<Kopecks>("journal");
        QTest::addColumn<Kopecks>("extraWork");
        QTest::newRow("by id") << "Андреева А.А." << Kopecks(10000) << Kopecks(0);
        QTest::newRow("by worker number only") << "Борисова Б.Б." << Kopecks(5000) << Kopecks(30000);
        QTest::newRow("worker number differs from the id, entries under both")
            << "Волков В.В." << Kopecks(10000) << Kopecks(0);
        QTest::newRow("a worker number that is no number")
            << "Громов Г.Г." << Kopecks(4000) << Kopecks(20000);
        QTest::newRow("a worker number that is another's id")
            << "Дмитриев Д.Д." << Kopecks(2000) << Kopecks(0);
        QTest::newRow("whose id another's number is") << "Егоров Е.Е." << Kopecks(6000) << Kopecks(0);
    }
    void everyPlaceGivesTheSameMoney() {
        QFETCH(QString, worker);
        QFETCH(Kopecks, journal);
        QFETCH(Kopecks, extraWork);
        QVERIFY2(figures.count(worker), qPrintable(worker));
        const Figures& f = figures.at(worker);
        const Kopecks total = journal + extraWork;
        QCOMPARE(f.journal, journal);
        QCOMPARE(f.register_, extraWork);
        QCOMPARE(f.statement, total);
        QCOMPARE(f.printed, data::money(double(total) / 100));
        QCOMPARE(f.piecework, journal);
        QCOMPARE(f.general, total);
        QCOMPARE(f.chart, total);
        QCOMPARE(f.workers, total);
        QCOMPARE(f.detailed, total);
    }

    // Nobody else is paid anything, and no entry is listed twice.
    void nobodyElse() {
        QCOMPARE(int(figures.size()), 6);
        Kopecks journal = 0;
        for (const auto& [name, f] : figures)
            journal += f.journal;
        QCOMPARE(journal, Kopecks(10000 + 5000 + 10000 + 4000 + 2000 + 6000));
    }

    void theMonthCheckIsClean() { QVERIFY(domain::checkMonth(*connection, kMarch).clean()); }

    // The rule asked of one reference names the person the relation names, for every reference of the
    // plant and for references that name nobody; so does the history's lookup in the program's schema
    // (a write's record), whose function holds the rule's own text.
    void oneReferenceNamesTheSamePerson() {
        const QString statement =
            QStringLiteral("select r, coalesce(w.w_person, 0) as relation, coalesce(%1, 0) as one, "
                           "coalesce(p.s_caption, '') as relation_name, coalesce(h.name, '') as history_name "
                           "from unnest(array[21, 17, 117, 30, 930, 40, 50, 51, 551, 999, -1]::bigint[]) r "
                           "left join %2 on %3 left join cmn_contractor.person p on p.id=w.w_person "
                           "left join lateral piecework.worker_named_by(r) h on true")
                .arg(domain::personNamedBy(QStringLiteral("r")),
                     domain::workerReferences(QStringLiteral("w")),
                     domain::referenceIn(QStringLiteral("w"), QStringLiteral("r")));
        int references = 0;
        domain::forEachRow(*connection, statement, [&references](const domain::ResultRow& row) {
            ++references;
            QCOMPARE(row.value(QStringLiteral("one")).toLongLong(),
                     row.value(QStringLiteral("relation")).toLongLong());
            QCOMPARE(row.value(QStringLiteral("history_name")).toString(),
                     row.value(QStringLiteral("relation_name")).toString());
        });
        QCOMPARE(references, 11);
        const auto& steps = domain::schemaSteps();
        const bool ruleKept = std::any_of(steps.begin(), steps.end(), [](const domain::SchemaStep& step) {
            return step.text.contains(QStringLiteral("function piecework.worker_named_by")) &&
                   step.text.contains(domain::personNamedBy(QStringLiteral("reference")));
        });
        QVERIFY2(ruleKept, "the history's lookup no longer holds the rule of domain::personNamedBy: add a "
                           "schema step that creates it again with the rule's new text");
    }
};

PIECEWORK_TEST(WorkerIdentityTest)
#include "tst_worker_identity.moc"
