// The journal window: the four shift lists, activation, date change, refresh, shift switch, the
// day-off mark and the confirmation colours.
#include "domain/WorkerIdentity.h"
#include "journal/JournalWindow.h"
#include "startup/Startup.h"
#include "tests/journal/JournalFixture.h"
#include "tests/support/DrawnText.h"
#include "tests/support/TestMain.h"
#include "ui/Clock.h"
#include "ui/ScreenFit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLocale>
#include <QTest>
#include <algorithm>

using testing::Entry;
using testing::JournalProgram;
using testing::kToday;

namespace {

// Each row of a list as "fio|marka|vid|nmn|color|ok".
QStringList rows(data::Dataset& list) {
    // Walks the whole dataset from first() to eof(), so the list's cursor is left past the last
    // row afterwards. Each row becomes its six fields as strings joined by '|', for example
    // "Яковлев Я.Я.|Б-10|Сварка|Готовая продукция|0|no".
    QStringList out;
    for (list.first(); !list.eof(); list.next()) {
        QStringList cells;
        for (const char* f : {"fio", "marka", "vid", "nmn", "color", "ok"})
            cells << list.fieldByName(QString::fromLatin1(f)).asString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Only the fio column, in the order the list delivers its rows; used where the other columns, or
// the order among equal names, do not matter. Like rows(), it leaves the cursor at eof.
QStringList names(data::Dataset& list) {
    QStringList out;
    for (list.first(); !list.eof(); list.next())
        out << list.fieldByName(QStringLiteral("fio")).asString();
    return out;
}

// Bold on the colour, as painted (the top right corner is clear of the caption and the indicator).
bool isMarked(QWidget* w, const QColor& colour) {
    // Both tests must hold, so a bold font alone, or a colour that is set but not painted, is not
    // a mark. The colour is read from the rendered image at x = width - 2, y = 1, so what counts
    // is what the widget really paints.
    const QImage painted = w->grab().toImage();
    return w->font().bold() && painted.pixelColor(w->width() - 2, 1) == colour;
}

// The opposite state, checked through the font and the palette rather than a grab: the font is not
// bold, and the background role still holds the application's button colour, so any colour put on
// the widget's palette makes it not plain.
bool isPlain(QWidget* w) {
    return !w->font().bold() &&
           w->palette().color(w->backgroundRole()) == QApplication::palette().color(QPalette::Button);
}

// The mark colours: green for the chosen shift's button and for an accepted confirmation, red for
// a checked day-off box and for any other confirmation mark. They are compared exactly, channel by
// channel, with the painted or styled colour.
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);

} // namespace

// Checks the SQL each shift list is given, and which fixture entries each list returns after
// logging in.
class JournalListsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Shift 1 filters with ok!=:ok and sorts by five columns; shifts 2 to 4 use ok<>:ok, the same
    // not-equal test in SQL, and sort by fio only. The statement text is compared verbatim, so the
    // operator's spelling matters.
    void statementsAsGiven_data() {
        QTest::addColumn<int>("shift");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("order");
        QTest::newRow("1")
            << 1 << "oper.vid=vid_oper.id and smena.smena=1 and smena.data=:data and ok!=:ok order by "
            << "fio, izdel.marka, vid_oper.vid, oper.naimen, color";
        QTest::newRow("2")
            << 2 << "oper.vid=vid_oper.id and smena.smena=2 and smena.data=:data and ok<>:ok order by "
            << "fio";
        QTest::newRow("3")
            << 3 << "oper.vid=vid_oper.id and smena.smena=3 and smena.data=:data and ok<>:ok order by "
            << "fio";
        QTest::newRow("4")
            << 4 << "oper.vid=vid_oper.id and smena.smena=4 and smena.data=:data and ok<>:ok order by "
            << "fio";
    }
    void statementsAsGiven() {
        QFETCH(int, shift);
        QFETCH(QString, condition);
        QFETCH(QString, order);
        JournalProgram p;
        // The expected statement is one string per line, joined with '\n', and the per-shift
        // condition and order are the last two lines. Spacing is part of the comparison, such as
        // the two blanks before smena.brak and the lack of one after "smena.cena,".
        const QStringList lines{
            "select smena.id, smena.data, smena.smena, smena.i_id, smena.o_id, smena.w_id, ",
            "smena.cena,person.s_caption fio, izdel.marka, vid_oper.vid, (SELECT (CASE naimen WHEN 0 THEN "
            "'Готовая "
            "продукция' ELSE 'Заготовки' END)) as nmn, oper.naimen,  smena.brak, smena.kol_vo::numeric,",
            "round((kol_vo-brak)*smena.cena::numeric, 2) as summa, smena.prize, color,time, smena.ok, vvod, "
            "smena.id_doc, smena.id_doc_item, smena.f_gds_qty_use, smena.id_gds_use, smena.id_cons_use",
            // An entry is listed under the one person its worker reference names.
            "from cmn_contractor.person person, accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena,"
            "accounts_dep.vid_oper, " +
                domain::workerReferences("worker") + " ",
            "where smena.i_id=izdel.id and smena.o_id=oper.id and worker.w_ref=w_id and "
            "person.id=worker.w_person and ",
            condition, order};
        QCOMPARE(p.journal.shiftList(shift).statement().text(), lines.join(QLatin1Char('\n')));
        // Asking twice gives the same object, so a list's statement, parameters and open state
        // persist between calls.
        QCOMPARE(&p.journal.shiftList(shift), &p.journal.shiftList(shift)); // one list per shift
    }

