// The housekeeping and average-piecework register: the day's list, the day-off flag, the delete with
// its timesheet adjustment and the average-piecework calculation.
#include "domain/WorkerIdentity.h"
#include "startup/Startup.h"
#include "tests/support/TestMain.h"
#include "tests/timesheets/ExtraWorkFixture.h"
#include "ui/ErrorReport.h"
#include "ui/Marked.h"

#include <QTest>

using testing::ExtraRecord;
using testing::ExtraWorkProgram;
using testing::kExtraDay;

namespace {

// Every cell the grid shows, row by row, joined with "|".
QStringList gridRows(timesheets::ExtraWorkRegister& r) {
    QStringList out;
    auto* model = r.grid->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

bool looksDayOff(const QCheckBox* box) {
    return box->isChecked() && box->font().bold() &&
           box->palette().color(box->backgroundRole()) == ui::kDayOffRed;
}

// A journal entry of worker 1 on product 10 (group 5): pieces made at 50, none rejected, in 5 hours.
QString journalEntry(const QString& day, int pieces) {
    return QStringLiteral(
               "insert into accounts_dep.smena (data, smena, w_id, i_id, o_id, cena, kol_vo, brak, time, ok) "
               "values ('%1', 1, 1, 10, 1, 50, %2, 2, 5, 'no');")
        .arg(day)
        .arg(pieces + 2);
}

} // namespace

class ExtraRegisterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The day's records ordered by name; records of another day, of a group no longer in the
    // classifier or of a worker no longer among the workers are not listed.
    void listShowsTheDay() {
        ExtraWorkProgram p;
        p.add({.worker = 3, .group = 6, .kind = 7778, .hours = 2, .price = 97.5, .holiday = 1, .night = 1});
        p.add({.worker = 1, .group = 5, .hours = 8});
        p.add({.worker = 2, .day = kExtraDay.addDays(-1)});
        p.add({.worker = 2, .group = 99});
        p.add({.worker = 42});
        QStringList shown;
        p.inRegister(kExtraDay, [&] {
            shown = gridRows(p.extraRegister);
            QCOMPARE(p.extraRegister.records().recNo(), 1);
            QCOMPARE(p.extraRegister.shiftNumber(), 1);
        });
        QCOMPARE(shown, QStringList({"Иванов И.И.|Корпуса|хоз. работы|150|8|1 200.00||",
                                     "О'Нил О.О.|Крышки|ср. сдельная|97.5|2|195.00|+|+"}));
        QVERIFY(!p.extraRegister.records().active()); // open only while shown
        auto* header = p.extraRegister.grid->model();
        QStringList titles;
        for (int c = 0; c < header->columnCount(); ++c)
            titles << header->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles,
                 QStringList({"ФИО", "Номенклатура", "Работа", "Цена", "Кол-во", "Итого", "Вых.", "Ноч."}));
    }

    // The main window's "Ср.сд./хоз. работы" opens the register on the journal date with the flag as it
    // was; once the register closes the journal is back on today.
    void mainWindowOpensTheJournalDate() {
        ExtraWorkProgram p;
        journal::JournalWindow& journal = p.program.windows->journal;
        const QDate sunday(2021, 3, 7);
        p.add({.day = sunday});
        journal.dateEdit->setDate(sunday);
        QDate shown;
        int listed = -1;
        p.scripts.push([&](QDialog* d) {
            if (d == &p.extraRegister) {
                shown = p.extraRegister.dateEdit->date();
                listed = p.extraRegister.records().recordCount();
            }
            return int(QDialog::Rejected);
        });
        journal.extraWorkButton->click();
        QCOMPARE(shown, sunday);
        QCOMPARE(listed, 1);
        QVERIFY(!p.extraRegister.dayOffBox->isChecked());
        QCOMPARE(journal.dateEdit->date(), kExtraDay);
    }

    void dateChangeSetsTheDayOff_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("dayOff");
        QTest::newRow("Saturday") << QDate(2021, 3, 6) << true;
        QTest::newRow("Sunday") << QDate(2021, 3, 7) << true;
        QTest::newRow("Monday") << QDate(2021, 3, 8) << false;
    }
    // Changing the date sets the flag from the weekday (red and bold when ticked) and reads the new day.
    void dateChangeSetsTheDayOff() {
        QFETCH(QDate, day);
        QFETCH(bool, dayOff);
        ExtraWorkProgram p;
        p.add({.day = day});
        p.inRegister(kExtraDay, [&] {
            timesheets::ExtraWorkRegister& r = p.extraRegister;
            r.dayOffBox->setChecked(!dayOff);
            QCOMPARE(r.records().recordCount(), 0);
            r.dateEdit->setDate(day);
            QCOMPARE(r.dayOffBox->isChecked(), dayOff);
            QCOMPARE(looksDayOff(r.dayOffBox), dayOff);
            QCOMPARE(r.dayOffBox->font().bold(), dayOff);
            QCOMPARE(r.records().recordCount(), 1);
        });
    }

    // Opening the register on a day leaves the flag as it was.
    void openingKeepsTheFlag() {
        ExtraWorkProgram p;
        const QDate sunday(2021, 3, 7);
        p.inRegister(sunday, [&] { QCOMPARE(p.extraRegister.dateEdit->date(), sunday); });
        QVERIFY(!p.extraRegister.dayOffBox->isChecked());
        p.extraRegister.dayOffBox->setChecked(true);
        p.inRegister(kExtraDay, [] {});
        QVERIFY(looksDayOff(p.extraRegister.dayOffBox));
    }

    void deleteAdjustsTheDay_data() {
        QTest::addColumn<QList<int>>("hours"); // worker 1's day-work records on the 5th
        QTest::addColumn<QString>("day4");     // his hours on the 4th ("null" for none)
        QTest::addColumn<int>("deleted");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("4 + 2, the 2 deleted")
            << QList<int>{4, 2} << "3" << 2 << QStringList({"7777/0: 3 4 -", "7777/1: - 1 -"});
        QTest::newRow("4 + 2, the 4 deleted")
            << QList<int>{4, 2} << "3" << 4 << QStringList({"7777/0: 3 2 -", "7777/1: - 1 -"});
        QTest::newRow("the day's last, other days kept")
            << QList<int>{4} << "3" << 4 << QStringList({"7777/0: 3 - -", "7777/1: - 1 -"});
        QTest::newRow("the row's last") << QList<int>{4} << "null" << 4 << QStringList({"7777/1: - 1 -"});
    }
    // Deleting a record sets its day in the worker's row to what remains; the row goes only once no day
    // holds hours. The night-work row is untouched.
    void deleteAdjustsTheDay() {
        QFETCH(QList<int>, hours);
        QFETCH(QString, day4);
        QFETCH(int, deleted);
        QFETCH(QStringList, after);
        ExtraWorkProgram p;
        int sum = 0;
        for (int h : hours) {
            p.add({.hours = h});
            sum += h;
        }
        if (day4 != QLatin1String("null")) p.add({.hours = day4.toInt(), .day = kExtraDay.addDays(-1)});
        p.add({.hours = 1, .night = 1});
        p.addRow(1, 7777, 0, QStringLiteral("%1 %2 null").arg(day4).arg(sum));
        p.addRow(1, 7777, 1, QStringLiteral("null 1 null"));
        int at = 0;
        p.inRegister(kExtraDay, [&] {
            timesheets::ExtraWorkRegister& r = p.extraRegister;
            QVERIFY(r.records().locate(QStringLiteral("cnt"), deleted));
            at = r.records().recNo();
            r.deleteButton->click();
            QCOMPARE(r.records().recordCount(), int(hours.size())); // read again, on the same row number
            QCOMPARE(r.records().recNo(), std::min(at, r.records().recordCount()));
        });
        QCOMPARE(p.messages.count(), 1);
        QCOMPARE(p.messages.last().kind, ui::MessageKind::Question);
        QCOMPARE(p.messages.last().text, QStringLiteral("Удалить позицию из списка?"));
        QCOMPARE(p.messages.last().caption, QStringLiteral("Удаление"));
        QCOMPARE(p.rows(1), after);
        QCOMPARE(
            p.program.db.value(QStringLiteral("select count(*) from accounts_dep.fatigue where cnt = %1 and "
                                              "d_date = '2021-03-05' and i_night = 0")
                                   .arg(deleted)),
            QString::number(hours.count(deleted) - 1));
    }

    void noChangesNothing() {
        ExtraWorkProgram p;
        p.add({.hours = 4});
        p.addRow(1, 7777, 0, QStringLiteral("null 4 null"));
        p.messages.answers = {false};
        p.inRegister(kExtraDay, [&] { p.extraRegister.deleteRecord(); });
        QCOMPARE(p.messages.count(), 1);
        QCOMPARE(p.records().size(), 1);
        QCOMPARE(p.rows(1), QStringList{"7777/0: - 4 -"});
    }

    // "Изменить" and "Удалить" on an empty list do nothing.
    void emptyListDoesNothing() {
        ExtraWorkProgram p;
        p.add({.day = kExtraDay.addDays(-1)});
        p.inRegister(kExtraDay, [&] {
            QVERIFY(!p.inEditor(&timesheets::ExtraWorkRegister::changeRecord,
                                [](timesheets::ExtraWorkEditor&) {}));
            p.extraRegister.grid->rowDoubleClicked();
            p.extraRegister.deleteRecord();
        });
        QCOMPARE(p.messages.count(), 0);
        QCOMPARE(p.records().size(), 1);
    }

    // A failing adjustment keeps the record and the row, and shows the server's message.
    void failedDeleteChangesNothing() {
        ExtraWorkProgram p;
        p.add({.hours = 4});
        p.add({.hours = 2});
        p.addRow(1, 7777, 0, QStringLiteral("null 6 null"));
        p.program.db.exec("create function public.closed() returns trigger language plpgsql as "
                          "$$ begin raise exception 'табель закрыт'; end $$;"
                          "create trigger closed before update on accounts_dep.h_tabel "
                          "for each row execute function public.closed();");
        p.inRegister(kExtraDay, [&] { QVERIFY(!ui::runReported([&] { p.extraRegister.deleteRecord(); })); });
        QCOMPARE(p.messages.count(), 2);
        QVERIFY2(p.messages.last().detail.contains(QStringLiteral("табель закрыт")),
                 qPrintable(p.messages.last().detail));
        QCOMPARE(p.records().size(), 2);
        QCOMPARE(p.rows(1), QStringList{"7777/0: - 6 -"});
    }

    void averagePiecework_data() {
        QTest::addColumn<QDate>("day");           // the picker's day; the record is on it
        QTest::addColumn<QStringList>("entries"); // worker 1's journal entries, "date:good pieces"
        QTest::addColumn<int>("group");           // the record's group (product 10 is in group 5)
        QTest::addColumn<int>("holiday");
        QTest::addColumn<QString>("price");
        QTest::newRow("10 pieces at 50 in 5 hours")
            << kExtraDay << QStringList{"2021-03-01:10"} << 5 << 0 << "100.00";
        QTest::newRow("day off") << kExtraDay << QStringList{"2021-03-01:10"} << 5 << 1 << "200.00";
        QTest::newRow("no entries of the group")
            << kExtraDay << QStringList{"2021-03-01:10"} << 6 << 0 << "0";
        QTest::newRow("no entries in the month")
            << kExtraDay << QStringList{"2021-02-28:10", "2021-04-01:10"} << 5 << 0 << "0";
        QTest::newRow("December") << QDate(2021, 12, 10)
                                  << QStringList{"2021-12-01:10", "2021-12-31:10", "2021-11-30:30",
                                                 "2022-01-01:30"}
                                  << 5 << 0 << "100.00";
    }
    // Prices every average-piecework record of the picker's month and year from the month's journal;
    // other months, other years and housekeeping records keep their prices.
    void averagePiecework() {
        QFETCH(QDate, day);
        QFETCH(QStringList, entries);
        QFETCH(int, group);
        QFETCH(int, holiday);
        QFETCH(QString, price);
        ExtraWorkProgram p;
        for (const QString& e : entries)
            p.program.db.exec(
                journalEntry(e.section(QLatin1Char(':'), 0, 0), e.section(QLatin1Char(':'), 1).toInt()));
        p.add({.group = group, .kind = 7778, .day = day, .price = 7, .holiday = holiday});
        p.add({.group = group, .kind = 7778, .day = day.addDays(1), .price = 7, .holiday = holiday});
        p.add({.group = group, .kind = 7778, .day = day.addYears(-1), .price = 7, .holiday = holiday});
        p.add({.group = group, .kind = 7778, .day = day.addMonths(-1), .price = 7, .holiday = holiday});
        p.add({.group = group, .kind = 7777, .day = day, .price = 150, .holiday = holiday});
        p.inRegister(day, [&] {
            timesheets::ExtraWorkRegister& r = p.extraRegister;
            r.records().setRecNo(2);
            r.averagePriceButton->click();
            QCOMPARE(r.records().recNo(), 2);
            QVERIFY(r.records().locate(QStringLiteral("id_o"), 7778));
            QCOMPARE(r.records().fieldByName(QStringLiteral("price")).asFloat(), price.toDouble());
        });
        QCOMPARE(p.program.db.values("select price from accounts_dep.fatigue order by id"),
                 QStringList({price, price, "7", "7", "150"}));
    }

    void averagePieceworkStatement() {
        QCOMPARE(
            domain::ExtraWorkStore::averagePieceworkStatement(QDate(2021, 12, 10)),
            QStringLiteral(
                "UPDATE accounts_dep.fatigue f SET price=coalesce((select case when "
                "coalesce(sum(s.time),0)::numeric(10,2)=0 then 0 else  "
                "coalesce(sum((s.kol_vo-s.brak)*(s.cena+s.cena*f.i_holiday))/sum(time),0)::numeric(10,2) end "
                "as price  from cmn_classifier.item i, accounts_dep.smena s, accounts_dep.izdel gas, "
                "accounts_dep.person p, ") +
                domain::workerReferences(QStringLiteral("entry")) + QStringLiteral(", ") +
                domain::workerReferences(QStringLiteral("record")) +
                QStringLiteral(" where i.id_level =2 and s.i_id = gas.id and gas.id_class_item =i.id  "
                               "and "
                               "s.data<'01.1.2022' and s.data>='01.12.2021' and entry.w_ref=s.w_id and "
                               "p.id=entry.w_person "
                               "and record.w_ref=f.id_p and p.id=record.w_person and "
                               "i.id=f.id_nom group by i.s_caption, i.id, p.id),0) where i_mnth = 12 and "
                               "i_year = 2021 and "
                               "id_o =7778"));
    }
};

PIECEWORK_TEST(ExtraRegisterTest)

#include "tst_extra_register.moc"
