// The workbook writer: cells written, refused and reported, workbooks saved and shown; the saved
// files are read back with openpyxl.
#include "tests/support/ExcelCapture.h"
#include "tests/support/Support.h"
#include "tests/support/TestMain.h"
#include "workbook/Excel.h"
#include "workbook/ExcelValue.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Messages and captions the tests expect from the writer. kCannotStart comes before kCannotOpen
// only when no application was running yet (see noWorkbookCanBeMade_data). The two captions tell a
// refused sheet number apart from a refused cell address.
const QString kCannotStart = QStringLiteral("Невозможно открыть Microsoft Excel.");
const QString kCannotOpen = QStringLiteral("Ошибка открытия файла Microsoft Excel.");
const QString kSheetCaption = QStringLiteral("Ошибочный номер листа Microsoft Excel");
const QString kCellCaption = QStringLiteral("Ошибка Microsoft Excel");

// Sheet names, and per cell of the first sheet its value, type ("n" number, "s" text), number
// format and weight, and the widths of the columns given one.
const char* const kReadBack = R"(
import json, sys, openpyxl
from openpyxl.utils import get_column_letter
book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
out = {"sheets": book.sheetnames, "cells": {}, "widths": {}}
for c in sheet._cells.values():
    if c.value is None and c.number_format == "General" and not c.font.b:
        continue
    out["cells"][c.coordinate] = {"value": c.value, "type": c.data_type,
                                  "format": c.number_format, "bold": bool(c.font.b)}
for d in sheet.column_dimensions.values():
    if d.customWidth:
        for i in range(d.min, d.max + 1):
            out["widths"][get_column_letter(i)] = d.width
print(json.dumps(out, ensure_ascii=False))
)";

// Runs the openpyxl script under python3 on the saved file and parses what it prints as JSON. If
// python3 cannot start, runs longer than 60 seconds or exits nonzero, it logs the script's stderr
// and returns an empty object. Callers then find no cells and widths of -1, so their comparisons
// fail instead of crashing.
QJsonObject readBack(const QString& path) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(kReadBack), path});
    // waitForFinished is false both when the process never started and when it outlasted the
    // timeout, so both cases take the empty-object path.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning("cannot read %s back: %s", qPrintable(path), python.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// The "cells" map alone, keyed by coordinate such as "E2". A failed read yields an empty map, so
// every lookup in it gives an empty cell.
QJsonObject cellsOf(const QString& path) {
    return readBack(path).value(QStringLiteral("cells")).toObject();
}

// The custom width the script reported for a column letter, or -1 when there is none.
// widthsFitWidestContent relies on -1 to mean the column was never fitted.
double widthOf(const QJsonObject& book, const char* column) {
    return book.value(QStringLiteral("widths")).toObject().value(QLatin1String(column)).toDouble(-1);
}

// A text of exactly length copies of one non-ASCII letter. It is used to probe the per-cell limit:
// 32767 characters are accepted and 32768 are refused.
QString longText(int length) {
    return QString(length, QChar(u'Ж'));
}

} // namespace

// Drives the workbook writer through its free functions, both on handles a test owns and on the
// shared handle. Writes that take no handle argument go to the shared one. init replaces the
// desktop opener with a recorder, so showing a workbook saves it and records the path rather than
// launching anything.
class ExcelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::PrivateHome> home; // workbooks are saved in its documents folder
    // Where each workbook went, said once it is saved (a test records its own messages on top).
    std::unique_ptr<testing::MessageRecorder> notices;
    QStringList opened; // the files given to the desktop, in order
    // The answer the recording opener gives. false plays a desktop that has no application for the
    // saved file.
    bool desktopOpens = true;

    // Opens a new workbook on the handle, writes the cells through write and shows it; the saved file.
    QString exportWith(ExcelHandle& handle, const std::function<void()>& write) {
        // When no workbook can be opened, write is never run and the result is empty, so the
        // test's later checks on the path fail.
        if (ExcelOpen(handle, QString()) != 1) return {};
        write();
        // Only a path added by this show counts. When showing saves nothing new, the result is
        // empty rather than an older file. When one show saves several workbooks, the last one
        // saved is returned.
        const qsizetype before = opened.size();
        ExcelSetVisible(handle, true);
        return opened.size() > before ? opened.last() : QString();
    }