    // At login :ok is bound to "ta", and a null mark (QString()) fails any SQL comparison, so four
    // of worker 3's six marks remain. Worker 999 names nobody and drops out through the join,
    // yesterday's entry fails smena.data=:data, and the shift-2 entry goes to list 2.
    void everyMarkButNullAndTaIsListed() {
        JournalProgram p;
        for (const QString& ok : {QStringLiteral("ok"), QStringLiteral("да"), QStringLiteral("no"),
                                  QStringLiteral("x"), QString(), QStringLiteral("ta")})
            p.add({.worker = 3, .ok = ok});
        p.add({.worker = 2, .ok = "ok"});   // worker number 502 is not a person's id
        p.add({.worker = 502, .ok = "no"}); // ... and is matched through s_code
        p.add({.worker = 999, .ok = "no"}); // nobody
        p.add({.worker = 1, .day = kToday.addDays(-1)});
        p.add({.shift = 2, .worker = 1});
        QVERIFY(p.logIn());
        QStringList listed = rows(p.journal.shiftList(1));
        listed.sort(); // entries with equal sort keys come in any order
        // Worker references 2 and 502 both resolve to Алексеев, which gives his two rows.
        QCOMPARE(listed, QStringList({"Алексеев А.А.|Б-10|Сварка|Готовая продукция|0|no",
                                      "Алексеев А.А.|Б-10|Сварка|Готовая продукция|0|ok",
                                      "Яковлев Я.Я.|Б-10|Сварка|Готовая продукция|0|no",
                                      "Яковлев Я.Я.|Б-10|Сварка|Готовая продукция|0|ok",
                                      "Яковлев Я.Я.|Б-10|Сварка|Готовая продукция|0|x",
                                      "Яковлев Я.Я.|Б-10|Сварка|Готовая продукция|0|да"}));
        // Only the entry added with shift 2 belongs here.
        QCOMPARE(p.journal.shiftList(2).recordCount(), 1);
        // Lists 3 and 4 are opened by the login even though no entry matches them.
        QVERIFY(p.journal.shiftList(3).active() && p.journal.shiftList(3).isEmpty());
        QVERIFY(p.journal.shiftList(4).active() && p.journal.shiftList(4).isEmpty());
        // The computed columns.
        p.journal.shiftList(2).first();
        // summa is computed in the statement as round((kol_vo-brak)*cena, 2), kol_vo is cast to
        // numeric and data comes back as a date, so these fields are read as numbers and a date
        // rather than as text.
        QCOMPARE(p.journal.shiftList(2).fieldByName("summa").asFloat(), 105.0); // (12 - 2) x 10.5
        QCOMPARE(p.journal.shiftList(2).fieldByName("kol_vo").asFloat(), 12.0);
        QCOMPARE(p.journal.shiftList(2).fieldByName("data").asDate(), kToday);
    }

