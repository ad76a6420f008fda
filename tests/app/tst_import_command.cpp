// The import command as a script runs it: wrong arguments and files it cannot read refused with a
// message, a thousand rows saved with the timesheet right and their progress shown, the same file with
// one bad row saving nothing and naming the line, a month held by another workstation waited for as
// long as --wait says, and the program itself run without any display, with its exit codes.
#include "app/ImportCommand.h"
#include "domain/LockOrder.h"
#include "tests/support/ShiftFixture.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using testing::kValidBlanks;
using testing::kValidWelding;
using testing::ShiftFixture;

namespace {

struct Run {
    int code = -1;
    QString out, err;
};

Run import(const QStringList& arguments) {
    Run run;
    QTextStream out(&run.out), err(&run.err);
    run.code = batch::runImport(arguments, out, err);
    return run;
}

QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The thousand rows with the worker of the row on the given line replaced.
QString withWorkerOnLine(const QString& rows, int line, const QString& worker) {
    QStringList lines = rows.split(QStringLiteral("\r\n"));
    QStringList cells = lines[line - 1].split(u'\t');
    cells[0] = worker;
    lines[line - 1] = cells.join(u'\t');
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

class ImportCommandTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Arguments and files the command cannot take: nothing is read from the database or written.
    void refusedBeforeAnyRow_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("said");
        const QByteArray rows = testing::lines({kValidWelding}).toUtf8();
        QTest::newRow("no day") << QStringList{"--shift", "1"} << rows << "rows.txt"
                                << "Не указан день";
        QTest::newRow("no date") << QStringList{"--day", "31.02.2021", "--shift", "1"} << rows << "rows.txt"
                                 << "День «31.02.2021» не дата ДД.ММ.ГГГГ";
        QTest::newRow("shift 5") << QStringList{"--day", "05.03.2021", "--shift", "5"} << rows << "rows.txt"
                                 << "Смена «5»: нужно 1, 2, 3 или 4";
        QTest::newRow("a workbook") << QStringList{"--day", "05.03.2021", "--shift", "1"}
                                    << QByteArray("PK\x03\x04 workbook", 14) << "rows.xlsx"
                                    << "Сохраните лист как «Текст (с разделителями табуляции)»";
        QTest::newRow("a workbook under another name") << QStringList{"--day", "05.03.2021", "--shift", "1"}
                                                       << QByteArray("PK\x03\x04 workbook", 14) << "rows.txt"
                                                       << "книга Excel";
        QTest::newRow("Windows Cyrillic code page") << QStringList{"--day", "05.03.2021", "--shift", "1"}
                                                    << QByteArray("\xcf\xe5\xf2\xf0\xee\xe2\t") << "rows.txt"
                                                    << "не в кодировке UTF-8";
        QTest::newRow("no wait") << QStringList{"--day", "05.03.2021", "--shift", "1", "--wait", "ждать"}
                                 << rows << "rows.txt"
                                 << "--wait «ждать»: нужно число секунд от 1 до 86400.";
        QTest::newRow("an empty file")
            << QStringList{"--day", "05.03.2021", "--shift", "1"} << QByteArray("\r\n") << "rows.txt"
            << "нет строк";
    }
    void refusedBeforeAnyRow() {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, file);
        QFETCH(QString, said);
        ShiftFixture f;
        QTemporaryDir dir;
        const Run run =
            import(QStringList{f.db.name(), testing::testServer()} + options << write(dir, file, bytes));
        QCOMPARE(run.code, int(batch::ImportFailed));
        QVERIFY2(run.err.contains(said), qPrintable(run.err));
        QCOMPARE(run.out, QString());
        QCOMPARE(f.savedEntries(), QStringList());
    }

    // A thousand rows are saved at once with the timesheet equal to the sums; the same file with one
    // worker nobody knows on line 501 saves nothing and names that line alone.
    void aThousandRowsAllOrNone() {
        ShiftFixture f;
        f.db.exec(testing::thousandRowsPlant());
        QTemporaryDir dir;
        const QString rows = testing::thousandRows();
        const QStringList options{"--day", "05.03.2021", "--shift", "1"};
        const Run bad = import(QStringList{f.db.name(), testing::testServer()} + options
                               << write(dir, "bad.txt", withWorkerOnLine(rows, 501, "Никто Н.Н.").toUtf8()));
        QCOMPARE(bad.code, int(batch::ImportRefused));
        QCOMPARE(bad.err, QStringLiteral("Проверено строк: 1000 из 1000\n"));
        QCOMPARE(bad.out, QStringLiteral("Строка 501: ФИО: Рабочий «Никто Н.Н.» не найден\n"
                                         "Ничего не записано: строк с ошибками 1 из 1000\n"));
        QCOMPARE(f.savedEntries(), QStringList());

        const Run good = import(QStringList{f.db.name(), testing::testServer()} + options
                                << write(dir, "good.txt", rows.toUtf8()));
        QCOMPARE(good.code, int(batch::ImportSaved));
        QCOMPARE(good.out, QStringLiteral("Записано строк: 1000 (05.03.2021, смена 1)\n"));
        // A line per thousand rows checked and written, beside the result.
        QCOMPARE(good.err, QStringLiteral("Проверено строк: 1000 из 1000\nЗаписано строк: 1000 из 1000\n"));
        QCOMPARE(f.savedEntries().size(), 1000);
        QCOMPARE(f.db.value("select count(*) from accounts_dep.h_tabel where w_id between 1001 and 1100"),
                 QStringLiteral("100"));
        QCOMPARE(f.duplicateRows(), 0);
        QCOMPARE(f.differingCells(), 0);
    }

    // Another workstation rebuilds the month (it holds the month's lock): the import waits the seconds
    // given with --wait, then says what it waited for, writes nothing and exits with 2.
    void aHeldMonthGivesUpAfterTheWait() {
        ShiftFixture f;
        QTemporaryDir dir;
        testing::HeldLock rebuild(f.db.connectionString(),
                                  domain::monthLockStatement(domain::TimesheetRows::Shift, {2021, 3}, true));
        const Run run = import(QStringList{f.db.name(), testing::testServer(), "--day", "05.03.2021",
                                           "--shift", "1", "--wait", "1"}
                               << write(dir, "rows.txt", testing::lines({kValidWelding}).toUtf8()));
        QCOMPARE(run.code, int(batch::ImportFailed));
        QVERIFY2(
            run.err.startsWith(QStringLiteral("Ждали 1 с: месяц перестраивается на другом рабочем месте. "
                                              "Действие не выполнено, ничего не записано.")),
            qPrintable(run.err));
        QVERIFY2(run.err.endsWith(QStringLiteral("Ничего не записано\n")), qPrintable(run.err));
        QCOMPARE(run.out, QString());
        QCOMPARE(f.savedEntries(), QStringList());
    }

    // The program itself, started with no display and no platform chosen: the exit codes and what it
    // prints for a refused and a saved file.
    void theProgramWithoutADisplay() {
        ShiftFixture f;
        QTemporaryDir dir;
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../piecework");
        const QString good = write(dir, "good.txt", testing::lines({kValidWelding, kValidBlanks}).toUtf8());
        const QString bad = write(
            dir, "bad.txt", testing::lines({kValidWelding, "Петров П.П.\tЁлка-1\tСборка\t5\t6\t2"}).toUtf8());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        const auto run = [&](const QString& file, QString* out) {
            QProcess process;
            process.setProcessEnvironment(environment);
            process.start(program, {"import", f.db.name(), testing::testServer(), "--day", "05.03.2021",
                                    "--shift", "3", "--day-off", file});
            if (!process.waitForFinished(60000)) return -1;
            *out = QString::fromUtf8(process.readAllStandardOutput());
            return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        };
        QString out;
        QCOMPARE(run(bad, &out), 1);
        QCOMPARE(out, QStringLiteral("Строка 2: Брак: Брак (6) больше количества (5)\n"
                                     "Ничего не записано: строк с ошибками 1 из 2\n"));
        QCOMPARE(run(good, &out), 0);
        QCOMPARE(out, QStringLiteral("Записано строк: 2 (05.03.2021, смена 3, выходной)\n"));
        // Priced for shift 3 on a day off: × 2 × 1.2.
        QCOMPARE(f.savedEntries(), QStringList({"13 10 100 24 20 1 4 0", "15 7 120 30 100 0 8 0"}));
    }
};

PIECEWORK_TEST(ImportCommandTest)
#include "tst_import_command.moc"
