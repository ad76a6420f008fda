// The housekeeping and average-piecework editor: pricing, validation, the roll-up of a save into the
// worker's extra-work row, and the worker and nomenclature pickers.
#include "data/Connection.h"
#include "directories/WorkerList.h"
#include "startup/Startup.h"
#include "tests/directories/ListSupport.h"
#include "tests/support/TestMain.h"
#include "tests/timesheets/ExtraWorkFixture.h"
#include "timesheets/ExtraWorkEditor.h"
#include "timesheets/ExtraWorkRegister.h"
#include "timesheets/NomenclaturePicker.h"
#include "ui/ErrorReport.h"

#include <QTest>

using testing::ExtraRecord;
using testing::ExtraWorkProgram;
using testing::kExtraDay;

namespace {

// Inserts the worker's records of the day with the hours given and his extra-work row holding their sum.
void addDay(ExtraWorkProgram& p, const QList<int>& hours) {
    // The running sum becomes the day's cell in the row, so the row starts out equal to the
    // records it rolls up; for hours {4, 2} the row reads "7777/0: - 6 -".
    int sum = 0;
    for (int h : hours) {
        p.add({.hours = h});
        sum += h;
    }
    // Days 4 and 6 stay null, so only the 5th holds hours, under kind 7777 with the night flag 0,
    // which is the kind and flag the default ExtraRecord carries.
    p.addRow(1, 7777, 0, QStringLiteral("null %1 null").arg(sum));
}

// Exactly one message must have been shown, so a refused save that also reported something else
// fails here.
void expectError(const ExtraWorkProgram& p, const QString& text) {
    QCOMPARE(p.messages.count(), 1);
    QCOMPARE(p.messages.last().kind, ui::MessageKind::Error);
    QCOMPARE(p.messages.last().text, text);
    QCOMPARE(p.messages.last().caption, QStringLiteral("Ошибка"));
}

} // namespace

