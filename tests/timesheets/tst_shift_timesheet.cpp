// The shift timesheet window: opening on the journal's month, the month and year choice, day colours
// and cell painting, who is listed on which tab, the rebuild from the journal (by day, in one
// transaction), the printout and the workbook export.
#include "data/Dataset.h"
#include "engine/Preview.h"
#include "journal/JournalWindow.h"
#include "startup/Startup.h"
#include "tests/support/ExcelCapture.h"
#include "tests/support/Support.h"
#include "tests/support/TestMain.h"
#include "timesheets/ShiftTimesheetLayout.h"
#include "timesheets/ShiftTimesheetWindow.h"
#include "ui/Clock.h"
#include "ui/ErrorReport.h"
#include "ui/ScreenFit.h"
#include "workbook/Excel.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using timesheets::DayKind;

namespace {

// Persons 1 "Иванов И.И.", 2 "Петров П.П.", 3 "О'Нил О.О.", 4 "Сидоров С.С." (worker number 504); the
// product and price row the entries are of.
const char* const kPlant = "insert into cmn_contractor.person (id, s_caption, s_code) values "
                           "(1, 'Иванов И.И.', '1'), (2, 'Петров П.П.', '2'), (3, 'О''Нил О.О.', '3'), "
                           "(4, 'Сидоров С.С.', '504');"
                           "insert into cmn_gds_and_srv.gds_and_srv (id, s_caption) values (10, 'Б-10');"
                           "insert into accounts_dep.vid_oper (id, vid) values (1, 'Сварка');"
                           "insert into accounts_dep.oper (id, vid, naimen, i_id) values (100, 1, 0, 10);";

QString entry(const QDate& day, int shift, int worker, const QString& hours, double price = 10, int made = 5,
              int rejects = 1) {
    return QStringLiteral(
               "insert into accounts_dep.smena (data, smena, w_id, i_id, o_id, cena, kol_vo, brak, "
               "time, ok) values ('%1', %2, %3, 10, 100, %4, %5, %6, %7, 'no');")
        .arg(day.toString(Qt::ISODate))
        .arg(shift)
        .arg(worker)
        .arg(price)
        .arg(made)
        .arg(rejects)
        .arg(hours);
}

// A timesheet row; days is "d5=8, d6=4". Kind 0 is a shift row.
QString row(int worker, int month, int year, int shift, const QString& days, int kind = 0) {
    QStringList columns{"w_id", "month", "year", "smena", "i_type"};
    QStringList values{QString::number(worker), QString::number(month), QString::number(year),
                       QString::number(shift), QString::number(kind)};
    for (const QString& day : days.split(", ", Qt::SkipEmptyParts)) {
        columns << day.section('=', 0, 0);
        values << day.section('=', 1, 1);
    }
    return QStringLiteral("insert into accounts_dep.h_tabel (%1) values (%2);")
        .arg(columns.join(", "), values.join(", "));
}

const QString kMonthRows = QStringLiteral(
    "select h::text from (select smena, w_id, i_type, i_night, d1, d2, d3, d4, d5, d6, d7, d8, d9, d10, d11, "
    "d12, "
    "d13, d14, d15, d16, d17, d18, d19, d20, d21, d22, d23, d24, d25, d26, d27, d28, d29, d30, d31 "
    "from accounts_dep.h_tabel where month=3 and year=2021) h order by 1");

QStringList column(data::Dataset& list, const QString& field) {
    QStringList values;
    for (int r = 0; r < list.recordCount(); ++r)
        values << list.value(r, list.fieldIndex(field)).toString();
    return values;
}

// The spreadsheet name of a column: 1 A, 26 Z, 27 AA.
QString columnName(int column) {
    QString name;
    for (; column > 0; column = (column - 1) / 26)
        name.prepend(QChar(u'A' + (column - 1) % 26));
    return name;
}

// Runs a tool and returns what it printed.
QByteArray run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return {};
    }
    return process.readAllStandardOutput();
}

// The first sheet of a saved workbook: per cell its value (numbers as numbers), type and weight.
QJsonObject workbookCells(const QString& path) {
    const char* const script = R"(
import json, sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps({c.coordinate: [c.value, c.data_type, bool(c.font.b)]
                  for c in sheet._cells.values() if c.value is not None}, ensure_ascii=False))
)";
    return QJsonDocument::fromJson(run(QStringLiteral("/usr/bin/python3"),
                                       {QStringLiteral("-c"), QString::fromUtf8(script), path}))
        .object();
}

} // namespace