    // An entry is listed once, under the person its worker reference names: a reference that is one
    // person's id and another's worker number names the person whose id it is; a worker number two
    // persons share (and no one's id) names the one with the lower id.
    void anEntryIsListedOnceUnderItsPerson() {
        JournalProgram p;
        p.program.db.exec(
            "insert into cmn_contractor.person (id, s_caption, s_code) values "
            "(4, 'Борисов Б.Б.', '1'), (5, 'Васильев В.В.', '800'), (6, 'Григорьев Г.Г.', '800');");
        // Reference 1 is Иванов's id and also Борисов's s_code; the id wins, so the entry shows
        // under Иванов only.
        p.add({.worker = 1, .ok = "ok"});
        // 800 is nobody's id but is the s_code of both Васильев (id 5) and Григорьев (id 6). The
        // lower id, 5, takes it, so the entry appears once, under Васильев.
        p.add({.worker = 800, .ok = "no"});
        QVERIFY(p.logIn());
        QStringList listed = rows(p.journal.shiftList(1));
        listed.sort();
        QCOMPARE(listed, QStringList({"Васильев В.В.|Б-10|Сварка|Готовая продукция|0|no",
                                      "Иванов И.И.|Б-10|Сварка|Готовая продукция|0|ok"}));
    }

    void shiftOneOrderedInFullTheOthersByName() {
        JournalProgram p;
        // Each shift gets the same five entries: one for worker 3, and four for worker 1 on
        // operations 100, 101 (twice, with colours 9016 and 1) and 102. Colours that are not set
        // read 0.
        for (int shift : {1, 2}) {
            p.add({.shift = shift, .worker = 3, .oper = 100});
            p.add({.shift = shift, .worker = 1, .oper = 101, .colour = 9016});
            p.add({.shift = shift, .worker = 1, .oper = 101, .colour = 1});
            p.add({.shift = shift, .worker = 1, .oper = 102});
            p.add({.shift = shift, .worker = 1, .oper = 100});
        }
        QVERIFY(p.logIn());
        // Shift 1's full order (fio, marka, vid, naimen, color) puts Иванов's А-11 rows before
        // Б-10. Within А-11, Покраска comes before Сварка and colour 1 before 9016, and Яковлев
        // comes last.
        QCOMPARE(rows(p.journal.shiftList(1)),
                 QStringList({"Иванов И.И.|А-11|Покраска|Заготовки|1|no",
                              "Иванов И.И.|А-11|Покраска|Заготовки|9016|no",
                              "Иванов И.И.|А-11|Сварка|Готовая продукция|0|no",
                              "Иванов И.И.|Б-10|Сварка|Готовая продукция|0|no",
                              "Яковлев Я.Я.|Б-10|Сварка|Готовая продукция|0|no"}));
        // Shift 2 sorts by fio alone, so Иванов's four rows may come in any order among
        // themselves, and only the names are compared.
        QCOMPARE(names(p.journal.shiftList(2)),
                 QStringList({"Иванов И.И.", "Иванов И.И.", "Иванов И.И.", "Иванов И.И.", "Яковлев Я.Я."}));
    }
};

