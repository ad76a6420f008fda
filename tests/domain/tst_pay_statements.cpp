// Pay statements: for every worker of a month the totals are the pay timesheet's figures to the kopeck
// (the timesheet's own view statements run through the data layer, as its window runs them), the
// printed lines add up to the totals within the rounding of each line, and the workers at a month's
// edges get what is theirs.
#include "data/Dataset.h"
#include "domain/PayStatementStore.h"
#include "domain/TimesheetStore.h"
#include "tests/support/Plants.h"
#include "tests/support/TestMain.h"

#include <QTest>
#include <cstdlib>
#include <map>
#include <memory>

using domain::Kopecks;
using domain::moneyText;
using domain::Month;
using domain::PayStatement;

namespace {

// A worker's figures of the month as the pay timesheet shows them.
struct Figures {
    qint64 pieceworkHours = 0;
    Kopecks piecework = 0;
    Kopecks pieceworkPerHour = 0;
    QStringList extraWork; // "7777 night 0: 4 h 600.00 (150.00 an hour)" per view row
    qint64 hours = 0;
    Kopecks total = 0;
    QStringList pieceworkDays; // the piecework view's day cells, "" for an empty one
    QStringList allDays;       // the general view's
};

QString figuresText(int worker, const Figures& f) {
    return QStringLiteral("%1: piecework %2 h %3 (%4 an hour); extra work [%5]; all %6 h %7; days %8 / %9")
        .arg(worker)
        .arg(f.pieceworkHours)
        .arg(moneyText(f.piecework), moneyText(f.pieceworkPerHour), f.extraWork.join(QLatin1String("; ")))
        .arg(f.hours)
        .arg(moneyText(f.total), f.pieceworkDays.join(QLatin1Char(',')), f.allDays.join(QLatin1Char(',')));
}

QString extraWorkText(int kind, int night, qint64 hours, Kopecks pay, Kopecks perHour) {
    return QStringLiteral("%1 night %2: %3 h %4 (%5 an hour)")
        .arg(kind)
        .arg(night)
        .arg(hours)
        .arg(moneyText(pay), moneyText(perHour));
}

// A money field of a view (decimal with two places, read as a number).
Kopecks kopecks(data::Field field) {
    return qRound64(field.asFloat() * 100);
}

QStringList dayTexts(data::Query& view, const Month& month) {
    QStringList days;
    for (int d = 1; d <= month.days(); ++d)
        days << view.fieldByName(QStringLiteral("d%1").arg(d)).asString();
    return days;
}

// The pay timesheet's four views of the month, each opened with the parameters its window gives it.
QStringList payTimesheetFigures(data::Connection& connection, const Month& month) {
    std::map<int, Figures> workers;
    using domain::PayView;
    for (PayView mode :
         {PayView::Piecework, PayView::Housekeeping, PayView::AveragePiecework, PayView::General}) {
        data::Query view(connection);
        for (const QString& line : domain::TimesheetStore::payTimesheetStatement(mode))
            view.add(line);
        view.setParam(QStringLiteral("i_month"), month.month);
        view.setParam(QStringLiteral("i_year"), month.year);
        for (int n = 1; n <= domain::TimesheetStore::payTimesheetBounds(mode); ++n)
            view.setParam(QStringLiteral("d_date%1").arg(n),
                          n % 2 ? month.nextFirstDayText() : month.firstDayText());
        view.open();
        for (view.first(); !view.eof(); view.next()) {
            Figures& f = workers[view.fieldByName(QStringLiteral("id")).asInteger()];
            const qint64 hours = view.fieldByName(QStringLiteral("i_time")).asLargeInt();
            const Kopecks pay = kopecks(view.fieldByName(QStringLiteral("f_price")));
            switch (mode) {
            case PayView::Piecework:
                f.pieceworkHours = hours;
                f.piecework = pay;
                f.pieceworkPerHour = kopecks(view.fieldByName(QStringLiteral("average_price")));
                f.pieceworkDays = dayTexts(view, month);
                break;
            case PayView::General:
                f.hours = hours;
                f.total = pay;
                f.allDays = dayTexts(view, month);
                break;
            default:
                f.extraWork << extraWorkText(mode == PayView::Housekeeping ? 7777 : 7778,
                                             view.fieldByName(QStringLiteral("i_night")).asInteger(), hours,
                                             pay, kopecks(view.fieldByName(QStringLiteral("average_price"))));
            }
        }
    }
    QStringList lines;
    for (auto& [worker, f] : workers) {
        f.extraWork.sort(); // a view lists a worker's day and night rows in no set order
        if (f.pieceworkDays.isEmpty()) f.pieceworkDays = QStringList(month.days(), QString());
        lines << figuresText(worker, f);
    }
    return lines;
}

QString hoursText(const std::optional<qint64>& hours) {
    return hours ? QString::number(*hours) : QString();
}

QStringList statementFigures(const std::vector<PayStatement>& statements) {
    std::map<int, QString> lines;
    for (const PayStatement& s : statements) {
        const domain::StatementTotals& t = s.totals;
        Figures f{t.pieceworkHours, t.piecework, t.pieceworkPerHour, {}, t.hours, t.total, {}, {}};
        for (const domain::ExtraWorkFigures& e : t.extraWork)
            f.extraWork << extraWorkText(e.kind, e.night, e.hours, e.pay, e.perHour);
        for (int d = 1; d <= s.month.days(); ++d) {
            f.pieceworkDays << hoursText(s.days[d - 1].piecework);
            f.allDays << hoursText(s.days[d - 1].total());
        }
        lines[s.worker.id] = figuresText(s.worker.id, f);
    }
    QStringList ordered;
    for (const auto& [worker, line] : lines)
        ordered << line;
    return ordered;
}

// A statement as a reader meets it: the head, the journal lines, the extra-work lines, the day hours
// of the timesheet ("day: piecework+extra work") and the totals.
QStringList printed(const PayStatement& s) {
    QStringList out{QStringLiteral("%1 | %2 | %3").arg(s.worker.name, s.worker.number, s.month.caption())};
    for (const domain::StatementJournalLine& l : s.journal)
        out << QStringLiteral("%1 %2 %3 %4%5 %6 | %7-%8 x %9 = %10 | %11 h")
                   .arg(l.day.toString(QStringLiteral("dd.MM")))
                   .arg(l.shift)
                   .arg(l.product, l.operation, l.colour, l.output)
                   .arg(l.quantity)
                   .arg(l.rejects)
                   .arg(l.price)
                   .arg(moneyText(l.sum))
                   .arg(l.hours);
    for (const domain::StatementExtraWorkLine& l : s.extraWork)
        out << QStringLiteral("%1 %2 %3 | %4 h x %5 = %6")
                   .arg(l.day.toString(QStringLiteral("dd.MM")), l.kindName,
                        l.night ? QStringLiteral("ноч.") : QStringLiteral("дн."))
                   .arg(l.hours)
                   .arg(l.price)
                   .arg(moneyText(l.sum));
    QStringList days;
    for (int d = 1; d <= 31; ++d)
        if (s.days[d - 1].total())
            days << QStringLiteral("%1: %2+%3")
                        .arg(d)
                        .arg(s.days[d - 1].piecework.value_or(0))
                        .arg(s.days[d - 1].extraWork.value_or(0));
    out << QStringLiteral("days ") + days.join(QLatin1String(", "));
    const domain::StatementTotals& t = s.totals;
    out << QStringLiteral("piecework %1 h %2 (%3 an hour) | extra work %4 h %5 | total %6 h %7 (%8 an hour)")
               .arg(t.pieceworkHours)
               .arg(moneyText(t.piecework), moneyText(t.pieceworkPerHour))
               .arg(t.extraWorkHours)
               .arg(moneyText(t.extraWorkPay))
               .arg(t.hours)
               .arg(moneyText(t.total), moneyText(t.perHour));
    return out;
}

// How far the printed lines' sums may stray from a total: each line's rounding (at most half a
// kopeck) and the total's own.
bool withinRounding(Kopecks linesSum, Kopecks total, int lines) {
    return 2 * std::llabs(linesSum - total) <= lines + 1;
}

} // namespace

class PayStatementsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::DemoPlant> demo;
    std::unique_ptr<testing::MarchPlant> march;
    std::unique_ptr<testing::GeneratedPlant> generated;

    // The plant of a data row and its month: "demo" with the index of one of its months, "march",
    // or "generated".
    std::pair<data::Connection*, Month> plant(const QString& name, int month) {
        if (name == QLatin1String("demo")) return {&demo->connection, demo->months[month]};
        if (name == QLatin1String("march")) return {&march->connection, testing::kMarch};
        return {&generated->connection, generated->month};
    }

private Q_SLOTS:
    void initTestCase() {
        demo = std::make_unique<testing::DemoPlant>();
        march = std::make_unique<testing::MarchPlant>();
        generated = std::make_unique<testing::GeneratedPlant>(60);
    }
    void cleanupTestCase() {
        demo.reset();
        march.reset();
        generated.reset();
    }

    void totalsAreThePayTimesheets_data() {
        QTest::addColumn<QString>("plant");
        QTest::addColumn<int>("month"); // the demo's months: 0 the earliest
        QTest::newRow("demo, two months back") << "demo" << 0;
        QTest::newRow("demo, last month") << "demo" << 1;
        QTest::newRow("demo, this month") << "demo" << 2;
        QTest::newRow("March 2021, the edge workers") << "march" << 0;
        QTest::newRow("60 workers, prices to four decimals") << "generated" << 0;
    }
    // Every worker the pay timesheet lists has a statement, every statement's worker is listed, and
    // each one's hours, pay, pay per hour and day hours are the timesheet's.
    void totalsAreThePayTimesheets() {
        QFETCH(QString, plant);
        QFETCH(int, month);
        const auto [connection, chosen] = this->plant(plant, month);
        const std::vector<PayStatement> statements = domain::payStatements(*connection, chosen);
        QVERIFY(statements.size() >= 5);
        QCOMPARE(statementFigures(statements), payTimesheetFigures(*connection, chosen));
    }

    void linesAddUpToTheTotals_data() {
        QTest::addColumn<QString>("plant");
        QTest::addColumn<int>("month");
        QTest::newRow("demo, two months back") << "demo" << 0;
        QTest::newRow("demo, last month") << "demo" << 1;
        QTest::newRow("demo, this month") << "demo" << 2;
        QTest::newRow("60 workers, prices to four decimals") << "generated" << 0;
    }
    void linesAddUpToTheTotals() {
        QFETCH(QString, plant);
        QFETCH(int, month);
        const auto [connection, chosen] = this->plant(plant, month);
        int lines = 0;
        for (const PayStatement& s : domain::payStatements(*connection, chosen)) {
            Kopecks journal = 0, extraWork = 0;
            qint64 journalHours = 0, extraWorkHours = 0, dayHours = 0;
            for (const domain::StatementJournalLine& l : s.journal) {
                journal += l.sum;
                journalHours += l.hours;
            }
            for (const domain::StatementExtraWorkLine& l : s.extraWork) {
                extraWork += l.sum;
                extraWorkHours += l.hours;
            }
            for (const domain::StatementDay& d : s.days)
                dayHours += d.total().value_or(0);
            const QByteArray who = s.worker.name.toUtf8();
            QVERIFY2(withinRounding(journal, s.totals.piecework, int(s.journal.size())), who);
            QVERIFY2(withinRounding(extraWork, s.totals.extraWorkPay, int(s.extraWork.size())), who);
            QCOMPARE(journalHours, s.totals.pieceworkHours);
            QCOMPARE(extraWorkHours, s.totals.extraWorkHours);
            // The plant's timesheet agrees with its records.
            QCOMPARE(dayHours, s.totals.hours);
            QCOMPARE(s.totals.total, s.totals.piecework + s.totals.extraWorkPay);
            for (int i = 1; i < int(s.journal.size()); ++i)
                QVERIFY(s.journal[i - 1].day <= s.journal[i].day);
            lines += int(s.journal.size());
        }
        QVERIFY(lines > 0);
    }

    void edgeWorkers_data() {
        QTest::addColumn<int>("worker");
        QTest::addColumn<QStringList>("statement");
        QTest::newRow("entries on the month's last day and the next month's first")
            << 1
            << QStringList{"Иванов И.И. | 1 | Март 2021",
                           "01.03 1 Б-10 Сварка Готовая продукция | 10-1 x 12.5 = 112.50 | 8 h",
                           "31.03 2 Б-10 Покраска (RAL: 1013) Заготовки | 4-0 x 2.3456 = 9.38 | 3 h",
                           "days 1: 8+0, 31: 3+0",
                           "piecework 11 h 121.88 (11.08 an hour) | extra work 0 h 0.00 | total 11 h 121.88 "
                           "(11.08 an hour)"};
        QTest::newRow("extra work only")
            << 2
            << QStringList{"Петров П.П. | 2 | Март 2021", "05.03 хоз. работы дн. | 4 h x 150 = 600.00",
                           "06.03 ср. сдельная ноч. | 3 h x 210.555 = 631.67", "days 5: 0+4, 6: 0+3",
                           "piecework 0 h 0.00 (0.00 an hour) | extra work 7 h 1231.67 | total 7 h 1231.67 "
                           "(175.95 an hour)"};
        QTest::newRow("worker number differs from the id")
            << 3
            << QStringList{"Сидоров С.С. | 903 | Март 2021",
                           "10.03 1 Б-10 Сварка Готовая продукция | 5-0 x 20 = 100.00 | 4 h", "days 10: 4+0",
                           "piecework 4 h 100.00 (25.00 an hour) | extra work 0 h 0.00 | total 4 h 100.00 "
                           "(25.00 an hour)"};
        QTest::newRow("id equal to another's worker number")
            << 903
            << QStringList{"Кузнецов К.К. | 3 | Март 2021",
                           "11.03 3 Б-10 Покраска (грунт) Заготовки | 2-0 x 7.5 = 15.00 | 2 h",
                           "days 11: 2+0",
                           "piecework 2 h 15.00 (7.50 an hour) | extra work 0 h 0.00 | total 2 h 15.00 "
                           "(7.50 an hour)"};
        // 3 x 0.33 printed, 0.9999 rounded once in the total.
        QTest::newRow("lines rounded apart from the total")
            << 4
            << QStringList{"Орлова О.О. | 4 | Март 2021",
                           "15.03 1 Б-10 Сварка Готовая продукция | 1-0 x 0.3333 = 0.33 | 1 h",
                           "15.03 1 Б-10 Сварка Готовая продукция | 1-0 x 0.3333 = 0.33 | 1 h",
                           "15.03 1 Б-10 Сварка Готовая продукция | 1-0 x 0.3333 = 0.33 | 1 h",
                           "15.03 1 Б-10 Покраска Заготовки | 3-3 x 50 = 0.00 | 2 h",
                           "days 15: 5+0",
                           "piecework 5 h 1.00 (0.20 an hour) | extra work 0 h 0.00 | total 5 h 1.00 "
                           "(0.20 an hour)"};
    }
    // One worker's statement, and the same among all the month's.
    void edgeWorkers() {
        QFETCH(int, worker);
        QFETCH(QStringList, statement);
        const std::optional<PayStatement> one =
            domain::payStatement(march->connection, testing::kMarch, worker);
        QVERIFY(one);
        QCOMPARE(printed(*one), statement);
        for (const PayStatement& s : domain::payStatements(march->connection, testing::kMarch))
            if (s.worker.id == worker) QCOMPARE(printed(s), statement);
    }

    // The server ended the program's session: the reads connect again and run once more, silently.
    void aDroppedConnectionIsOpenedAgain() {
        const std::optional<PayStatement> before =
            domain::payStatement(march->connection, testing::kMarch, 1);
        march->db.endSessions();
        const std::optional<PayStatement> after = domain::payStatement(march->connection, testing::kMarch, 1);
        QVERIFY(before && after);
        QCOMPARE(printed(*after), printed(*before));
    }

    // By name; a person without entries or records in the month has no statement.
    void workersOfTheMonth() {
        QStringList names;
        for (const PayStatement& s : domain::payStatements(march->connection, testing::kMarch))
            names << s.worker.name;
        QCOMPARE(names,
                 (QStringList{"Иванов И.И.", "Кузнецов К.К.", "Орлова О.О.", "Петров П.П.", "Сидоров С.С."}));
        QVERIFY(!domain::payStatement(march->connection, testing::kMarch, 5));
        QVERIFY(!domain::payStatement(march->connection, testing::kMarch, 77));
        // April has Иванов's entry of its first day alone.
        const std::vector<PayStatement> april = domain::payStatements(march->connection, {2021, 4});
        QCOMPARE(april.size(), std::size_t(1));
        QCOMPARE(april.front().journal.size(), std::size_t(1));
        QCOMPARE(april.front().totals.total, Kopecks(100000));
    }
};

PIECEWORK_TEST(PayStatementsTest)
#include "tst_pay_statements.moc"