class ShiftTimesheetTest : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::TestProgram> program;
    std::unique_ptr<testing::MessageRecorder> messages;
    timesheets::ShiftTimesheetWindow* form = nullptr;
    const testing::TestDb& db() { return program->db; }

    // Opens the window on the day's month and runs the action while it is shown.
    void openOn(const QDate& day, const std::function<void()>& action = {}) {
        testing::ModalScripts modal;
        modal.push([&](QDialog*) {
            if (action) action();
            return int(QDialog::Rejected);
        });
        form->openOn(day);
    }

private Q_SLOTS:
    void init() {
        ui::Clock::set(QDateTime(QDate(2021, 3, 10), QTime(10, 0)));
        program = std::make_unique<testing::TestProgram>();
        messages = std::make_unique<testing::MessageRecorder>();
        form = &program->windows->shiftTimesheet;
        db().exec(QString::fromUtf8(kPlant));
    }
    void cleanup() {
        messages.reset();
        program.reset();
        ui::Clock::set(QDateTime());
    }

    void layout() {
        QCOMPARE(form->windowTitle(), QStringLiteral("Табель по времени"));
        // The designed size where the screen has room, wider when the grids' font needs it to show the
        // whole month.
        ui::placeOnScreen(form);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(form->height(), 577);
        QVERIFY(form->width() >= 958);
        QVERIFY(form->shiftGrids[0]->contentWidth() <= form->shiftGrids[0]->width());
        QStringList tabs;
        for (int i = 0; i < form->tabs->count(); ++i)
            tabs << form->tabs->tabText(i);
        QCOMPARE(tabs, QStringList({"Смена №1", "Смена №2", "Смена №3"}));
        form->hide();
        QCOMPARE(form->monthBox->count(), 12);
        QCOMPARE(form->monthBox->itemText(11), QStringLiteral("Декабрь"));
        data::DatasetModel* model = form->shiftGrids[1]->datasetModel();
        QCOMPARE(model->columnCount(), 33);
        QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Фамилия И. О."));
        QCOMPARE(model->headerData(31, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("31"));
        QCOMPARE(model->headerData(32, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Итого"));
        QCOMPARE(form->shiftGrids[1]->columnWidth(0), 208);
        QCOMPARE(form->shiftGrids[1]->columnWidth(7), std::max(20, form->shiftGrids[1]->fittedWidth(7)));
        QCOMPARE(form->shiftGrids[1]->columnWidth(32), std::max(47, form->shiftGrids[1]->fittedWidth(32)));
        // The day sums are broken after the days 10, 20 and 30.
        const QStringList statement = form->shiftList(2).statement().text().split('\n');
        QCOMPARE(statement.size(), 19);
        QVERIFY(statement[1].startsWith("(coalesce(d1,0)+coalesce(d2,0)+") &&
                statement[1].endsWith("(d10,0)+"));
        QCOMPARE(statement[4], QStringLiteral("coalesce(d31,0)) as summ, "));
        QCOMPARE(statement[8], QStringLiteral("coalesce(d31,0))=0 then 0 else"));
        QCOMPARE(statement[12], QStringLiteral("coalesce(d31,0))) end ::numeric(15,2) as average_price, "
                                               "sum(s.cena*(kol_vo-brak))::numeric(15,2) as cena_all,"));
        // A row belongs to the person its worker reference names.
        QCOMPARE(statement[15],
                 QStringLiteral("row.w_ref=h_tabel.w_id and person.id=row.w_person and "
                                "h_tabel.smena=2 and month=:mnth and s.w_id = h_tabel.w_id and"));
        QCOMPARE(form->shiftList(3).statement().text().count(QStringLiteral("h_tabel.smena=3")), 1);
        QVERIFY(form->rebuildButton->parentWidget() == form->shiftTabs[0] && form->progressBar->isHidden());
    }

    // The month and year of the journal's date; December reads up to 1 January; a year before 2007 or
    // after the list's end is offered all the same.
    void opensOnTheJournalsMonth_data() {
        QTest::addColumn<QDate>("journalDate");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("date1");
        QTest::addColumn<QString>("date2");
        QTest::newRow("March 2021") << QDate(2021, 3, 17) << "Март"
                                    << "01.3.2021"
                                    << "01.4.2021";
        QTest::newRow("December 2020") << QDate(2020, 12, 9) << "Декабрь"
                                       << "01.12.2020"
                                       << "01.1.2021";
        QTest::newRow("May 2026") << QDate(2026, 5, 4) << "Май"
                                  << "01.5.2026"
                                  << "01.6.2026";
        QTest::newRow("June 2005") << QDate(2005, 6, 1) << "Июнь"
                                   << "01.6.2005"
                                   << "01.7.2005";
    }
    void opensOnTheJournalsMonth() {
        QFETCH(QDate, journalDate);
        QFETCH(QString, month);
        QFETCH(QString, date1);
        QFETCH(QString, date2);
        ui::Clock::set(QDateTime(journalDate, QTime(9, 0)));
        const QDate first(journalDate.year(), journalDate.month(), 1);
        const QDate next = first.addMonths(1);
        // Listed: Иванов, with an entry on the last day of the month. Not listed: Петров, whose only
        // entry is on the first day of the next month, and О'Нил, who has none.
        db().exec(row(1, first.month(), first.year(), 1, "d5=8") +
                  row(2, first.month(), first.year(), 1, "d6=4") +
                  row(3, first.month(), first.year(), 1, "d7=4") + entry(next.addDays(-1), 2, 1, "3") +
                  entry(next, 1, 2, "8"));
        QStringList shown;
        bool shownModally = false;
        testing::ModalScripts modal;
        modal.push([&](QDialog* dialog) {
            shownModally = dialog == form;
            shown = column(form->shiftList(1), "fio");
            return int(QDialog::Rejected);
        });
        form->openOn(journalDate);
        QVERIFY(shownModally);
        QCOMPARE(form->monthBox->currentText(), month);
        QCOMPARE(form->yearBox->currentText(), QString::number(journalDate.year()));
        QCOMPARE(shown, QStringList{"Иванов И.И."});
        for (data::Dataset* list : {&form->shiftList(1), &form->shiftList(2), &form->shiftList(3)}) {
            QCOMPARE(list->statement().param("mnth").toInt(), journalDate.month());
            QCOMPARE(list->statement().param("yea").toInt(), journalDate.year());
            QCOMPARE(list->statement().param("date1").toString(), date1);
            QCOMPARE(list->statement().param("date2").toString(), date2);
            QVERIFY(!list->active()); // closed once the window has closed
        }
    }

    // The main menu's "Табель по сменам" opens the window on the journal date's month, as a child of the
    // journal, and closes the lists once it has closed.
    void mainMenuOpensOnTheJournalDate() {
        journal::JournalWindow& journal = program->windows->journal;
        journal.dateEdit->setDate(QDate(2021, 3, 17));
        db().exec(row(1, 3, 2021, 2, "d5=8") + entry({2021, 3, 5}, 2, 1, "8"));
        testing::ModalScripts modal;
        QStringList shown;
        modal.push([&](QDialog*) {
            shown << form->monthBox->currentText() << form->yearBox->currentText()
                  << column(form->shiftList(2), "fio");
            return int(QDialog::Rejected);
        });
        QAction* item = journal.timesheetMenu->findChild<QAction*>(QStringLiteral("shiftTimesheetItem"));
        QCOMPARE(item->text(), QStringLiteral("Табель по сменам"));
        item->trigger();
        QCOMPARE(modal.shown, QList<QDialog*>{form});
        QCOMPARE(shown, QStringList({"Март", "2021", "Иванов И.И."}));
        QVERIFY(!form->shiftList(1).active() && !form->shiftList(2).active() && !form->shiftList(3).active());
        QCOMPARE(journal.dateEdit->date(), ui::Clock::today()); // the journal's activation ran after it
    }

    // 2007 to the year after today's, and the years the table holds rows of.
    void offersTheYearsUpToNextYearAndThoseOfTheTable() {
        ui::Clock::set(QDateTime(QDate(2026, 1, 15), QTime(9, 0)));
        db().exec(row(1, 4, 2003, 1, "d1=8"));
        openOn(QDate(2026, 1, 15));
        QStringList expected{"2003"};
        for (int y = 2007; y <= 2027; ++y)
            expected << QString::number(y);
        QStringList offered;
        for (int i = 0; i < form->yearBox->count(); ++i)
            offered << form->yearBox->itemText(i);
        QCOMPARE(offered, expected);
        QCOMPARE(form->yearBox->currentText(), QStringLiteral("2026"));
    }

    // Weekends red, the days after the month's end read-only with silver titles and invisible values.
    void dayColumnsOfTheMonth_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("lastDay");
        QTest::newRow("February 2021") << QDate(2021, 2, 10) << 28;
        QTest::newRow("February 2024") << QDate(2024, 2, 10) << 29;
        QTest::newRow("April 2021") << QDate(2021, 4, 10) << 30;
        QTest::newRow("March 2021") << QDate(2021, 3, 10) << 31;
    }
    void dayColumnsOfTheMonth() {
        QFETCH(QDate, day);
        QFETCH(int, lastDay);
        openOn(day);
        const QList<int> weekends2021{6, 7, 13, 14, 20, 21, 27, 28}; // February and March 2021 alike
        const QList<int> weekendsApril2021{3, 4, 10, 11, 17, 18, 24, 25};
        const QList<int> weekendsFebruary2024{3, 4, 10, 11, 17, 18, 24, 25};
        const QList<int>& weekends = day.year() == 2024 ? weekendsFebruary2024
                                     : day.month() == 4 ? weekendsApril2021
                                                        : weekends2021;
        for (ui::DbGrid* grid : {form->shiftGrids[0], form->shiftGrids[1], form->shiftGrids[2]}) {
            for (int d = 1; d <= 31; ++d) {
                const DayKind kind = d > lastDay            ? DayKind::PastEnd
                                     : weekends.contains(d) ? DayKind::Weekend
                                                            : DayKind::Workday;
                QCOMPARE(form->dayColumn(d), kind);
                const QColor title = form->titles(grid)->titleColour(d);
                QCOMPARE(title, kind == DayKind::PastEnd   ? QColor(192, 192, 192)
                                : kind == DayKind::Weekend ? QColor(255, 0, 0)
                                                           : QColor());
            }
        }
    }

    // The user's choice of another month reloads the lists and recolours the columns.
    void choosingAnotherMonthReloads() {
        db().exec(row(1, 2, 2021, 1, "d1=8") + entry({2021, 2, 1}, 1, 1, "8"));
        openOn(QDate(2021, 3, 10), [&] {
            QCOMPARE(form->shiftList(1).recordCount(), 0);
            QTest::keyClick(form->monthBox, Qt::Key_Up);
            QCOMPARE(form->monthBox->currentText(), QStringLiteral("Февраль"));
            QCOMPARE(form->shiftList(1).recordCount(), 1);
            QCOMPARE(form->shiftList(3).statement().param("date2").toString(), QStringLiteral("01.3.2021"));
            QCOMPARE(form->dayColumn(29), DayKind::PastEnd);
        });
    }

    // Cell painting of a Friday (5 March 2021), a Saturday (6 March) and the row total.
    void cellPainting_data() {
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QColor>("text"); // invalid: the default
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QColor>("background");
        const QColor none, silver(192, 192, 192), red(255, 0, 0), green(192, 220, 192);
        const QColor black = QApplication::palette().color(QPalette::Text);
        QTest::newRow("empty") << 5 << "null" << silver << false << none;
        QTest::newRow("0") << 5 << "0" << silver << false << none;
        QTest::newRow("5") << 5 << "5" << none << false << none;
        QTest::newRow("negative") << 5 << "-2" << none << false << none;
        QTest::newRow("8") << 5 << "8" << black << true << none;
        QTest::newRow("9") << 5 << "9" << none << true << green;
        QTest::newRow("weekend empty") << 6 << "null" << red << false << none;
        QTest::newRow("weekend 3") << 6 << "3" << red << false << none;
        QTest::newRow("weekend 8") << 6 << "8" << red << true << none;
        QTest::newRow("weekend 12") << 6 << "12" << red << true << green;
        QTest::newRow("total") << 32 << "7" << none << true << QColor(225, 228, 255);
    }
    void cellPainting() {
        QFETCH(int, day);
        QFETCH(QString, hours);
        QFETCH(QColor, text);
        QFETCH(bool, bold);
        QFETCH(QColor, background);
        db().exec(row(1, 3, 2021, 1, QStringLiteral("d%1=%2").arg(std::min(day, 31)).arg(hours)) +
                  entry({2021, 3, 1}, 1, 1, "7"));
        openOn(QDate(2021, 3, 10), [&] {
            ui::CellStyle style;
            form->shiftGrids[0]->cellStyler()(0, day, style);
            QCOMPARE(style.text, text);
            QCOMPARE(style.font.bold(), bold);
            QCOMPARE(style.background, background);
        });
    }

    // A value in a day after the month's end is painted in the grid's background colour.
    void daysAfterTheMonthsEndAreInvisible() {
        db().exec(row(1, 2, 2021, 1, "d30=8, d31=12") + entry({2021, 2, 1}, 1, 1, "8"));
        openOn(QDate(2021, 2, 10), [&] {
            for (int d : {30, 31}) {
                ui::CellStyle style;
                form->shiftGrids[0]->cellStyler()(0, d, style);
                QCOMPARE(style.text, form->shiftGrids[0]->palette().color(QPalette::Base));
            }
        });
    }

    // A worker is listed on the tabs of the shifts he has rows of, when he has journal entries in the
    // month; his month's earnings are over all his entries, the average over the tab's hours.
    void whoIsListedOnWhichTab() {
        db().exec(row(1, 3, 2021, 1, "d1=8, d2=8") + row(1, 3, 2021, 3, "d3=4") + row(2, 3, 2021, 1, "d1=8") +
                  row(4, 3, 2021, 2, "d9=8") + row(504, 3, 2021, 2, "d1=6") +
                  entry({2021, 3, 1}, 1, 1, "8", 10, 5, 1) + entry({2021, 3, 3}, 3, 1, "4", 2.5, 4, 0) +
                  entry({2021, 2, 27}, 1, 2, "8") + entry({2021, 3, 1}, 2, 504, "6", 1, 6, 0));
        openOn(QDate(2021, 3, 10), [&] {
            QCOMPARE(column(form->shiftList(1), "fio"), QStringList{"Иванов И.И."});
            QCOMPARE(column(form->shiftList(2), "fio"), QStringList{"Сидоров С.С."}); // by worker number
            QCOMPARE(column(form->shiftList(3), "fio"), QStringList{"Иванов И.И."});
            QCOMPARE(column(form->shiftList(1), "summ"), QStringList{"16"});
            QCOMPARE(form->shiftList(1).fieldByName("cena_all").asFloat(), 50.0);
            QCOMPARE(form->shiftList(3).fieldByName("cena_all").asFloat(), 50.0);
            QCOMPARE(form->shiftList(1).fieldByName("average_price").asFloat(), 3.13);
            QCOMPARE(form->shiftList(3).fieldByName("average_price").asFloat(), 12.5);
            QCOMPARE(form->shiftGrids[0]->datasetModel()->data(
                         form->shiftGrids[0]->datasetModel()->index(0, 32), Qt::DisplayRole),
                     QVariant("16"));
        });
    }

    // The rebuild: the month's shift rows follow the journal, day by day on the progress bar; extra-work
    // rows are kept; a second run gives the same rows; the lists show the result.
    void rebuildFollowsTheJournal() {
        db().exec(row(2, 3, 2021, 1, "d3=7") + row(1, 3, 2021, 0, "d5=4", 7777) + row(1, 2, 2021, 2, "d5=1") +
                  entry({2021, 3, 5}, 2, 1, "5") + entry({2021, 3, 5}, 2, 1, "3") +
                  entry({2021, 3, 31}, 1, 3, "9") + entry({2021, 3, 6}, 4, 3, "2") +
                  entry({2021, 4, 1}, 1, 3, "8"));
        const QString keptRows =
            QStringLiteral("select h::text from accounts_dep.h_tabel h where smena=0 or month=2");
        const QStringList kept = db().values(keptRows);
        QList<int> progress;
        bool visibleWhileRunning = true;
        connect(form->progressBar, &QProgressBar::valueChanged, this, [&](int value) {
            progress << value;
            visibleWhileRunning = visibleWhileRunning && form->progressBar->isVisible();
        });
        QStringList afterFirst;
        openOn(QDate(2021, 3, 10), [&] {
            form->rebuildButton->click();
            QCOMPARE(form->progressBar->maximum(), 31);
            QVERIFY(form->progressBar->isHidden());
            QCOMPARE(column(form->shiftList(2), "fio"), QStringList{"Иванов И.И."});
            QCOMPARE(column(form->shiftList(2), "d5"), QStringList{"8"});
            QCOMPARE(column(form->shiftList(1), "fio"), QStringList{"О'Нил О.О."});
            afterFirst = db().values(kMonthRows);
            progress.clear();
            form->rebuildButton->click();
        });
        QVERIFY(visibleWhileRunning);
        QList<int> byDay;
        for (int d = 1; d <= 31; ++d)
            byDay << d;
        QCOMPARE(progress, byDay);
        QCOMPARE(afterFirst, QStringList({"(0,1,7777,0,,,,,4,,,,,,,,,,,,,,,,,,,,,,,,,,)",
                                          "(1,3,0,0,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,9)",
                                          "(2,1,0,0,,,,,8,,,,,,,,,,,,,,,,,,,,,,,,,,)",
                                          "(4,3,0,0,,,,,,2,,,,,,,,,,,,,,,,,,,,,,,,,)"}));
        QCOMPARE(db().values(kMonthRows), afterFirst);
        QCOMPARE(db().values(keptRows), kept);
        QVERIFY(messages->shown.isEmpty());
    }

    // A rebuild that fails half-way (a day's hours beyond the column's range) leaves the month as it
    // was, shows the server's message and reads the lists again.
    void aFailedRebuildChangesNothing() {
        db().exec(row(2, 3, 2021, 1, "d3=7") + row(1, 3, 2021, 1, "d1=8") + row(1, 3, 2021, 0, "d5=4", 7777) +
                  entry({2021, 3, 1}, 1, 1, "8") + entry({2021, 3, 20}, 1, 2, "2000000000") +
                  entry({2021, 3, 20}, 1, 2, "2000000000"));
        const QStringList before = db().values(kMonthRows);
        openOn(QDate(2021, 3, 10), [&] {
            QVERIFY(!ui::runReported([&] { form->rebuildMonth(); }));
            QCOMPARE(messages->count(), 1);
            QVERIFY2(messages->last().detail.contains(QStringLiteral("out of range")),
                     qPrintable(messages->last().detail));
            QVERIFY(form->shiftList(1).active() && form->shiftList(2).active() &&
                    form->shiftList(3).active());
            QCOMPARE(column(form->shiftList(1), "fio"), QStringList({"Иванов И.И.", "Петров П.П."}));
            QVERIFY(form->progressBar->isHidden());
        });
        QCOMPARE(db().values(kMonthRows), before);
    }

    // The preview shows the month caption, the day titles, each worker's day sums over all his rows
    // (extra work included) and their total, and prints them.
    void printsTheMonthsSummary() {
        db().exec(row(1, 3, 2021, 1, "d1=8, d2=9") + row(1, 3, 2021, 3, "d1=2") +
                  row(1, 3, 2021, 0, "d2=4", 7777) + row(3, 3, 2021, 2, "d31=8") +
                  row(1, 2, 2021, 1, "d1=5"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("timesheet.pdf"));
        QStringList lines;
        int pages = 0;
        openOn(QDate(2021, 3, 10), [&] {
            testing::ModalScripts modal;
            modal.push([&](QDialog* dialog) {
                auto* preview = qobject_cast<report::PreviewDialog*>(dialog);
                if (!preview) return int(QDialog::Rejected);
                lines = preview->document().lines();
                pages = preview->view()->pageCount();
                preview->printer().setOutputFormat(QPrinter::PdfFormat);
                preview->printer().setOutputFileName(pdf);
                preview->view()->print();
                return int(QDialog::Accepted);
            });
            form->printButton->click();
            QCOMPARE(modal.shown.size(), 1);
        });
        QStringList titles{"Март 2021 г."};
        for (int d = 1; d <= 31; ++d)
            titles << QString::number(d);
        titles << "Итого";
        QCOMPARE(pages, 1);
        QCOMPARE(lines, QStringList({titles.join(" | "), "Иванов И.И. | 10 | 13 | 23", "О'Нил О.О. | 8 | 8",
                                     "10.03.2021 | Стр. 1 из 1"}));
        QVERIFY(!form->layout().summary.active());
        const QString text = QString::fromUtf8(run("pdftotext", {"-layout", pdf, "-"}));
        for (const QString expected : {"Март 2021 г.", "Иванов И.И.", "О'Нил О.О.", "Итого", "23"})
            QVERIFY2(text.contains(expected), qPrintable(text));
        QVERIFY2(QString::fromUtf8(run("pdfinfo", {pdf})).contains("842 x 595 pts (A4)"), "A4 landscape");
    }

    // The export writes the month, the titles and one row per worker; the caption counts the rows.
    void exportsTheMonthsSummary_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("cells"); // coordinate=value, in order
        QTest::newRow("a month without rows") << QDate(2021, 5, 10) << "Excel (0 из 0)" << QStringList{};
        QTest::newRow("March") << QDate(2021, 3, 10) << "Excel (3 из 3)"
                               << QStringList{"A3=Иванов И.И.", "B3=10", "C3=13", "AG3=23",
                                              "A4=О'Нил О.О.",  "AF4=8", "AG4=8", "A5=Сидоров С.С.",
                                              "F5=8",           "AG5=8"};
    }
    void exportsTheMonthsSummary() {
        QFETCH(QDate, day);
        QFETCH(QString, caption);
        QFETCH(QStringList, cells);
        db().exec(row(1, 3, 2021, 1, "d1=8, d2=9") + row(1, 3, 2021, 3, "d1=2") +
                  row(1, 3, 2021, 0, "d2=4", 7777) + row(3, 3, 2021, 2, "d31=8") +
                  row(504, 3, 2021, 1, "d5=8") + row(1, 2, 2021, 1, "d1=5"));
        testing::ExcelCapture excel;
        const QStringList& opened = excel.opened;
        openOn(day, [&] {
            form->exportButton->click();
            QCOMPARE(form->exportButton->text(), caption);
            form->exportButton->click(); // the same month once more
        });
        // Both kept in the documents folder, under the month's name.
        const QString month = QStringLiteral("%1 2021").arg(day.month() == 3 ? "Март" : "Май");
        QCOMPARE(opened,
                 QStringList({QDir(excel.folder()).filePath("Табель по сменам — " + month + ".xlsx"),
                              QDir(excel.folder()).filePath("Табель по сменам — " + month + " (2).xlsx")}));
        QCOMPARE(workbookCells(opened[1]), workbookCells(opened[0]));
        QVERIFY(!form->layout().summary.active());

        const QJsonObject book = workbookCells(opened.first());
        QStringList expected{"A1=" + month, "A2=Фамилия И.О.", "AG2=Итого"};
        for (int d = 1; d <= 31; ++d)
            expected << QStringLiteral("%1%2=%3").arg(columnName(d + 1)).arg(2).arg(d);
        expected << cells;
        QStringList written;
        for (auto it = book.begin(); it != book.end(); ++it)
            written << it.key() + '=' + it.value().toArray().at(0).toVariant().toString();
        expected.sort();
        written.sort();
        QCOMPARE(written, expected);
        // Headings bold, the month and the titles as text, day numbers as numbers; rows not bold.
        const auto cell = [&](const char* at) { return book.value(QLatin1String(at)).toArray(); };
        QCOMPARE(cell("A1").at(1).toString(), QStringLiteral("s"));
        QCOMPARE(cell("AF2").at(1).toString(), QStringLiteral("n"));
        QVERIFY(cell("A1").at(2).toBool() && cell("B2").at(2).toBool() && cell("AG2").at(2).toBool());
        if (!cells.isEmpty()) {
            QCOMPARE(cell("AG3").at(1).toString(), QStringLiteral("n"));
            QVERIFY(!cell("A3").at(2).toBool() && !cell("B3").at(2).toBool());
        }
    }

    // Without a spreadsheet workbook the export stops at once; the caption stays.
    void exportWithoutAWorkbookStops() {
        testing::ExcelCapture excel;
        excel.home.blockFolders(); // no documents folder, and none can be made
        openOn(QDate(2021, 3, 10), [&] {
            form->exportButton->click();
            QCOMPARE(form->exportButton->text(), QStringLiteral("Excel"));
        });
        QCOMPARE(messages->texts().last(), QStringLiteral("Ошибка открытия файла Microsoft Excel."));
        QVERIFY(!form->layout().summary.active());
    }
};

PIECEWORK_TEST(ShiftTimesheetTest)
#include "tst_shift_timesheet.moc"
