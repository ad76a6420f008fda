/*
 * Isolates saved files in tests. PrivateHome swaps HOME for a temporary folder and turns on
 * QStandardPaths test mode, then restores both when destroyed. ExcelCapture builds on it: it
 * routes workbook opening to a recorder that only collects paths, and resets the shared Excel
 * handle on entry and exit. It records messages only when no MessageRecorder is already current.
 * sheetCells and sheetRows read saved workbooks back through python3 and openpyxl and return empty
 * results when the script fails or runs past a minute.
 */
#include "tests/support/ExcelCapture.h"

#include "tests/support/Support.h"
#include "workbook/Excel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

namespace testing {

// The previous HOME and test mode are taken before anything changes, so the destructor can put
// them back.
PrivateHome::PrivateHome(bool withDocuments)
    : previousHome_(qgetenv("HOME"))
    , previousTestMode_(QStandardPaths::isTestModeEnabled()) {
    qputenv("HOME", QFile::encodeName(home_.path()));
    QStandardPaths::setTestModeEnabled(true);
    if (withDocuments) QDir(home_.path()).mkdir(QStringLiteral("Documents"));
}

PrivateHome::~PrivateHome() {
    // After blockFolders the home path is a plain file, which the QTemporaryDir member could not
    // remove when it is destroyed after this body. Making it a folder again first lets it go.
    if (QFileInfo(home_.path()).isFile()) unblockFolders(); // so that the temporary folder goes
    QStandardPaths::setTestModeEnabled(previousTestMode_);
    qputenv("HOME", previousHome_);
}

QString PrivateHome::documents() const {
    return QDir(home_.path()).filePath(QStringLiteral("Documents"));
}

// The folder is removed and an empty file is created at its path, so nothing can be made under
// HOME. If the file cannot be created, the test run stops.
void PrivateHome::blockFolders() const {
    QDir(home_.path()).removeRecursively();
    QFile file(home_.path());
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot put a file at %s", qPrintable(home_.path()));
}

void PrivateHome::unblockFolders() const {
    QFile::remove(home_.path());
    QDir().mkpath(home_.path());
}

QStringList PrivateHome::documentNames() const {
    return QDir(documents()).entryList(QDir::Files, QDir::Name);
}

ExcelCapture::ExcelCapture(bool withDocuments)
    : home(withDocuments) {
    // Only when the current message sink is not already a MessageRecorder, so a test's own
    // recorder keeps receiving the save notices.
    if (!dynamic_cast<MessageRecorder*>(&ui::Messages::current()))
        notices_ = std::make_unique<MessageRecorder>();
    // The opener reports success without launching anything, so the program goes on as if the
    // desktop had opened the file.
    setExcelOpener([this](const QString& path) {
        opened << path;
        return true;
    });
    // Reset before the test and again in the destructor, so no handle is carried from one test
    // into the next.
    excelSharedHandle().reset();
}

ExcelCapture::~ExcelCapture() {
    excelSharedHandle().reset();
    setExcelOpener({});
}

QList<SheetCell> sheetCells(const QString& path) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json, sys, openpyxl\n"
                                 "sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                 "print(json.dumps([[c.row, c.column, c.value, c.number_format] for r in "
                                 "sheet.iter_rows() for c in r if c.value is not None]))"),
                  path});
    QList<SheetCell> cells;
    // A timeout of 60 s or a non-zero exit gives an empty list, the same as a sheet with no
    // values.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) return cells;
    for (const QJsonValue& c : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        const QJsonArray a = c.toArray();
        // Each array from the script is row, column, value and number format, in that order.
        cells.push_back({a.at(0).toInt(), a.at(1).toInt(), a.at(2), a.at(3).toString()});
    }
    return cells;
}

QJsonArray sheetRows(const QString& path) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json, sys, openpyxl\n"
                                 "sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                 "print(json.dumps([list(r) for r in sheet.iter_rows(values_only=True)]))"),
                  path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) return {};
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

} // namespace testing
