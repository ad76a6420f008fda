// The monthly pay timesheet window: its four views opened from the menu, the month and year choice
// with the day columns, what each view lists, the plant's totals, the rebuild of the extra-work rows
// (against the statement-by-statement method, in one transaction) and the workbook export.
#include "data/Dataset.h"
#include "startup/Startup.h"
#include "tests/support/ExcelCapture.h"
#include "tests/support/Support.h"
#include "tests/support/TestMain.h"
#include "tests/timesheets/ExtraWorkFixture.h"
#include "tests/timesheets/tst_shift_reference.h"
#include "ui/Clock.h"
#include "ui/ErrorReport.h"
#include "workbook/Excel.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using Mode = timesheets::PayTimesheetWindow::Mode;
using testing::ExtraRecord;
using testing::insertRecord;

namespace {

// Journal entries of 2 March 2021: Иванов 8 hours earning 40, Петров 3 hours earning 10.
const char* const kJournal =
    "insert into accounts_dep.smena (data, smena, w_id, cena, kol_vo, brak, time, ok) values "
    "('2021-03-02', 1, 1, 10, 5, 1, 8, 'no'), ('2021-03-02', 2, 2, 5, 2, 0, 3, 'no');"
    "insert into accounts_dep.h_tabel (w_id, month, year, smena, d2) values (1, 3, 2021, 1, 8), (2, 3, 2021, "
    "2, 3);";

const QString kMonthRows = QStringLiteral(
    "select h::text from (select smena, w_id, i_type, i_night, d1, d2, d3, d4, d5, d6, d7, d8, d9, d10, d11, "
    "d12, "
    "d13, d14, d15, d16, d17, d18, d19, d20, d21, d22, d23, d24, d25, d26, d27, d28, d29, d30, d31 "
    "from accounts_dep.h_tabel where month=3 and year=2021) h order by 1");

// A row of kMonthRows with hours on one day.
QString rowText(const QString& key, int day, int hours) {
    QStringList days(31);
    days[day - 1] = QString::number(hours);
    return QLatin1Char('(') + key + QLatin1Char(',') + days.join(',') + QLatin1Char(')');
}

// A value as the grid reads it: a null is empty.
QString text(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

QStringList column(data::Dataset& list, const QString& field) {
    QStringList values;
    for (int r = 0; r < list.recordCount(); ++r)
        values << text(list.value(r, list.fieldIndex(field)));
    return values;
}

// The first sheet of a saved workbook: per cell its value and weight.
QJsonObject workbookCells(const QString& path) {
    const char* const script = R"(
import json, sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps({c.coordinate: [c.value, bool(c.font.b)]
                  for c in sheet._cells.values() if c.value is not None}, ensure_ascii=False))
)";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning("cannot read %s back: %s", qPrintable(path), python.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

} // namespace

Q_DECLARE_METATYPE(Mode)

class PayTimesheetTest : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::TestProgram> program;
    std::unique_ptr<testing::MessageRecorder> messages;
    timesheets::PayTimesheetWindow* form = nullptr;

    domain::DataModule& module() { return *program->module; }
    const testing::TestDb& db() { return program->db; }

    void add(const ExtraRecord& r) { db().exec(insertRecord(r)); }

    // Opens the window in the mode and runs the action while it is shown.
    void openIn(Mode mode, const std::function<void()>& action = {}) {
        testing::ModalScripts scripts;
        scripts.push([&](QDialog*) {
            if (action) action();
            return int(QDialog::Rejected);
        });
        form->open(mode);
    }
    void chooseMonth(int month) {
        form->monthBox->setCurrentIndex(month - 1);
        form->showMonth();
    }
    QStringList totals() const {
        return {form->pieceworkTotal->text(), form->housekeepingTotal->text(),
                form->averagePieceworkTotal->text(), form->allTotal->text()};
    }

