/*
 * Runs the import command in a fixed order: the arguments, then the file, and only then the
 * database as the foreman's profile, so a bad argument or a bad file ends the command before any
 * connection is made. readArguments and readRows each return an empty optional and write the
 * reason through their problem pointer; runImport prints that reason to err and exits 2. With the
 * connection open, the reference lists are loaded and importShiftText checks and saves the rows,
 * reporting progress through the callback that progressLines builds, while describeRow words each
 * refused row for the standard output.
 */
#include "app/ImportCommand.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Settings.h"
#include "domain/EntryReferences.h"
#include "domain/ShiftEntryStore.h"
#include "startup/Startup.h"
#include "ui/Clock.h"
#include "ui/ErrorReport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <map>
#include <optional>

namespace batch {

namespace {

// Printed only after an argument problem, below the text that names it; a file or database failure
// prints its own reason alone.
const QString kUsage = QStringLiteral(
    "Использование: piecework import [<база данных> <сервер>] --day ДД.ММ.ГГГГ --shift N [--day-off] "
    "[--wait СЕКУНДЫ] ФАЙЛ\n"
    "Без базы данных и сервера они берутся из настроек (piecework --settings).\n"
    "ФАЙЛ: строки смены, ячейки через табуляцию, UTF-8: рабочий, марка, операция, [цвет,] кол-во, брак, "
    "время.\n"
    "Записывает все строки или ни одной. Ждёт другие рабочие места 60 с или --wait секунд. Код выхода: 0 "
    "записано, 1 есть строки с ошибками (ничего не записано), 2 команду не удалось выполнить.");

// What readArguments fills in; it is returned only after every check has passed, so runImport may
// rely on a valid day, a shift from 1 to 4 and a file path.
struct ImportArguments {
    // Two entries when the command line gave three positional arguments, none when it gave one.
    QStringList databaseAndServer; // both, or neither (the settings name them)
    QString file;
    // Day, shift number and the day-off flag; --day-off only sets the flag and may stand anywhere
    // among the arguments.
    domain::ShiftOfDay shift;
    // Replaced only by a --wait value that data::waitSecondsOf accepts; a rejected value stops the
    // parse instead of falling back to this default.
    int waitSeconds = data::kBatchWaitSeconds;
};

// The arguments read, or what is wrong with them.
std::optional<ImportArguments> readArguments(const QStringList& arguments, QString* problem) {
    ImportArguments read;
    QStringList positional;
    QString day, shift;
    // A repeated option overwrites the earlier value, so with "--shift 1 --shift 2" the shift is
    // 2.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--day") || a == QLatin1String("--shift") || a == QLatin1String("--wait")) {
            if (i + 1 >= arguments.size()) {
                *problem = QStringLiteral("После %1 нужно значение").arg(a);
                return std::nullopt;
            }
            // --wait is checked here, while it is read; --day and --shift are kept as raw text and
            // checked only after the loop, so their messages can tell "missing" from "malformed".
            if (a == QLatin1String("--wait")) {
                const std::optional<int> seconds = data::waitSecondsOf(arguments[++i]);
                if (!seconds) {
                    *problem = data::waitSecondsProblem(arguments[i]);
                    return std::nullopt;
                }
                read.waitSeconds = *seconds;
                // Skips the shared assignment below, which stores only --day and --shift.
                continue;
            }
            (a == QLatin1String("--day") ? day : shift) = arguments[++i];
        } else if (a == QLatin1String("--day-off")) {
            read.shift.dayOff = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            *problem = QStringLiteral("Неизвестный параметр %1").arg(a);
            return std::nullopt;
        } else {
            positional << a;
        }
    }
    // The file is always the last positional argument: with three, the first two are the database
    // and the server; with one, both come from the settings.
    if (positional.size() != 3 && positional.size() != 1) {
        *problem =
            QStringLiteral("Нужны база данных, сервер и файл (или только файл: база и сервер из настроек)");
        return std::nullopt;
    }
    read.file = positional.takeLast();
    read.databaseAndServer = positional;
    // An empty day gives an invalid date, so a missing --day is caught by the same check as a
    // malformed one and only the message differs.
    read.shift.day = QDate::fromString(day, QStringLiteral("dd.MM.yyyy"));
    if (!read.shift.day.isValid()) {
        *problem = day.isEmpty() ? QStringLiteral("Не указан день (--day ДД.ММ.ГГГГ)")
                                 : QStringLiteral("День «%1» не дата ДД.ММ.ГГГГ").arg(day);
        return std::nullopt;
    }
    bool number = false;
    // An empty or non-numeric shift leaves number false, e.g. "--shift x" fails here before the
    // range test.
    read.shift.shift = shift.toInt(&number);
    if (!number || read.shift.shift < 1 || read.shift.shift > 4) {
        *problem = shift.isEmpty()
                       ? QStringLiteral("Не указана смена (--shift 1, 2, 3 или 4)")
                       : QStringLiteral("Смена «%1»: нужно 1, 2, 3 или 4 (4 — переработка)").arg(shift);
        return std::nullopt;
    }
    return read;
}