// Drives the journal window through its controls and public calls, and checks the lists, the date,
// the shift and the marks it shows.
class JournalWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layoutAndGrid() {
        JournalProgram p;
        journal::JournalWindow& j = p.journal;
        QCOMPARE(j.windowTitle(), QStringLiteral("Табель"));
        QCOMPARE(j.font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(j.font().pointSize(), 8);
        // At creation: shift 1 shown and marked, nothing read, no shift chosen yet.
        QVERIFY(j.shiftButtons[0]->isChecked());
        QVERIFY(isMarked(j.shiftButtons[0], kGreen));
        QVERIFY(isPlain(j.shiftButtons[1]) && isPlain(j.dayOffBox) && !j.dayOffBox->isChecked());
        // Before login the grid is already bound to shift 1's list, but that list is not opened.
        QCOMPARE(j.entryGrid->dataset(), &p.journal.shiftList(1));
        QCOMPARE(j.shift(), 0);
        QVERIFY(!p.journal.shiftList(1).active());
        // As drawn where the screen has room (the tests' screen is a workstation's large one).
        ui::placeOnScreen(&j);
        j.show();
        QVERIFY(QTest::qWaitForWindowExposed(&j));
        // These are pixel sizes from placeOnScreen on the test screen. The grid's parent is
        // 1281x585, and the grid starts 32 pixels down and ends 30 above the parent's bottom (32 +
        // 523 = 555).
        QCOMPARE(j.entryGrid->parentWidget()->size(), QSize(1281, 585));
        QCOMPARE(j.entryGrid->geometry(), QRect(0, 32, 1281, 523));
        // Each widget's x() is relative to its own parent, which is the coordinate system these
        // left edges are given in.
        const QList<std::pair<QWidget*, int>> lefts{
            {j.shiftButtons[0], 8},   {j.shiftButtons[1], 103}, {j.shiftButtons[2], 198},
            {j.shiftButtons[3], 302}, {j.dateEdit, 409},        {j.dayOffBox, 555},
            {j.addButton, 11},        {j.changeButton, 117},    {j.deleteButton, 238},
            {j.refreshButton, 536},   {j.extraWorkButton, 864}, {j.exitButton, 1200}};
        for (auto [w, left] : lefts)
            QCOMPARE(w->x(), left);
        QCOMPARE(j.dateEdit->width(), 121);
        QCOMPARE(j.extraWorkButton->width(), 113);
        j.hide();
        const QList<QAbstractButton*> buttons{j.shiftButtons[0], j.shiftButtons[1], j.shiftButtons[2],
                                              j.shiftButtons[3], j.dayOffBox,       j.addButton,
                                              j.changeButton,    j.deleteButton,    j.refreshButton,
                                              j.extraWorkButton, j.exitButton};
        QStringList captions;
        for (QAbstractButton* b : buttons)
            captions << b->text();
        QCOMPARE(captions,
                 QStringList({"Смена №1", "Смена №2", "Смена №3", "Переработка", "Выходной", "Добавить",
                              "Изменить", "Удалить", "Обновить", "Ср.сд./хоз. работы", "Выход"}));

        // Each column is summarised as "field title width alignment mask", with -1 in place of the
        // width for an invisible column. Only the horizontal alignment bits are kept, so vertical
        // flags do not affect the comparison. Only summa has a mask, "# ##0.00".
        const auto& columns = j.entryGrid->datasetModel()->columns();
        QStringList cols;
        for (const data::GridColumn& c : columns)
            cols << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(c.field, c.title)
                        .arg(c.visible ? c.width : -1)
                        .arg((c.alignment & Qt::AlignHorizontal_Mask).toInt())
                        .arg(c.mask);
        const int l = Qt::AlignLeft, r = Qt::AlignRight, c = Qt::AlignHCenter;
        QCOMPARE(
            cols,
            QStringList(
                {QStringLiteral("fio Фамилия И.О. 250 %1 ").arg(l),
                 QStringLiteral("marka Марка изделия 260 %1 ").arg(l),
                 QStringLiteral("vid Операция 155 %1 ").arg(l), QStringLiteral("nmn Вид 157 %1 ").arg(l),
                 QStringLiteral("color Цвет 64 %1 ").arg(c), QStringLiteral("time Часы 64 %1 ").arg(r),
                 QStringLiteral("kol_vo Кол-во 57 %1 ").arg(r), QStringLiteral("brak Брак 49 %1 ").arg(r),
                 QStringLiteral("summa Итого (р.) 78 %1 # ##0.00").arg(r),
                 QStringLiteral("prize Премия (%) -1 %1 ").arg(r), QStringLiteral("ok OK 37 %1 ").arg(c),
                 QStringLiteral("vvod Заведен 72 %1 ").arg(c)}));
        // Index 9 is prize, the column summarised with width -1; the view hides it as well as the
        // model marking it invisible.
        QVERIFY(j.entryGrid->isColumnHidden(9));
        QCOMPARE(j.entryGrid->columnWidth(0), 250);
        // Whole rows are selected, and cells cannot be edited in place.
        QCOMPARE(j.entryGrid->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(j.entryGrid->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    // A window opened from the journal closes: today again, the four lists read again, the shift kept.
    void activationAfterAChildCloses() {
        // The entry lies three days back, on shift 3. The window is moved to that shift and date,
        // and showDate() reads it, so the later checks can tell that the activation reset the
        // date.
        JournalProgram p;
        p.add({.shift = 3, .worker = 1, .day = kToday.addDays(-3)});
        QVERIFY(p.logIn());
        journal::JournalWindow& j = p.journal;
        j.shiftButtons[2]->click();
        j.dateEdit->setDate(kToday.addDays(-3));
        j.showDate();
        QCOMPARE(p.journal.shiftList(3).recordCount(), 1);
        // The pushed script runs for the modal window the workersItem action opens. While that
        // window is open it adds worker 3's entries for today on all four shifts, then returns
        // Rejected to close it.
        testing::ModalScripts scripts;
        scripts.push([&](QDialog*) {
            for (int shift = 1; shift <= 4; ++shift)
                p.add({.shift = shift, .worker = 3});
            return int(QDialog::Rejected);
        });
        j.menuBar->findChild<QAction*>(QStringLiteral("workersItem"))->trigger();
        // After the child closes, the date is today again and every list is read for today. Each
        // list holds only the entry added while the child was open, and the three-day-old entry is
        // gone.
        QCOMPARE(j.dateEdit->date(), kToday);
        for (int shift = 1; shift <= 4; ++shift) {
            QCOMPARE(j.shiftList(shift).statement().param("data").toDate(), kToday);
            QCOMPARE(names(j.shiftList(shift)), QStringList({"Яковлев Я.Я."}));
        }
        // The shift chosen before, 3, stays chosen, and its list stays in the grid, now with one
        // row.
        QCOMPARE(j.shift(), 3);
        QVERIFY(j.shiftButtons[2]->isChecked());
        QCOMPARE(j.entryGrid->dataset(), &p.journal.shiftList(3));
        QCOMPARE(j.entryGrid->model()->rowCount(), 1);
        QVERIFY(!j.dayOffBox->isChecked()); // a Friday
    }

    // A filter left on a list is switched off by the activation.
    void activationSwitchesFiltersOff() {
        // Two of today's entries; the filter on fio keeps only Иванов's, one of the two.
        JournalProgram p;
        p.add({.worker = 1});
        p.add({.worker = 3});
        QVERIFY(p.logIn());
        p.journal.shiftList(1).setFilter("fio like 'Ив%'");
        p.journal.shiftList(1).setFiltered(true);
        QCOMPARE(p.journal.shiftList(1).recordCount(), 1);
        // activate() clears the filtered flag, so both rows count again.
        p.journal.activate();
        QVERIFY(!p.journal.shiftList(1).filtered());
        QCOMPARE(p.journal.shiftList(1).recordCount(), 2);
    }

    // 6 and 7 March 2021 are a Saturday and a Sunday, 5 March a Friday and 8 March a Monday. A
    // weekend day checks the box at activation, while a weekday leaves it as it was, which the
    // Monday row shows by starting checked.
    void dayOffOnActivation_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("checkedBefore");
        QTest::addColumn<bool>("checkedAfter");
        QTest::newRow("Saturday") << QDate(2021, 3, 6) << false << true;
        QTest::newRow("Sunday") << QDate(2021, 3, 7) << false << true;
        QTest::newRow("Friday, unchecked") << QDate(2021, 3, 5) << false << false;
        QTest::newRow("Monday, left checked") << QDate(2021, 3, 8) << true << true;
    }
    void dayOffOnActivation() {
        QFETCH(QDate, today);
        QFETCH(bool, checkedBefore);
        QFETCH(bool, checkedAfter);
        // The row's date is given to the fixture as today, and the login's activation puts it into
        // the date picker.
        JournalProgram p(today);
        p.journal.dayOffBox->setChecked(checkedBefore);
        QVERIFY(p.logIn());
        QCOMPARE(p.journal.dayOffBox->isChecked(), checkedAfter);
        // A checked box must be bold and painted red, and an unchecked one must be plain.
        QVERIFY(checkedAfter ? isMarked(p.journal.dayOffBox, kRed) : isPlain(p.journal.dayOffBox));
        QCOMPARE(p.journal.dateEdit->date(), today);
    }

    // Enter in the picker and the calendar's closing apply the picked day; the day-off mark follows it.
    void dateChange() {
        // 6 March 2021 is a Saturday and 8 March a Monday, and each day has one entry for a
        // different worker.
        JournalProgram p;
        p.add({.worker = 1, .day = QDate(2021, 3, 6)});
        p.add({.worker = 3, .day = QDate(2021, 3, 8)});
        QVERIFY(p.logIn());
        journal::JournalWindow& j = p.journal;
        j.dateEdit->setDate(QDate(2021, 3, 6));
        // Return in the picker applies the date: list 1 is read for the Saturday, and the box gets
        // checked and marked red.
        QTest::keyClick(j.dateEdit, Qt::Key_Return);
        QCOMPARE(names(p.journal.shiftList(1)), QStringList({"Иванов И.И."}));
        QVERIFY(j.dayOffBox->isChecked() && isMarked(j.dayOffBox, kRed));

        // The calendar is opened and a day clicked in it.
        QCalendarWidget* calendar = j.dateEdit->calendarWidget();
        calendar->window()->show();
        // The click is emitted as the calendar's signal rather than as a mouse press on a cell,
        // and the popup must close in response.
        Q_EMIT calendar->clicked(QDate(2021, 3, 8));
        QVERIFY(!calendar->window()->isVisible());
        QCoreApplication::processEvents();
        // Monday's list holds Яковлев, and the statement's data parameter is the clicked day. The
        // box is cleared and plain again, since 8 March is not a weekend.
        QCOMPARE(names(p.journal.shiftList(1)), QStringList({"Яковлев Я.Я."}));
        QCOMPARE(p.journal.shiftList(1).statement().param("data").toDate(), QDate(2021, 3, 8));
        QVERIFY(!j.dayOffBox->isChecked() && isPlain(j.dayOffBox));
    }

    // The date picker's calendar, opened with a click on its arrow, speaks Russian on a machine whose
    // locale is C: the month's name, the days' names from Monday on, and no English.
    void calendarIsRussian() {
        // On any other system locale, a Russian calendar could come from the machine's own
        // settings, so the test only proves something when the locale is C.
        if (QLocale::system().language() != QLocale::C) QSKIP("the machine's locale is not C");
        JournalProgram p;
        QVERIFY(p.logIn());
        journal::JournalWindow& j = p.journal;
        j.show();
        QVERIFY(QTest::qWaitForWindowExposed(&j));
        j.dateEdit->setDate(QDate(2021, 3, 5));
        // The click lands 6 pixels in from the right edge at half height, and the calendar then
        // shows as a separate popup window.
        QTest::mouseClick(j.dateEdit, Qt::LeftButton, {},
                          QPoint(j.dateEdit->width() - 6, j.dateEdit->height() / 2));
        QWidget* popup = j.dateEdit->calendarWidget()->window();
        QVERIFY(QTest::qWaitForWindowExposed(popup));

        QString shown;
        QList<testing::DrawnRun> dayNames;
        const QStringList russianDays{"пн", "вт", "ср", "чт", "пт", "сб", "вс"};
        // drawnText gives the text runs painted in the popup, with their positions. All runs are
        // joined into one string for the searches, and the Russian day abbreviations are kept for
        // the order check.
        for (const testing::DrawnRun& run : testing::drawnText(popup)) {
            shown += run.text + QLatin1Char(' ');
            if (russianDays.contains(run.text)) dayNames << run;
        }
        // The month's name is matched without regard to case, and each failure message prints
        // everything drawn.
        QVERIFY2(shown.contains(QStringLiteral("март"), Qt::CaseInsensitive), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("2021")), qPrintable(shown));
        for (const char* english : {"March", "Mon", "Sun"})
            QVERIFY2(!shown.contains(QLatin1String(english)), qPrintable(shown));
        // Sorting the day names by x gives their left-to-right order, which must be exactly the
        // seven days, starting with Monday.
        std::sort(dayNames.begin(), dayNames.end(),
                  [](const testing::DrawnRun& a, const testing::DrawnRun& b) { return a.at.x() < b.at.x(); });
        QStringList order;
        for (const testing::DrawnRun& run : dayNames)
            order << run.text;
        QCOMPARE(order, russianDays);
        // Escape closes the popup before the window is hidden.
        QTest::keyClick(popup, Qt::Key_Escape);
        j.hide();
    }

    // A date typed without Enter is not applied: "Обновить" reads the lists for the old date again.
    void refreshKeepsTheAppliedDate() {
        // Today's entry for Иванов, and a 1 March entry for Яковлев; after login the lists hold
        // today's entries.
        JournalProgram p;
        p.add({.worker = 1});
        p.add({.worker = 3, .day = QDate(2021, 3, 1)});
        QVERIFY(p.logIn());
        journal::JournalWindow& j = p.journal;
        j.dateEdit->setFocus();
        // The picker shows 1 March, but no Return applies it, even with focus in the picker.
        j.dateEdit->setDate(QDate(2021, 3, 1));
        // This entry is added after login, so it is seen only if refresh() reads the lists again.
        p.add({.worker = 2});
        j.refresh();
        // Today's two entries, sorted by fio. Яковлев's 1 March entry is absent because the
        // applied date is still today.
        QCOMPARE(names(p.journal.shiftList(1)), QStringList({"Алексеев А.А.", "Иванов И.И."}));
        for (int shift = 1; shift <= 4; ++shift)
            QVERIFY(j.shiftList(shift).active());
        // refresh() leaves the unapplied date showing in the picker.
        QCOMPARE(j.dateEdit->date(), QDate(2021, 3, 1));
    }

    // Switching the shift shows that shift's list at once, without reading, and marks its button.
    void shiftSwitch_data() {
        QTest::addColumn<int>("shift");
        QTest::newRow("Смена №2") << 2;
        QTest::newRow("Смена №3") << 3;
        QTest::newRow("Переработка") << 4;
        QTest::newRow("back to Смена №1") << 1;
    }
    void shiftSwitch() {
        QFETCH(int, shift);
        JournalProgram p;
        p.add({.shift = shift, .worker = 1});
        QVERIFY(p.logIn());
        journal::JournalWindow& j = p.journal;
        QRadioButton* buttons[] = {j.shiftButtons[0], j.shiftButtons[1], j.shiftButtons[2],
                                   j.shiftButtons[3]};
        // Another shift is chosen first (4 when the row tests shift 1, and 1 otherwise), so the
        // click that follows is a real switch.
        buttons[shift == 1 ? 3 : 0]->click();
        // This entry is added after login, so a list read again on the switch would show two rows.
        p.add({.shift = shift, .worker = 3});
        buttons[shift - 1]->click();
        QCOMPARE(j.shift(), shift);
        QCOMPARE(j.entryGrid->dataset(), &j.shiftList(shift));
        QCOMPARE(j.entryGrid->model()->rowCount(), 1); // not read again
        // Only the chosen shift's button is bold and green, and the other three are plain. The
        // failure message names the button's number.
        for (int n = 1; n <= 4; ++n)
            QVERIFY2(n == shift ? isMarked(buttons[n - 1], kGreen) : isPlain(buttons[n - 1]),
                     qPrintable(QString::number(n)));
    }

    // Only "ok" and "да" are green; any other mark, including the capitalised "OK", is red.
    void confirmationColours_data() {
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("ok") << "ok" << kGreen;
        QTest::newRow("да") << "да" << kGreen;
        QTest::newRow("no") << "no" << kRed;
        QTest::newRow("other") << "OK" << kRed;
    }
    // The grid's cell styler is called directly for row 0, the one entry. The ok column comes out
    // bold, in the mark's colour, and shows the mark unchanged, while column 0 (fio) gets no bold
    // and no text colour.
    void confirmationColours() {
        QFETCH(QString, mark);
        QFETCH(QColor, colour);
        JournalProgram p;
        p.add({.ok = mark});
        QVERIFY(p.logIn());
        ui::DbGrid* grid = p.journal.entryGrid;
        const int okColumn = grid->datasetModel()->columnOf("ok");
        ui::CellStyle style;
        grid->cellStyler()(0, okColumn, style);
        QVERIFY(style.font.bold());
        QCOMPARE(style.text, colour);
        QCOMPARE(grid->model()->index(0, okColumn).data().toString(), mark);
        ui::CellStyle other;
        grid->cellStyler()(0, 0, other);
        QVERIFY(!other.font.bold() && !other.text.isValid());
    }
};

PIECEWORK_TEST(JournalListsTest)
PIECEWORK_TEST(JournalWindowTest)
#include "tst_journal_window.moc"