private Q_SLOTS:
    void init() {
        ui::Clock::set(QDateTime(QDate(2021, 3, 10), QTime(10, 0)));
        program = std::make_unique<testing::TestProgram>();
        messages = std::make_unique<testing::MessageRecorder>();
        form = &program->windows->payTimesheet;
        db().exec(QString::fromUtf8(testing::kExtraPlant));
    }
    void cleanup() {
        messages.reset();
        program.reset();
        ui::Clock::set(QDateTime());
    }

    // Each menu item's view, caption and columns; January of a year without timesheet rows yet is
    // chosen and read; December reads up to 1 January; the columns go back when the window closes.
    void opensInAMode_data() {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dayOrNight");
        QTest::addColumn<bool>("perHour");
        QTest::newRow("piecework") << Mode::Piecework << "Табель сделка (27)" << 238 << false << true;
        QTest::newRow("housekeeping")
            << Mode::Housekeeping << "Табель хоз. работы (27)" << 208 << true << true;
        QTest::newRow("average") << Mode::AveragePiecework << "Табель ср. сдельная (27)" << 208 << true
                                 << true;
        QTest::newRow("general") << Mode::General << "Общий табель (27)" << 304 << false << false;
    }
    void opensInAMode() {
        QFETCH(Mode, mode);
        QFETCH(QString, caption);
        QFETCH(int, width);
        QFETCH(bool, dayOrNight);
        QFETCH(bool, perHour);
        ui::Clock::set(QDateTime(QDate(2031, 1, 20), QTime(9, 0)));
        data::Dataset& expected = form->view(mode);
        QStringList seen;
        openIn(mode, [&] {
            QCOMPARE(form->mode(), mode);
            QCOMPARE(form->grid->dataset(), &expected);
            QVERIFY(expected.active());
            seen << form->windowTitle() << form->monthBox->currentText() << form->yearBox->currentText();
            QCOMPARE(form->grid->columnWidth(0), width); // January has 31 days
            QCOMPARE(form->grid->isColumnHidden(1), !dayOrNight);
            QCOMPARE(form->grid->isColumnHidden(35), !perHour);
            QCOMPARE(expected.statement().param("i_month").toInt(), 1);
            QCOMPARE(expected.statement().param("i_year").toInt(), 2031);
            QCOMPARE(expected.statement().param("d_date2").toString(), QStringLiteral("01.1.2031"));
            QCOMPARE(expected.statement().param("d_date5").toString(), QStringLiteral("01.2.2031"));
            chooseMonth(12);
            for (int n = 1; n <= (mode == Mode::General ? 8 : 6); ++n)
                QCOMPARE(expected.statement().param(QStringLiteral("d_date%1").arg(n)).toString(),
                         n % 2 ? QStringLiteral("01.1.2032") : QStringLiteral("01.12.2031"));
        });
        QCOMPARE(seen, (QStringList{caption, "Январь", "2031"}));
        QVERIFY(!expected.active());
        QCOMPARE(form->grid->columnWidth(0), 208);
        QVERIFY(!form->grid->isColumnHidden(1) && !form->grid->isColumnHidden(35));
        QCOMPARE(form->exportButton->text(), QStringLiteral("Excel"));
    }

    // The four menu items open the window in their modes, shown modally; the journal is back on today
    // once it has closed.
    void menuItemsOpenTheirViews() {
        journal::JournalWindow& journal = program->windows->journal;
        QStringList shown;
        testing::ModalScripts modal;
        for (int i = 0; i < 4; ++i)
            modal.push([&](QDialog* window) {
                shown << window->windowTitle() + QLatin1Char('/') + QString::number(int(form->mode()));
                journal.dateEdit->setDate(QDate(2021, 1, 5));
                return int(QDialog::Rejected);
            });
        for (const char* item :
             {"pieceworkItem", "housekeepingItem", "averagePieceworkItem", "generalTimesheetItem"})
            journal.timesheetMenu->findChild<QAction*>(QLatin1String(item))->trigger();
        QCOMPARE(shown, (QStringList{"Табель сделка (27)/0", "Табель хоз. работы (27)/1",
                                     "Табель ср. сдельная (27)/2", "Общий табель (27)/3"}));
        QCOMPARE(modal.shown, (QList<QDialog*>{form, form, form, form}));
        QCOMPARE(journal.dateEdit->date(), QDate(2021, 3, 10));
        QVERIFY(!form->current().active());
    }

    // Days after the month's end are hidden and widen column 0 from the mode's width, not from the
    // width of the month shown before; weekends are red.
    void dayColumnsOfTheMonth_data() {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("lastDay");
        QTest::newRow("April: 30 days") << 4 << 30;
        QTest::newRow("February 2021: 28 days") << 2 << 28;
        QTest::newRow("March: 31 days") << 3 << 31;
    }
    void dayColumnsOfTheMonth() {
        QFETCH(int, month);
        QFETCH(int, lastDay);
        openIn(Mode::Piecework, [&] {
            chooseMonth(2);
            chooseMonth(month);
            // Each hidden day gives column 0 the width a day column is drawn with.
            const int day = form->grid->columnWidth(2);
            QVERIFY(day >= 20);
            QCOMPARE(form->grid->columnWidth(0), 238 + day * (31 - lastDay));
            for (int d = 1; d <= 31; ++d)
                QCOMPARE(form->grid->isColumnHidden(d + 1), d > lastDay);
            // 6 March, 3 April, 6 February 2021 are Saturdays; 5 March a Friday.
            const int saturday = month == 4 ? 3 : 6;
            QCOMPARE(form->titles()->titleColour(saturday + 1), QColor(255, 0, 0));
            QCOMPARE(form->titles()->titleColour(saturday), QColor()); // a Friday
            ui::CellStyle style;
            form->grid->cellStyler()(0, saturday + 1, style);
            QCOMPARE(style.text, QColor(255, 0, 0));
        });
    }

    // The housekeeping view lists a worker once for day and once for night work; the general view adds
    // the journal and all extra work, and has no per-hour column.
    void whatTheViewsList() {
        db().exec(QString::fromUtf8(kJournal));
        add({.worker = 1, .kind = 7777, .hours = 4, .day = {2021, 3, 3}, .price = 150});
        add({.worker = 1, .kind = 7777, .hours = 2, .day = {2021, 3, 4}, .price = 150, .night = 1});
        add({.worker = 1, .kind = 7778, .hours = 5, .day = {2021, 3, 4}, .price = 180});
        add({.worker = 3, .kind = 7777, .hours = 3, .day = {2021, 3, 5}, .price = 100});
        openIn(Mode::Housekeeping, [&] { form->rebuildMonth(); });
        data::Dataset& housekeeping = form->view(Mode::Housekeeping);
        openIn(Mode::Housekeeping, [&] {
            // fio, s_night, i_time, f_price, average_price, d3, d4; the view orders by name only.
            QStringList rows;
            for (int r = 0; r < housekeeping.recordCount(); ++r) {
                QStringList fields;
                for (const char* field : {"fio", "s_night", "i_time", "f_price", "average_price", "d3", "d4"})
                    fields << text(housekeeping.value(r, housekeeping.fieldIndex(field)));
                rows << fields.join('|');
            }
            rows.sort();
            QCOMPARE(rows, (QStringList{"Иванов И.И.|дн.|4|600|150|4|", "Иванов И.И.|ноч.|2|300|150||2",
                                        "О'Нил О.О.|дн.|3|300|100||"}));
        });
        openIn(Mode::AveragePiecework,
               [&] { QCOMPARE(column(form->view(Mode::AveragePiecework), "d4"), QStringList{"5"}); });
        openIn(Mode::Piecework, [&] {
            QCOMPARE(column(form->view(Mode::Piecework), "fio"), (QStringList{"Иванов И.И.", "Петров П.П."}));
            QCOMPARE(column(form->view(Mode::Piecework), "f_price"), (QStringList{"40", "10"}));
            QCOMPARE(column(form->view(Mode::Piecework), "average_price"), (QStringList{"5", "3.33"}));
        });
        openIn(Mode::General, [&] {
            data::Dataset& general = form->view(Mode::General);
            QCOMPARE(column(general, "fio"), (QStringList{"Иванов И.И.", "О'Нил О.О.", "Петров П.П."}));
            QCOMPARE(column(general, "i_time"), (QStringList{"19", "3", "3"}));
            QCOMPARE(column(general, "f_price"), (QStringList{"1840", "300", "10"}));
            QCOMPARE(column(general, "d2"), (QStringList{"8", "", "3"}));
            QCOMPARE(column(general, "d4"), (QStringList{"7", "", ""}));
            QVERIFY(form->grid->isColumnHidden(35));
        });
    }

    // The plant's money of the month; "Итого:" is the sum of the parts there are.
    void totalsOfTheMonth_data() {
        QTest::addColumn<bool>("journal");
        QTest::addColumn<bool>("extraWork");
        QTest::addColumn<QStringList>("expected"); // Сделка, Хоз. работы, Ср. сдел., Итого
        QTest::newRow("journal only") << true << false << QStringList{"50.00", "", "", "50.00"};
        QTest::newRow("extra work only") << false << true << QStringList{"", "600.00", "900.00", "1 500.00"};
        QTest::newRow("both") << true << true << QStringList{"50.00", "600.00", "900.00", "1 550.00"};
        QTest::newRow("neither") << false << false << QStringList{"", "", "", ""};
    }
    void totalsOfTheMonth() {
        QFETCH(bool, journal);
        QFETCH(bool, extraWork);
        QFETCH(QStringList, expected);
        if (journal) db().exec(QString::fromUtf8(kJournal));
        if (extraWork) {
            add({.worker = 1, .kind = 7777, .hours = 4, .day = {2021, 3, 3}, .price = 150});
            add({.worker = 2, .kind = 7778, .hours = 5, .day = {2021, 3, 31}, .price = 180});
            // Outside the month, and a record without pay.
            add({.worker = 2, .kind = 7778, .hours = 5, .day = {2021, 4, 1}, .price = 180});
            add({.worker = 2, .kind = 7777, .hours = 5, .day = {2021, 3, 9}, .price = 0});
        }
        QStringList shown;
        openIn(Mode::General, [&] { shown = totals(); });
        QCOMPARE(shown, expected);
    }

    // 4 and 2 housekeeping day hours on 3 March make one row with 6 on day 3; a second rebuild gives the
    // same rows; shift rows are not touched; the progress bar counts the days and is hidden after.
    void rebuildsTheExtraWorkRows() {
        db().exec(
            QString::fromUtf8(kJournal) +
            "insert into accounts_dep.h_tabel (w_id, month, year, i_type, i_night, d9) values (2, 3, 2021, "
            "7778, 1, 5);");
        add({.worker = 1, .kind = 7777, .hours = 4, .day = {2021, 3, 3}});
        add({.worker = 1, .kind = 7777, .hours = 2, .day = {2021, 3, 3}});
        QList<int> progress;
        openIn(Mode::Housekeeping, [&] {
            connect(form->progressBar, &QProgressBar::valueChanged, form, [&](int v) { progress << v; });
            form->rebuildMonth();
            QVERIFY(form->progressBar->isHidden());
            QVERIFY(form->view(Mode::Housekeeping).active());
            QCOMPARE(column(form->view(Mode::Housekeeping), "d3"), QStringList{"6"});
        });
        QCOMPARE(form->progressBar->maximum(), 31);
        QCOMPARE(progress.last(), 31);
        const QStringList rows = db().values(kMonthRows);
        QCOMPARE(rows, (QStringList{rowText("0,1,7777,0", 3, 6), rowText("1,1,0,0", 2, 8),
                                    rowText("2,2,0,0", 2, 3)}));
        openIn(Mode::Housekeeping, [&] { form->rebuildMonth(); });
        QCOMPARE(db().values(kMonthRows), rows);
    }

    // The window's rebuild leaves exactly the rows of the statement-by-statement method, for every kind
    // of extra work and a month of varied records of the plant's workers (some hours empty).
    void rebuildMatchesTheStatementByStatementMethod() {
        db().exec(
            "select setseed(0.17);"
            "insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, i_year, i_smena, cnt, "
            "price, i_holiday, i_night) select 5, case when random() < 0.5 then 7777 else 7778 end, "
            "1 + (random() * 2)::int, d, extract(month from d), extract(year from d), 1, "
            "case when random() < 0.1 then null else 1 + (random() * 7)::int end, 150, 0, (random() < "
            "0.3)::int "
            "from (select date '2021-02-20' + (random() * 50)::int as d from generate_series(1, 400)) days;" +
            QString::fromUtf8(kJournal));
        const QString before = QStringLiteral(
            "delete from accounts_dep.h_tabel where smena=0;"
            "insert into accounts_dep.h_tabel (w_id, month, year, i_type, i_night, d1, d31) values "
            "(1, 3, 2021, 7777, 0, 9, 9), (4, 3, 2021, 7778, 1, 1, null), (1, 2, 2021, 7777, 0, 3, null);");
        db().exec(before);
        shiftreference::referenceRebuild(module().connection, shiftreference::extraWorkReference, {2021, 3});
        const QString all = QString(kMonthRows).replace("where month=3 and year=2021", "");
        const QStringList expected = db().values(all);
        QVERIFY(expected.size() > 8);
        db().exec(before);
        openIn(Mode::AveragePiecework, [&] { form->rebuildMonth(); });
        QCOMPARE(db().values(all), expected);
    }

    // A failing rebuild is reported and leaves the month's extra-work rows as they were.
    void aFailedRebuildChangesNothing() {
        db().exec("insert into accounts_dep.h_tabel (w_id, month, year, i_type, i_night, d1) values "
                  "(1, 3, 2021, 7777, 0, 9);"
                  "create function refuse() returns trigger language plpgsql as "
                  "$$ begin raise exception 'отказано'; end $$;"
                  "create trigger refuse before insert on accounts_dep.h_tabel for each row execute function "
                  "refuse();");
        add({.worker = 2, .kind = 7777, .hours = 4, .day = {2021, 3, 3}});
        const QStringList rows = db().values(kMonthRows);
        openIn(Mode::Housekeeping, [&] {
            ui::runReported([&] { form->rebuildMonth(); });
            QVERIFY(form->progressBar->isHidden());
            QVERIFY(form->view(Mode::Housekeeping).active());
        });
        QCOMPARE(messages->count(), 1);
        QVERIFY2(messages->last().detail.contains("отказано"), qPrintable(messages->last().detail));
        QCOMPARE(db().values(kMonthRows), rows);
    }

    // Exports read back: headings, the day/night column only in the extra-work views, no per-hour
    // column in the general view; the export has a handle of its own and counts its rows, and its
    // workbook is named after the view and the month.
    void exportsTheView_data() {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("column2");
        QTest::addColumn<bool>("perHour");
        QTest::addColumn<QString>("book");
        QTest::newRow("piecework") << Mode::Piecework << "" << true << "Табель сделка — Март 2021.xlsx";
        QTest::newRow("housekeeping")
            << Mode::Housekeeping << "ноч." << true << "Табель хоз. работы — Март 2021.xlsx";
        QTest::newRow("average") << Mode::AveragePiecework << "дн." << true
                                 << "Табель ср. сдельная — Март 2021.xlsx";
        QTest::newRow("general") << Mode::General << "" << false << "Общий табель — Март 2021.xlsx";
    }
    void exportsTheView() {
        QFETCH(Mode, mode);
        QFETCH(QString, column2);
        QFETCH(bool, perHour);
        QFETCH(QString, book);
        testing::ExcelCapture excel;
        const QStringList& opened = excel.opened;
        db().exec(QString::fromUtf8(kJournal));
        add({.worker = 1, .kind = 7777, .hours = 2, .day = {2021, 3, 4}, .price = 150, .night = 1});
        add({.worker = 1, .kind = 7778, .hours = 5, .day = {2021, 3, 4}, .price = 180});
        openIn(mode, [&] {
            form->rebuildMonth();
            form->current().last();
            const int row = form->current().recNo();
            form->exportView();
            QCOMPARE(form->current().recNo(), row);
            QCOMPARE(form->exportButton->text(),
                     QStringLiteral("Excel (%1 из %1)").arg(form->current().recordCount()));
        });
        QVERIFY(!excelSharedHandle());
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first(), QDir(excel.folder()).filePath(book));
        const QJsonObject cells = workbookCells(opened.first());
        const auto text = [&](const char* cell) {
            return cells.value(cell).toArray().at(0).toVariant().toString();
        };
        QCOMPARE(text("A1"), QStringLiteral("Март 2021"));
        QVERIFY(cells.value("A1").toArray().at(1).toBool());
        QCOMPARE(text("A2"), QStringLiteral("Фамилия И.О."));
        QCOMPARE(text("C2"), QStringLiteral("1"));
        QCOMPARE(text("AG2"), QStringLiteral("31"));
        QCOMPARE(text("AH2"), QStringLiteral("Итого (ч.)"));
        QCOMPARE(text("AI2"), QStringLiteral("Итого (р.)"));
        QCOMPARE(text("AJ2"), perHour ? QStringLiteral("Час (р.)") : QString());
        QVERIFY(!cells.contains("B2"));
        QCOMPARE(text("A3"), QStringLiteral("Иванов И.И."));
        QCOMPARE(text("B3"), column2);
        QCOMPARE(cells.contains("AJ3"), perHour);
        if (mode == Mode::General) {
            QCOMPARE(text("D3"), QStringLiteral("8"));
            QCOMPARE(text("F3"), QStringLiteral("7"));
            QCOMPARE(text("AH3"), QStringLiteral("15"));
            QCOMPARE(text("AI3"), QStringLiteral("1240"));
            QVERIFY(!cells.contains("E3")); // an empty day writes nothing
        }
    }
};

PIECEWORK_TEST(PayTimesheetTest)
#include "tst_pay_timesheet.moc"