// The file's text, or what keeps it from being read.
std::optional<QString> readRows(const QString& path, QString* problem) {
    QFile file(path);
    // An open failure is reported with Qt's own error text for the path.
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("Файл %1 не открывается: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // The whole file is read at once; the checks below and the decoding all work on these bytes.
    const QByteArray bytes = file.readAll();
    // A workbook is a zip archive: its first bytes say so whatever the file is called.
    if (QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0 ||
        bytes.startsWith("PK\x03\x04")) {
        *problem = QStringLiteral("Файл %1 — книга Excel; команда читает только текст с разделителями "
                                  "табуляции. Сохраните лист как «Текст (с разделителями табуляции)» в "
                                  "кодировке UTF-8 и укажите этот файл.")
                       .arg(path);
        return std::nullopt;
    }
    // On invalid UTF-8 the problem is set and the empty optional is still returned as the result,
    // which is how runImport sees the failure.
    std::optional<QString> text = domain::decodeUtf8(bytes);
    if (!text)
        *problem = QStringLiteral("Файл %1 не в кодировке UTF-8. Сохраните его в UTF-8 (в Calc: «Текст (с "
                                  "разделителями табуляции)», кодировка «Юникод (UTF-8)»).")
                       .arg(path);
    return text;
}

// A line per thousand rows checked and per thousand written, on the error output, so a long import shows
// that it goes on while the standard output keeps the result alone.
domain::RowProgress progressLines(QTextStream& err) {
    // Progress is reported only at whole thousands: the count shown is done rounded down to a
    // multiple of this.
    constexpr int kRowsPerLine = 1000;
    return
        [&err, shown = std::map<domain::RowStage, int>{}](domain::RowStage stage, int done, int all) mutable {
            int& last = shown[stage];
            // For example, done = 999 prints nothing (0 <= 0); 1000 prints "1000 of all" and
            // records 1000; 1500 prints nothing (1 <= 1); 2300 prints 2000.
            if (done / kRowsPerLine <= last / kRowsPerLine) return;
            last = done;
            err << (stage == domain::RowStage::Checked ? QStringLiteral("Проверено строк: %1 из %2")
                                                       : QStringLiteral("Записано строк: %1 из %2"))
                       .arg(done / kRowsPerLine * kRowsPerLine)
                       .arg(all)
                << "\n";
            // Flushed at once so a terminal or script watching the error output sees each line
            // while the import is still running.
            err.flush();
        };
}

// Joins a row's problems into one line, e.g. "Строка 7: Марка: …; Время — …", keeping the line
// number the import recorded for the row.
QString describeRow(const domain::CheckedRow& row) {
    QStringList parts;
    for (const domain::RowProblem& p : row.problems) {
        // A number's rule names its field itself ("Время — целое число от 0 до 24 ч").
        const bool named =
            !p.field || p.message.startsWith(domain::fieldCaption(*p.field) + QStringLiteral(" —"));
        const QString part =
            named ? p.message : domain::fieldCaption(*p.field) + QStringLiteral(": ") + p.message;
        // Identical texts are kept once, so a row whose field fails the same rule twice shows it a
        // single time.
        if (!parts.contains(part)) parts << part;
    }
    return QStringLiteral("Строка %1: %2").arg(row.line).arg(parts.join(QStringLiteral("; ")));
}

} // namespace

// Every failure before the rows are checked returns ImportFailed; ImportRefused comes only from
// rows that failed their checks, and ImportSaved only when import.done() holds.
int runImport(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QString problem;
    const std::optional<ImportArguments> read = readArguments(arguments, &problem);
    if (!read) {
        err << problem << "\n" << kUsage << "\n";
        return ImportFailed;
    }
    const std::optional<QString> text = readRows(read->file, &problem);
    if (!text) {
        err << problem << "\n";
        return ImportFailed;
    }
    data::Connection connection(QStringLiteral("import"));
    // The wait limit applies to every database step that follows, including the reference lists
    // and the save.
    connection.setWaitLimits(data::batchWaits(read->waitSeconds));
    // Adding a shift's entries is the foreman's work: in site mode the command connects as his role.
    const QString trouble = startup::openForCommand(
        connection, data::SiteSettings::read(data::SettingsFiles::standard(), read->databaseAndServer),
        login::Profile::Foreman);
    if (!trouble.isEmpty()) {
        err << trouble << "\n";
        return ImportFailed;
    }
    try {
        // Loaded once and passed in, so every row is checked against the same lists.
        const domain::EntryReferences references = domain::EntryReferences::load(connection);
        const domain::ShiftImport import = domain::importShiftText(connection, references, read->shift, *text,
                                                                   ui::Clock::today(), progressLines(err));
        // A file with no rows counts as a failure to run (2), not as a refusal (1).
        if (import.rows.isEmpty()) {
            err << QStringLiteral("В файле %1 нет строк\n").arg(read->file);
            return ImportFailed;
        }
        if (!import.done()) {
            int refused = 0;
            // Only invalid rows are printed; the final count sets them against all rows, e.g. 3 of
            // 120.
            for (const domain::CheckedRow& row : import.rows) {
                if (row.valid()) continue;
                ++refused;
                out << describeRow(row) << "\n";
            }
            out << QStringLiteral("Ничего не записано: строк с ошибками %1 из %2\n")
                       .arg(refused)
                       .arg(import.rows.size());
            return ImportRefused;
        }
        out << QStringLiteral("Записано строк: %1 (%2, смена %3%4)\n")
                   .arg(import.saved)
                   .arg(read->shift.day.toString(QStringLiteral("dd.MM.yyyy")))
                   .arg(read->shift.shift)
                   .arg(read->shift.dayOff ? QStringLiteral(", выходной") : QString());
        return ImportSaved;
    } catch (const data::DbError& error) {
        const ui::Message said = ui::describe(error);
        err << said.text << "\n";
        if (!said.detail.isEmpty()) err << said.detail << "\n";
        err << QStringLiteral("Ничего не записано\n");
        return ImportFailed;
    }
}

int importMain(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    // Leaves only what follows the command name, which is the form runImport expects.
    arguments.remove(0, 2); // the program and "import"
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int code = runImport(arguments, out, err);
    // The streams buffer, so both are flushed before the exit code is returned.
    out.flush();
    err.flush();
    return code;
}

} // namespace batch