// Each test builds its own ExtraWorkProgram, so no records, rows or queued dialog scripts carry
// over from one test or data row to the next.
class ExtraEditorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows expect the price to be the rate doubled on a day off and times 1.2 at night, with
    // pay the price times 8 hours: 150 gives 300 on a day off, 360 with night as well, and 97 at
    // night gives 116.4 and 931.2.
    void pricing_data() {
        QTest::addColumn<bool>("dayOff");
        QTest::addColumn<bool>("night");
        QTest::addColumn<int>("rate");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("pay");
        QTest::newRow("neither") << false << false << 150 << "150"
                                 << "1200";
        QTest::newRow("day off") << true << false << 150 << "300"
                                 << "2400";
        QTest::newRow("day off and night") << true << true << 150 << "360"
                                           << "2880";
        QTest::newRow("night") << false << true << 150 << "180"
                               << "1440";
        QTest::newRow("rate 97 at night") << false << true << 97 << "116.4"
                                          << "931.2";
    }
    // 8 hours typed in the editor opened by "Добавить": the pay shows before saving; the record, its
    // price and the worker's new extra-work row after.
    void pricing() {
        QFETCH(bool, dayOff);
        QFETCH(bool, night);
        QFETCH(int, rate);
        QFETCH(QString, price);
        QFETCH(QString, pay);
        ExtraWorkProgram p;
        // The rate written here is the one the editor shows in its rate box, as checked when the
        // editor opens.
        p.program.db.exec(
            QStringLiteral("update accounts_dep.norm set price = %1 where o_id = 900").arg(rate));
        p.inRegister(kExtraDay, [&] {
            // The day-off flag lives on the register, not the editor; it is set before "Добавить"
            // so the editor prices with it and the record's holiday field takes it.
            p.extraRegister.dayOffBox->setChecked(dayOff);
            QVERIFY(
                p.inEditor(&timesheets::ExtraWorkRegister::addRecord, [&](timesheets::ExtraWorkEditor& e) {
                    QCOMPARE(e.kindBox->currentText(), QStringLiteral("хоз. работы"));
                    QCOMPARE(e.rateBox->text(), QString::number(rate));
                    // A new record starts with 0 hours and 0 to pay.
                    QCOMPARE(e.hoursBox->text(), QStringLiteral("0"));
                    QCOMPARE(e.amountBox->text(), QStringLiteral("0"));
                    // Empty hours: the fill only picks worker 1 and group 5, and the hours are
                    // typed separately so the check below sees the box holding exactly "8".
                    p.fill(e, 1, 5, QString());
                    testing::typeText(e.hoursBox, QStringLiteral("8"));
                    QCOMPARE(e.hoursBox->text(), QStringLiteral("8"));
                    // The night box is ticked after the hours, so the amount must follow the night
                    // flag alone, without retyping the hours.
                    e.nightBox->setChecked(night);
                    QCOMPARE(e.amountBox->text(), pay);
                    e.saveButton->click();
                    // A successful save closes the editor.
                    QVERIFY(!e.isVisible());
                }));
            // The register reads the day again after the save, so the new record is listed.
            QCOMPARE(p.extraRegister.records().recordCount(), 1); // read again for the day
        });
        QCOMPARE(p.messages.count(), 0);
        // The holiday and night flags as 0 or 1, the last two fields of records(); day off with
        // night gives "1 7777 5 8 360 1 1".
        const QString flags = QStringLiteral(" %1 %2").arg(dayOff ? 1 : 0).arg(night ? 1 : 0);
        QCOMPARE(p.records(), QStringList{QStringLiteral("1 7777 5 8 ") + price + flags});
        // The record carries the day, its month and year as numbers, and shift 1.
        QCOMPARE(p.program.db.value("select d_date || ' ' || i_mnth || ' ' || i_year || ' ' || i_smena "
                                    "from accounts_dep.fatigue"),
                 QStringLiteral("2021-03-05 3 2021 1"));
        // The first record of the month creates the row with only its day filled.
        QCOMPARE(p.rows(1), QStringList{QStringLiteral("7777/%1: - 8 -").arg(night ? 1 : 0)});
        // Across all timesheet rows the first and last day columns stay empty, so the save wrote
        // nothing beyond the record's own day.
        QCOMPARE(p.program.db.value("select count(*) from accounts_dep.h_tabel where d1 is not null or "
                                    "d31 is not null"),
                 QStringLiteral("0"));
    }

    void validation_data() {
        QTest::addColumn<int>("worker");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("message");
        const QString incomplete = QStringLiteral("Все поля должны быть заполнены!");
        const QString noHours = QStringLiteral("Нужно завести количество!");
        // 0 stands for a worker or group never picked through its picker.
        QTest::newRow("no worker") << 0 << 5 << "8" << incomplete;
        QTest::newRow("no group") << 1 << 0 << "8" << incomplete;
        // Hours of 0 and no hours at all are refused with the same message.
        QTest::newRow("hours 0") << 1 << 5 << "0" << noHours;
        QTest::newRow("no hours") << 1 << 5 << "" << noHours;
    }
    // The message shows, nothing is written and the editor stays open.
    void validation() {
        QFETCH(int, worker);
        QFETCH(int, group);
        QFETCH(QString, hours);
        QFETCH(QString, message);
        ExtraWorkProgram p;
        p.inRegister(kExtraDay, [&] {
            p.inEditor(&timesheets::ExtraWorkRegister::addRecord, [&](timesheets::ExtraWorkEditor& e) {
                p.fill(e, worker, group, hours);
                e.saveButton->click();
                // A refused save keeps the editor open with what was entered.
                QVERIFY(e.isVisible());
            });
        });
        // Besides the message, neither a record nor a timesheet row may have been written.
        expectError(p, message);
        QCOMPARE(p.records(), QStringList());
        QCOMPARE(p.rows(1), QStringList());
    }

    // Without a price row for the kinds there is no rate to price with: the kind counts as not filled.
    void noRateIsRefused() {
        ExtraWorkProgram p;
        // With no price rows the rate box stays empty, and the save is refused as an incomplete
        // form even though worker, group and hours are filled.
        p.program.db.exec("delete from accounts_dep.norm");
        p.inRegister(kExtraDay, [&] {
            p.inEditor(&timesheets::ExtraWorkRegister::addRecord, [&](timesheets::ExtraWorkEditor& e) {
                QCOMPARE(e.rateBox->text(), QString());
                p.fill(e, 1, 5, QStringLiteral("8"));
                e.saveButton->click();
            });
        });
        expectError(p, QStringLiteral("Все поля должны быть заполнены!"));
        QCOMPARE(p.records(), QStringList());
    }

    // A second record of the worker, kind and night flag sets the day to the sum of both; the other days
    // of the row stay.
    void secondRecordAddsToTheDay() {
        ExtraWorkProgram p;
        // One record of 4 hours on the 5th, and a row with 3 on the 4th and 4 on the 5th.
        p.add({.hours = 4});
        p.addRow(1, 7777, 0, QStringLiteral("3 4 null"));
        p.inRegister(kExtraDay, [&] {
            p.inEditor(&timesheets::ExtraWorkRegister::addRecord, [&](timesheets::ExtraWorkEditor& e) {
                // Group 6, unlike the existing record's group 5: the cell is shared by the worker,
                // kind and night flag regardless of group.
                p.fill(e, 1, 6, QStringLiteral("2"));
                e.saveButton->click();
            });
        });
        // 4 + 2 gives 6 on the 5th, and the 3 on the 4th is left as it was.
        QCOMPARE(p.rows(1), QStringList{QStringLiteral("7777/0: 3 6 -")});
    }

    void changeRecomputesBothCells_data() {
        QTest::addColumn<QList<int>>("hours"); // worker 1's records of the day; the last is changed
        QTest::addColumn<int>("worker");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("newHours");
        QTest::addColumn<QStringList>("rows1");
        QTest::addColumn<QStringList>("rows2");
        // The changed record's 2 hours leave worker 1's cell, which keeps the other record's 4,
        // and reach worker 2 as a new row.
        QTest::newRow("to another worker") << QList<int>{4, 2} << 2 << 7777 << "2"
                                           << QStringList{"7777/0: - 4 -"} << QStringList{"7777/0: - 2 -"};
        // A change of kind moves the hours to another row of the same worker; the 7778 row is
        // created.
        QTest::newRow("to another kind") << QList<int>{4, 2} << 1 << 7778 << "2"
                                         << QStringList{"7777/0: - 4 -", "7778/0: - 2 -"} << QStringList();
        // The changed record goes from 2 to 5 hours, so the cell becomes 4 + 5 = 9.
        QTest::newRow("more hours") << QList<int>{4, 2} << 1 << 7777 << "5" << QStringList{"7777/0: - 9 -"}
                                    << QStringList();
        // When the record held the row's only hours, worker 1's row disappears instead of keeping
        // an empty day.
        QTest::newRow("the row's only hours to another worker")
            << QList<int>{2} << 2 << 7777 << "2" << QStringList() << QStringList{"7777/0: - 2 -"};
    }
    // "Изменить" fills the editor from the record; the save recomputes the cell the record left and the
    // one it reached. The record keeps its day and night flag.
    void changeRecomputesBothCells() {
        QFETCH(QList<int>, hours);
        QFETCH(int, worker);
        QFETCH(int, kind);
        QFETCH(QString, newHours);
        QFETCH(QStringList, rows1);
        QFETCH(QStringList, rows2);
        ExtraWorkProgram p;
        addDay(p, hours);
        p.inRegister(kExtraDay, [&] {
            // The records are found by their hours, so the hours of a day differ in each data row.
            QVERIFY(p.extraRegister.records().locate(QStringLiteral("cnt"), hours.last()));
            QVERIFY(
                p.inEditor(&timesheets::ExtraWorkRegister::changeRecord, [&](timesheets::ExtraWorkEditor& e) {
                    QCOMPARE(e.workerBox->text(), QStringLiteral("Иванов И.И."));
                    QCOMPARE(e.nomenclatureBox->text(), QStringLiteral("Корпуса"));
                    QCOMPARE(e.hoursBox->text(), QString::number(hours.last()));
                    QCOMPARE(e.kindBox->keyInteger(), 7777);
                    // The night box is disabled on a change, so the record keeps its night flag
                    // and stays in a row with the same flag.
                    QVERIFY(!e.nightBox->isEnabled());
                    QVERIFY(!e.nightBox->isChecked());
                    p.pickWorker(e, worker);
                    e.kindBox->setKeyValue(kind);
                    // Set directly rather than typed, to replace the record's hours.
                    e.hoursBox->setText(newHours);
                    e.saveButton->click();
                }));
        });
        QCOMPARE(p.messages.count(), 0);
        QCOMPARE(p.rows(1), rows1);
        QCOMPARE(p.rows(2), rows2);
        // The number of records on the day is unchanged, so a change updates the record in place
        // rather than adding a new one.
        QCOMPARE(p.program.db.value("select count(*) from accounts_dep.fatigue where d_date = '2021-03-05' "
                                    "and i_night = 0"),
                 QString::number(hours.size()));
    }

    // A record deleted at another workstation while it was being changed: the user is told and nothing is
    // written.
    void changeOfADeletedRecord() {
        ExtraWorkProgram p;
        addDay(p, {4});
        p.inRegister(kExtraDay, [&] {
            p.inEditor(&timesheets::ExtraWorkRegister::changeRecord, [&](timesheets::ExtraWorkEditor& e) {
                // Removing every record while the editor is open stands for a delete made
                // elsewhere; the save then finds no record.
                p.program.db.exec("delete from accounts_dep.fatigue");
                p.pickWorker(e, 2);
                e.saveButton->click();
            });
        });
        expectError(p, QStringLiteral("Запись не найдена: её удалили на другом рабочем месте."));
        // Worker 1's row keeps its 4 hours although the record is gone, and worker 2 gets no row.
        QCOMPARE(p.rows(1), QStringList{"7777/0: - 4 -"});
        QCOMPARE(p.rows(2), QStringList());
    }

    // A failing roll-up leaves neither the record nor the row, shows the server's message, and the editor
    // saves once the cause is gone.
    void failedRollUpWritesNothing() {
        ExtraWorkProgram p;
        // The trigger fails every insert of a timesheet row; worker 1 has no row yet, so the save
        // must insert one and fails.
        p.program.db.exec("create function public.closed() returns trigger language plpgsql as "
                          "$$ begin raise exception 'табель закрыт'; end $$;"
                          "create trigger closed before insert on accounts_dep.h_tabel "
                          "for each row execute function public.closed();");
        p.inRegister(kExtraDay, [&] {
            p.inEditor(&timesheets::ExtraWorkRegister::addRecord, [&](timesheets::ExtraWorkEditor& e) {
                p.fill(e, 1, 5, QStringLiteral("8"));
                // runReported returns false when the save throws and shows the error as a message,
                // which is the one counted at the end.
                QVERIFY(!ui::runReported([&] { e.save(); }));
                QVERIFY(e.isVisible());
                // The record is not kept once its roll-up fails, so the record and the row are
                // written together or not at all.
                QCOMPARE(p.records(), QStringList());
                // With the trigger gone the same editor, still holding its values, saves again.
                p.program.db.exec("drop trigger closed on accounts_dep.h_tabel");
                e.save();
            });
        });
        // Still one message: the second save succeeds without showing anything.
        QCOMPARE(p.messages.count(), 1);
        QVERIFY2(p.messages.last().detail.contains(QStringLiteral("табель закрыт")),
                 qPrintable(p.messages.last().detail));
        // A single record, so the failed attempt left no record behind to be doubled.
        QCOMPARE(p.records(), QStringList{"1 7777 5 8 150 0 0"});
        QCOMPARE(p.rows(1), QStringList{"7777/0: - 8 -"});
    }

    // The worker comes from the workers list as a picker, the group from the nomenclature picker,
    // whose search and filter stay for the next opening; "Выход" keeps the previous choice.
    void pickers() {
        ExtraWorkProgram p;
        directories::WorkerList& workers = p.workers;
        timesheets::NomenclaturePicker& picker = p.picker;
        p.inRegister(kExtraDay, [&] {
            p.inEditor(&timesheets::ExtraWorkRegister::addRecord, [&](timesheets::ExtraWorkEditor& e) {
                p.scripts.push([&](QDialog* d) {
                    // QCOMPARE and QVERIFY return with no value when they fail, so they run in a
                    // void lambda while the outer one returns the dialog's result.
                    [&] {
                        QCOMPARE(d, static_cast<QDialog*>(&workers));
                        QCOMPARE(workers.mode(), ui::ListWindow::Mode::Picker);
                        // The search narrows the workers list to Петров, and "Изменить" in picker
                        // mode takes the current row as the choice.
                        testing::typeText(workers.searchBox, QStringLiteral("Пет"));
                        workers.changeButton->click();
                    }();
                    return workers.result();
                });
                e.pickWorker();
                QCOMPARE(e.workerBox->text(), QStringLiteral("Петров П.П."));
                // The editor keeps the picked worker's id, 2, not only the name.
                QCOMPARE(e.workerId(), 2);
                QVERIFY(!workers.list().active());

                p.scripts.push([&](QDialog* d) {
                    [&] {
                        QCOMPARE(d, static_cast<QDialog*>(&picker));
                        // Only level-2 classifier items are offered; "Металл", of level 1, is not.
                        QCOMPARE(testing::gridColumn(picker),
                                 QStringList({"Корпуса", "Крышки", "Рамы"})); // level 2 only
                        // Lower-case "кр" finds "Крышки", so the search ignores case, and
                        // "Корпуса" and "Рамы" drop out.
                        testing::typeText(picker.searchBox, QStringLiteral("кр"));
                        QCOMPARE(testing::gridColumn(picker), QStringList{"Крышки"});
                        picker.addButton->click();
                    }();
                    return picker.result();
                });
                e.pickNomenclature();
                QCOMPARE(e.nomenclatureBox->text(), QStringLiteral("Крышки"));
                QCOMPARE(e.nomenclatureId(), 6);
                QVERIFY(!picker.list().active());

                p.scripts.push([&](QDialog*) {
                    [&] {
                        // The picker reopens with the last search text and its filter still
                        // applied.
                        QCOMPARE(picker.searchBox->text(), QStringLiteral("кр"));
                        QCOMPARE(testing::gridColumn(picker), QStringList{"Крышки"});
                        picker.searchBox->clear();
                        QCOMPARE(testing::gridColumn(picker).size(), 3);
                        // The down key in the search box moves the grid's current row from 1 to 2.
                        testing::pressKey(picker.searchBox, Qt::Key_Down);
                        QCOMPARE(picker.list().recNo(), 2);
                        // Leaving through "Выход" returns without a choice, so the editor keeps
                        // "Крышки".
                        picker.exitButton->click();
                    }();
                    return picker.result();
                });
                e.pickNomenclature();
                QCOMPARE(e.nomenclatureBox->text(), QStringLiteral("Крышки"));

                p.scripts.push([&](QDialog*) {
                    // Row 3, Рамы, is taken as a row choice without any button.
                    picker.list().setRecNo(3);
                    picker.useRow();
                    return picker.result();
                });
                e.pickNomenclature();
                QCOMPARE(e.nomenclatureBox->text(), QStringLiteral("Рамы"));
                QCOMPARE(e.nomenclatureId(), 7);
                e.hoursBox->setText(QStringLiteral("3"));
                e.saveButton->click();
            });
        });
        // The record takes the picked worker 2 and group 7, the 3 hours and the 150 rate, with
        // neither flag set.
        QCOMPARE(p.records(), QStringList{"2 7777 7 3 150 0 0"});
    }
};

PIECEWORK_TEST(ExtraEditorTest)

#include "tst_extra_editor.moc"