private Q_SLOTS:
    // Each test function starts with a fresh private home and notice recorder, an empty record of
    // opened files and an opener that answers true. Resetting the shared handle last drops any
    // application left by an earlier test.
    void init() {
        home = std::make_unique<testing::PrivateHome>();
        notices = std::make_unique<testing::MessageRecorder>();
        opened.clear();
        desktopOpens = true;
        // The opener captures this, so cleanup must clear it before the test object's members go
        // away.
        setExcelOpener([this](const QString& path) {
            opened << path;
            return desktopOpens;
        });
        excelSharedHandle().reset();
    }

    // Releases the shared handle while the opener and the private home still exist, then removes
    // them in roughly the reverse of init's order.
    void cleanup() {
        excelSharedHandle().reset();
        setExcelOpener({});
        notices.reset();
        home.reset();
    }

    // The rule for a typed string to be stored as a number. It takes an optional sign, digits with
    // a point or a comma, an optional exponent and blanks around, with at most 15 significant
    // digits, where leading zeros do not count. Dates, grouped thousands, a sign, point or
    // exponent alone, overflow, inf, nan, hex, non-ASCII digits and formulas stay text.
    void typedNumbers_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("number");
        QTest::newRow("leading zeros") << "007" << true << 7.0;
        QTest::newRow("decimal comma") << "12,5" << true << 12.5;
        QTest::newRow("decimal point") << "12.5" << true << 12.5;
        QTest::newRow("signs") << "-3" << true << -3.0;
        QTest::newRow("plus") << "+4" << true << 4.0;
        QTest::newRow("no whole part") << ".5" << true << 0.5;
        QTest::newRow("no fraction") << "5." << true << 5.0;
        QTest::newRow("exponent") << "-3.25e2" << true << -325.0;
        QTest::newRow("negative exponent") << "1E-2" << true << 0.01;
        QTest::newRow("blanks around") << " 42 " << true << 42.0;
        QTest::newRow("negative zero") << "-0" << true << 0.0;
        QTest::newRow("15 significant digits") << "123456789012345" << true << 123456789012345.0;
        QTest::newRow("zeros do not count") << "0.000000000000000000001" << true << 1e-21;
        // After its leading zeros are dropped, this leaves 16 significant digits, one past the
        // limit, so it stays text although its value is finite.
        QTest::newRow("16 significant digits") << "0001234567890123456" << false << 0.0;
        QTest::newRow("long code") << "1234567890123456789" << false << 0.0;
        QTest::newRow("date") << "12.05.2024" << false << 0.0;
        QTest::newRow("thousands") << "1 234" << false << 0.0;
        QTest::newRow("word") << "Итого" << false << 0.0;
        QTest::newRow("sign alone") << "-" << false << 0.0;
        QTest::newRow("point alone") << "." << false << 0.0;
        QTest::newRow("bare exponent") << "1e" << false << 0.0;
        QTest::newRow("too large") << "1e999" << false << 0.0;
        QTest::newRow("infinity") << "inf" << false << 0.0;
        QTest::newRow("not a number") << "nan" << false << 0.0;
        QTest::newRow("hexadecimal") << "0x10" << false << 0.0;
        QTest::newRow("other digits") << "٣" << false << 0.0;
        QTest::newRow("formula") << "=1+2" << false << 0.0;
    }
    // Presence is compared first. The value is compared only for rows that expect a number, since
    // the 0.0 in refused rows is never read.
    void typedNumbers() {
        QFETCH(QString, typed);
        QFETCH(bool, isNumber);
        QFETCH(double, number);
        const std::optional<double> read = excel::typedNumber(typed);
        QCOMPARE(read.has_value(), isNumber);
        if (isNumber) QCOMPARE(*read, number);
    }

    // A number's width is found without spelling it out where that is safe; it is the width of the
    // General text in every form.
    void generalWidths_data() {
        // The rows cover zero, whole numbers, fractions, trailing zeros, values with more digits
        // than General shows, and very small and huge magnitudes.
        QTest::addColumn<double>("number");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("day hours") << 8.0;
        QTest::newRow("negative fraction") << -187.35;
        QTest::newRow("two zeros after the digits") << 1200.0;
        QTest::newRow("many zeros after the digits") << 1e9;
        QTest::newRow("ten digits") << 1234567.891;
        QTest::newRow("more digits than shown") << 0.1 + 0.2;
        QTest::newRow("beyond ten whole digits") << 12345678901.0;
        QTest::newRow("below one") << 0.0001;
        QTest::newRow("huge") << -1e300;
    }
    // generalPixels must agree exactly with measuring the spelled-out General text, for both
    // weights, so any shortcut it takes is checked against the slow path.
    void generalWidths() {
        QFETCH(double, number);
        for (bool bold : {false, true})
            QCOMPARE(excel::generalPixels(number, bold), excel::textPixels(excel::generalText(number), bold));
    }

    // Three of the four rows are addresses that refusedCells shows are refused for a non-empty
    // value. Here the empty value must be accepted silently at all of them.
    void emptyValueTouchesNothing_data() {
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<int>("column");
        QTest::newRow("no workbook") << false << 1 << 1;
        QTest::newRow("sheet beyond the workbook") << true << 7 << 1;
        QTest::newRow("no such column") << true << 1 << 0;
        QTest::newRow("valid cell") << true << 1 << 2;
    }
    void emptyValueTouchesNothing() {
        QFETCH(bool, open);
        QFETCH(int, sheet);
        QFETCH(int, column);
        testing::MessageRecorder messages;
        ExcelHandle handle;
        if (open) QCOMPARE(ExcelOpen(handle, QString()), 1);
        // An empty value returns 1 with every flag set and shows no message, even where the
        // address would otherwise be refused.
        QCOMPARE(ExcelWriteCell(handle, sheet, column, 3, QString(), true, true, true), 1);
        QCOMPARE(messages.count(), 0);
        // Without a workbook there is nothing to show or read back.
        if (!open) return;
        ExcelSetVisible(handle, true);
        QCOMPARE(opened.size(), 1);
        // The script also lists cells that carry a non-General format or bold with no value.
        // Finding no cells and no widths therefore proves the empty write set no text format, no
        // weight and no fitted width.
        const QJsonObject book = readBack(opened.first());
        QVERIFY(book.value(QStringLiteral("cells")).toObject().isEmpty());
        QVERIFY(book.value(QStringLiteral("widths")).toObject().isEmpty());
    }

    // Sheet errors get kSheetCaption: beyond the workbook, zero, negative, or no workbook at all.
    // Column or row out of range gets kCellCaption. The last valid column is 16384 and the last
    // valid row 1048576, so the rows use one past each. The text always names sheet, column and
    // row in that order.
    void refusedCells_data() {
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("sheet beyond the workbook")
            << true << 2 << 1 << 1 << kSheetCaption << "Ошибка при записи: лист 2, столбец 1, строка 1";
        QTest::newRow("sheet zero") << true << 0 << 3 << 4 << kSheetCaption
                                    << "Ошибка при записи: лист 0, столбец 3, строка 4";
        QTest::newRow("negative sheet")
            << true << -1 << 3 << 4 << kSheetCaption << "Ошибка при записи: лист -1, столбец 3, строка 4";
        QTest::newRow("no workbook") << false << 1 << 1 << 1 << kSheetCaption
                                     << "Ошибка при записи: лист 1, столбец 1, строка 1";
        QTest::newRow("column zero") << true << 1 << 0 << 5 << kCellCaption
                                     << "Ошибка при записи: лист 1, столбец 0, строка 5";
        QTest::newRow("row zero") << true << 1 << 5 << 0 << kCellCaption
                                  << "Ошибка при записи: лист 1, столбец 5, строка 0";
        QTest::newRow("column past the last") << true << 1 << 16385 << 1 << kCellCaption
                                              << "Ошибка при записи: лист 1, столбец 16385, строка 1";
        QTest::newRow("row past the last") << true << 1 << 1 << 1048577 << kCellCaption
                                           << "Ошибка при записи: лист 1, столбец 1, строка 1048577";
    }
    void refusedCells() {
        QFETCH(bool, open);
        QFETCH(int, sheet);
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        testing::MessageRecorder messages;
        ExcelHandle handle;
        if (open) QCOMPARE(ExcelOpen(handle, QString()), 1);
        // Callers go on after a refused cell: every non-empty cell gets its own message.
        QCOMPARE(ExcelWriteCell(handle, sheet, column, row, QStringLiteral("раз"), false, false, false), -1);
        // The second write sets every flag and is still refused with the same message, so the
        // flags do not change the address check.
        QCOMPARE(ExcelWriteCell(handle, sheet, column, row, QStringLiteral("два"), true, true, true), -1);
        QCOMPARE(messages.count(), 2);
        for (const ui::Message& m : messages.shown) {
            QCOMPARE(m.kind, ui::MessageKind::Error);
            QCOMPARE(m.caption, caption);
            QCOMPARE(m.text, text);
        }
        if (!open) return;
        // The last row and the last column are accepted. Column 16384 is XFD, and keys() come back
        // sorted, which puts A1048576 before XFD1.
        QCOMPARE(ExcelWriteCell(handle, 1, 1, 1048576, QStringLiteral("последняя"), false, false, false), 1);
        QCOMPARE(ExcelWriteCell(handle, 1, 16384, 1, QStringLiteral("крайний"), false, false, false), 1);
        ExcelSetVisible(handle, true);
        // opened.value(0) gives an empty path if nothing was opened, so the read yields no cells
        // instead of indexing past the end.
        const QJsonObject cells = cellsOf(opened.value(0));
        QCOMPARE(cells.keys(), QStringList({QStringLiteral("A1048576"), QStringLiteral("XFD1")}));
    }

    void errorTextGivesColumnBeforeRow() {
        testing::MessageRecorder messages;
        // The writes inside take no handle, so they go to the shared handle that exportWith has
        // just opened.
        const QString saved = exportWith(excelSharedHandle(), [] {
            // A value longer than a cell holds is refused after the text format has been applied.
            QCOMPARE(ExcelWriteCell(1, 5, 2, longText(32768), true, false, false), -1);
            QCOMPARE(ExcelWriteCell(1, 6, 2, longText(32767), false, false, false), 1);
        });
        // The refused cell gives its own error. The only other message is the notice of where the
        // saved workbook went.
        QCOMPARE(messages.count(), 2); // the refused cell, then where the workbook went
        QCOMPARE(messages.shown.first().caption, kCellCaption);
        QCOMPARE(messages.shown.first().text,
                 QStringLiteral("Ошибка при записи: лист 1, столбец 5, строка 2"));
        QVERIFY(messages.last().text.startsWith(QStringLiteral("Книга сохранена в файл «")));
        QJsonObject cells = cellsOf(saved);
        QCOMPARE(cells.value("E2")["format"].toString(), QStringLiteral("@"));
        QVERIFY(cells.value("E2")["value"].isNull());
        QCOMPARE(cells.value("F2")["value"].toString(), longText(32767));

        // A second export on the same application starts a new workbook. It holds only E2, with
        // text that happens to spell its own address, and nothing is carried over from the first
        // workbook.
        exportWith(excelSharedHandle(),
                   [] { QCOMPARE(ExcelWriteCell(1, 5, 2, "E2", false, false, false), 1); });
        cells = cellsOf(opened.last());
        QCOMPARE(cells.keys(), QStringList{QStringLiteral("E2")});
        QCOMPARE(cells.value("E2")["value"].toString(), QStringLiteral("E2"));
    }

    // With no workbook open on either the shared or an owned handle, showing and hiding both
    // return 1 and do nothing. No message appears, no file is opened and nothing is saved to the
    // documents folder.
    void setVisibleBeforeOpenDoesNothing() {
        testing::MessageRecorder messages;
        ExcelHandle own;
        QCOMPARE(ExcelSetVisible(true), 1);
        QCOMPARE(ExcelSetVisible(false), 1);
        QCOMPARE(ExcelSetVisible(own, true), 1);
        QCOMPARE(messages.count(), 0);
        QVERIFY(opened.isEmpty());
        QVERIFY(QDir(home->documents()).isEmpty());
    }

    // folderExists false blocks the documents folder, and earlierExport first starts an
    // application on the shared handle. Without an earlier application both failure texts appear
    // and the handle stays empty. With one, or when a file name is asked for, only kCannotOpen
    // appears and the handle keeps the application.
    void noWorkbookCanBeMade_data() {
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<bool>("earlierExport");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("handleKept");
        QTest::newRow("nothing to start")
            << false << false << QString() << QStringList{kCannotStart, kCannotOpen} << false;
        QTest::newRow("earlier application, no folder")
            << false << true << QString() << QStringList{kCannotOpen} << true;
        QTest::newRow("existing file asked for")
            << true << false << QStringLiteral("/tmp/Книга.xlsx") << QStringList{kCannotOpen} << true;
    }
    void noWorkbookCanBeMade() {
        QFETCH(bool, folderExists);
        QFETCH(bool, earlierExport);
        QFETCH(QString, fileName);
        QFETCH(QStringList, shown);
        QFETCH(bool, handleKept);
        if (earlierExport) QCOMPARE(ExcelOpen(QString()), 1);
        if (!folderExists) home->blockFolders();
        testing::MessageRecorder messages;
        ExcelHandle handle;
        QCOMPARE(ExcelOpen(handle, fileName), -1);
        QCOMPARE(messages.texts(), shown);
        for (const ui::Message& m : messages.shown) {
            QCOMPARE(m.kind, ui::MessageKind::Error);
            QCOMPARE(m.caption, QStringLiteral("Ошибка"));
        }
        // bool(handle) tells whether the failed open still attached the handle to an application.
        QCOMPARE(bool(handle), handleKept);
        if (!earlierExport) {
            // In these cases a write on the handle is refused with the sheet caption, the same as
            // with no workbook.
            QCOMPARE(ExcelWriteCell(handle, 1, 1, 1, QStringLiteral("x"), false, false, false), -1);
            QCOMPARE(messages.last().caption, kSheetCaption);
        }
    }

    // Every cell is written unfitted, so only values, types, formats and weight are checked.
    // asText keeps the string and applies "@". Otherwise typedNumber decides: "007" becomes 7,
    // "12,5" becomes 12.5 and "-3.25e2" becomes -325, while the 19-digit code and the formula stay
    // strings.
    void savedWorkbookReadsBack() {
        struct Written {
            const char* cell;
            int column, row;
            QString value;
            bool asText, bold;
        };
        const QList<Written> written = {
            {"A1", 1, 1, QStringLiteral("Январь 2024"), true, true},
            {"A2", 1, 2, QStringLiteral("007"), true, false},
            {"B2", 2, 2, QStringLiteral("007"), false, false},
            {"C2", 3, 2, QStringLiteral("12,5"), false, true},
            {"D2", 4, 2, QStringLiteral("1234567890123456789"), false, false},
            {"E2", 5, 2, QStringLiteral("Иванов И.И. O'Neil \"бригада\" <№2> & Ко"), false, false},
            {"F2", 6, 2, QStringLiteral("первая строка\nвторая"), false, false},
            {"G2", 7, 2, QStringLiteral("5"), true, false},
            {"G2", 7, 2, QStringLiteral("6"), false, true}, // the text format stays with the cell
            {"H2", 8, 2, QStringLiteral("=1+2"), false, false},
            {"C3", 3, 3, QStringLiteral("-3.25e2"), false, false},
            {"I2", 9, 2, QStringLiteral("  отступ "), true, false},
            {"J2", 10, 2, QStringLiteral("столбец\tтабуляция"), false, false},
            {"K2", 11, 2, QStringLiteral("ключ 🔑 ½"), false, false}, // four bytes of UTF-8, and two
        };
        const QString saved = exportWith(excelSharedHandle(), [&] {
            for (const Written& w : written)
                QCOMPARE(ExcelWriteCell(1, w.column, w.row, w.value, w.asText, false, w.bold), 1);
        });
        const QJsonObject book = readBack(saved);
        // A new workbook has exactly one sheet, with the default name.
        QCOMPARE(book.value("sheets").toArray(), QJsonArray{QStringLiteral("Лист1")});
        struct Expected {
            const char* cell;
            QJsonValue value;
            const char* type;
            const char* format;
            bool bold;
        };
        const QList<Expected> expected = {
            {"A1", QStringLiteral("Январь 2024"), "s", "@", true},
            {"A2", QStringLiteral("007"), "s", "@", false},
            {"B2", 7, "n", "General", false},
            {"C2", 12.5, "n", "General", true},
            {"C3", -325, "n", "General", false},
            {"D2", QStringLiteral("1234567890123456789"), "s", "General", false},
            {"E2", QStringLiteral("Иванов И.И. O'Neil \"бригада\" <№2> & Ко"), "s", "General", false},
            {"F2", QStringLiteral("первая строка\nвторая"), "s", "General", false},
            {"G2", QStringLiteral("6"), "s", "@", true},
            {"H2", QStringLiteral("=1+2"), "s", "General", false},
            {"I2", QStringLiteral("  отступ "), "s", "@", false},
            {"J2", QStringLiteral("столбец\tтабуляция"), "s", "General", false},
            {"K2", QStringLiteral("ключ 🔑 ½"), "s", "General", false},
        };
        const QJsonObject cells = book.value("cells").toObject();
        // Fourteen writes give thirteen cells because G2 is written twice. Equal sizes also mean
        // no stray cell was written.
        QCOMPARE(cells.size(), expected.size());
        for (const Expected& e : expected) {
            const QJsonObject cell = cells.value(QLatin1String(e.cell)).toObject();
            QVERIFY2(!cell.isEmpty(), e.cell);
            QCOMPARE(cell.value("value"), e.value);
            QCOMPARE(cell.value("type").toString(), QLatin1String(e.type));
            QCOMPARE(cell.value("format").toString(), QLatin1String(e.format));
            QCOMPARE(cell.value("bold").toBool(), e.bold);
        }
    }

    // The flags after the value are asText, fit and bold. Fitting uses the widest content now in
    // the column, including unfitted cells, but not content that was overwritten. The default
    // column width is 8.43, which gives the bound for the narrow columns.
    void widthsFitWidestContent() {
        const QString longName = QStringLiteral("Константинопольский Александр Владимирович");
        const QString saved = exportWith(excelSharedHandle(), [&] {
            // A: fitted after each cell, to the widest so far.
            ExcelWriteCell(1, 1, 1, QStringLiteral("Фамилия И.О."), true, true, true);
            ExcelWriteCell(1, 1, 2, longName, true, true, false);
            ExcelWriteCell(1, 1, 3, QStringLiteral("Ли"), true, true, false);
            // B: a wide cell written without fitting still counts when the column is fitted.
            ExcelWriteCell(1, 2, 1, longName, false, false, false);
            ExcelWriteCell(1, 2, 2, QStringLiteral("1"), false, true, false);
            // C: never fitted.
            ExcelWriteCell(1, 3, 1, longName, false, false, false);
            // D: a short number makes a narrow column; a later unfitted wide cell leaves it so.
            ExcelWriteCell(1, 4, 1, QStringLiteral("7"), false, true, false);
            ExcelWriteCell(1, 4, 2, longName, false, false, false);
            // E and F: the same text, bold and not.
            ExcelWriteCell(1, 5, 1, QStringLiteral("Итого (р.)"), true, true, true);
            ExcelWriteCell(1, 6, 1, QStringLiteral("Итого (р.)"), true, true, false);
            // G: the widest cell overwritten by a narrow value.
            ExcelWriteCell(1, 7, 1, longName, false, true, false);
            ExcelWriteCell(1, 7, 1, QStringLiteral("12"), false, true, false);
        });
        const QJsonObject book = readBack(saved);
        // The 35 to 60 range is only a sanity bound for the long name, the widest value in column
        // A.
        const double a = widthOf(book, "A");
        QVERIFY2(a > 35 && a < 60, qPrintable(QString::number(a)));
        // B's widest content is the same unbolded long name as A's, so fitting B on its short cell
        // gives A's width exactly.
        QCOMPARE(widthOf(book, "B"), a);
        // C was never fitted, so it has no custom width and widthOf returns -1.
        QCOMPARE(widthOf(book, "C"), -1.0);
        // D was fitted on "7" alone; the long name written after it without fitting leaves the
        // width below the default.
        QVERIFY(widthOf(book, "D") > 0 && widthOf(book, "D") < 8.43);
        QVERIFY(widthOf(book, "E") > widthOf(book, "F"));
        QVERIFY(widthOf(book, "F") > widthOf(book, "D"));
        // G was fitted on "12" after the long name was overwritten. It comes out wider than D's
        // single digit and still below the default.
        QVERIFY(widthOf(book, "G") > widthOf(book, "D") && widthOf(book, "G") < 8.43);
    }

    void exportsShareTheApplication() {
        testing::MessageRecorder messages;
        const QString first = exportWith(excelSharedHandle(), [] {
            ExcelWriteCell(1, 1, 1, QStringLiteral("первая"), false, false, false);
        });
        // A weak reference watches the application, so the end of the test can check that
        // releasing the shared handle really ends it.
        const std::weak_ptr<excel::Application> application = excelSharedHandle();
        ExcelSetVisible(true); // shown already: nothing new to save or open
        QCOMPARE(opened.size(), 1);

        // An export owning its handle attaches to the application while it is alive.
        ExcelHandle own;
        // An owned handle opened while the shared application lives refers to the same
        // application.
        QCOMPARE(ExcelOpen(own, QString()), 1);
        QCOMPARE(own, excelSharedHandle());
        // An export that stopped before showing its workbook: the next one shows it as well.
        ExcelWriteCell(own, 1, 1, 1, QStringLiteral("прерванная"), false, false, false);
        own.reset();

        QCOMPARE(ExcelOpen(QString()), 1);
        // Hiding and then writing saves nothing, so opened still holds only the first file.
        QCOMPARE(ExcelSetVisible(false), 1);
        ExcelWriteCell(1, 1, 1, QStringLiteral("вторая"), false, false, false);
        QCOMPARE(opened.size(), 1);
        // One show saves and opens both pending workbooks, the interrupted one first, bringing
        // opened to three.
        ExcelSetVisible(true);
        QCOMPARE(opened.size(), 3);
        QCOMPARE(cellsOf(opened[0]).value("A1")["value"].toString(), QStringLiteral("первая"));
        QCOMPARE(cellsOf(opened[1]).value("A1")["value"].toString(), QStringLiteral("прерванная"));
        QCOMPARE(cellsOf(opened[2]).value("A1")["value"].toString(), QStringLiteral("вторая"));
        // Nothing but where each workbook went.
        QCOMPARE(messages.count(), 3);
        for (int at = 0; at < 3; ++at)
            QCOMPARE(messages.shown[at].text,
                     QStringLiteral("Книга сохранена в файл «%1»\nв папке %2")
                         .arg(QFileInfo(opened[at]).fileName(), QDir::toNativeSeparators(home->documents())));

        // Saved in the documents folder, the unnamed workbooks numbered rather than overwritten.
        QStringList names;
        for (const QString& path : opened) {
            QCOMPARE(QFileInfo(path).absolutePath(), QDir(home->documents()).absolutePath());
            names << QFileInfo(path).fileName();
        }
        // Unnamed workbooks get the default name, and later ones get " (2)" and " (3)" rather than
        // overwriting it.
        QCOMPARE(names, QStringList({"Книга.xlsx", "Книга (2).xlsx", "Книга (3).xlsx"}));
        names.sort();
        // documentNames is compared against the sorted list, so no extra file exists in the
        // folder.
        QCOMPARE(home->documentNames(), names);

        // Once released, the application is gone and the next export starts another.
        excelSharedHandle().reset();
        QVERIFY(application.expired());
        QCOMPARE(ExcelOpen(QString()), 1);
    }

    // A workbook named after what it holds is saved under that name in the documents folder, made where
    // there is none yet; one more of the same name is numbered rather than overwriting the first;
    // characters no file name may hold become "_".
    void namedWorkbooksAreKept_data() {
        QTest::addColumn<bool>("documents");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        const QString month = QStringLiteral("Табель по сменам — Декабрь 2026");
        QTest::newRow("documents folder") << true << month << month;
        QTest::newRow("no documents folder: made") << false << month << month;
        QTest::newRow("slashes and colons") << true << "Цены: 01/12/2026"
                                            << "Цены_ 01_12_2026";
    }
    void namedWorkbooksAreKept() {
        QFETCH(bool, documents);
        QFETCH(QString, name);
        QFETCH(QString, file);
        // init's home is destroyed before this case's home is made. documents says whether the new
        // home starts with a documents folder.
        home.reset(); // the private home of this case instead
        home = std::make_unique<testing::PrivateHome>(documents);
        const QDir folder(home->documents());
        QStringList saved;
        // Both exports name their workbook the same before writing, so the second save must take
        // the numbered name.
        for (const QString& value : {QStringLiteral("первая"), QStringLiteral("вторая")})
            saved << exportWith(excelSharedHandle(), [&] {
                ExcelNameWorkbook(name);
                ExcelWriteCell(1, 1, 1, value, false, false, false);
            });
        // The first save uses the plain name and the second adds " (2)". In the last row, ':' and
        // '/' have become '_' in both.
        QCOMPARE(saved, QStringList({folder.filePath(file + ".xlsx"), folder.filePath(file + " (2).xlsx")}));
        QCOMPARE(cellsOf(saved[0]).value("A1")["value"].toString(), QStringLiteral("первая"));
        QCOMPARE(cellsOf(saved[1]).value("A1")["value"].toString(), QStringLiteral("вторая"));
    }

    void desktopWithoutSpreadsheetApplication() {
        testing::MessageRecorder messages;
        // The opener now reports that nothing opened the file. The workbook is still saved, and
        // its path is still recorded and returned.
        desktopOpens = false;
        const QString saved = exportWith(excelSharedHandle(), [] {
            ExcelWriteCell(1, 1, 1, QStringLiteral("итог"), false, false, false);
        });
        // The no-application notice and the saved location come as one Information message. Its
        // action offers the folder instead of the file.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().kind, ui::MessageKind::Information);
        QCOMPARE(messages.last().text,
                 QStringLiteral(
                     "Не найдено приложение, которое открывает книги Microsoft Excel.\nКнига сохранена в "
                     "файл «Книга.xlsx»\nв папке %1")
                     .arg(QDir::toNativeSeparators(home->documents())));
        QCOMPARE(messages.last().action, QStringLiteral("Открыть папку"));
        QCOMPARE(cellsOf(saved).value("A1")["value"].toString(), QStringLiteral("итог"));
    }

    void saveFailureIsReported() {
        testing::MessageRecorder messages;
        QCOMPARE(ExcelOpen(QString()), 1);
        ExcelWriteCell(1, 1, 1, QStringLiteral("сохранится позже"), false, false, false);
        // The save happens at show time, so blocking folders after the write is what makes it
        // fail.
        home->blockFolders(); // no documents folder, and none can be made
        // Show still returns 1, but nothing is opened and the failure is reported as a single
        // Error message.
        QCOMPARE(ExcelSetVisible(true), 1);
        QVERIFY(opened.isEmpty());
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().kind, ui::MessageKind::Error);
        QVERIFY(
            messages.last().text.startsWith(QStringLiteral("Не удалось сохранить книгу Microsoft Excel")));

        // The workbook is kept: showing it again once a folder can be had saves it.
        home->unblockFolders();
        // The kept workbook is saved and opened on the next show, giving exactly one file that
        // holds the earlier value.
        ExcelSetVisible(true);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(cellsOf(opened[0]).value("A1")["value"].toString(), QStringLiteral("сохранится позже"));
    }
};

PIECEWORK_TEST_WITHOUT_SERVER(ExcelTest)
#include "tst_excel.moc"
