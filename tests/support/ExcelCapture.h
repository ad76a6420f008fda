// Saved files in tests. PrivateHome points HOME at a private folder and puts QStandardPaths in test
// mode (so that no user-dirs.dirs of the desktop is read): the documents folder is then
// $HOME/Documents. ExcelCapture saves workbooks there and records the saved files the desktop was
// asked to open instead of starting a spreadsheet application; where the test records no messages
// itself, it records the notice of where each workbook went. Both restore everything when destroyed.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace testing {

class PrivateHome {
public:
    // With or without the documents folder (without it, the program makes it when it saves a file).
    explicit PrivateHome(bool withDocuments = true);
    ~PrivateHome();
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    QString home() const { return home_.path(); }
    QString documents() const; // $HOME/Documents
    // The names of the files in the documents folder, sorted.
    QStringList documentNames() const;
    // No folder can be used or made for saved files: the home folder becomes a plain file. Undone by
    // unblockFolders (an empty home folder again).
    void blockFolders() const;
    void unblockFolders() const;

private:
    QTemporaryDir home_;
    QByteArray previousHome_;
    bool previousTestMode_;
};

class ExcelCapture {
public:
    explicit ExcelCapture(bool withDocuments = true);
    ~ExcelCapture();
    ExcelCapture(const ExcelCapture&) = delete;
    ExcelCapture& operator=(const ExcelCapture&) = delete;

    QString folder() const { return home.documents(); }
    PrivateHome home;
    QStringList opened; // saved workbooks handed to the desktop, in order

private:
    std::unique_ptr<class MessageRecorder> notices_; // when the test records no messages itself
};

// The first sheet of a saved workbook, row by row, as JSON values (read back with openpyxl).
QJsonArray sheetRows(const QString& path);

// Every cell of the first sheet that holds a value: its row and column (from 1), value and number
// format ("General", "@", "#,##0.00", ...).
struct SheetCell {
    int row = 0;
    int column = 0;
    QJsonValue value;
    QString format;
};
QList<SheetCell> sheetCells(const QString& path);

} // namespace testing
