/*
 * Routes the export calls to an in-process application object. ExcelOpen reuses the application of
 * an earlier export while any handle still holds it, otherwise starts one when the documents
 * folder is usable, then adds a workbook. Writes go to the handle's active workbook and mark it
 * unsaved. Showing saves each unsaved workbook to a reserved file, opens it and announces the
 * path. The overloads without a handle share one static handle, and failures are shown to the user
 * and returned as -1.
 */
#include "workbook/Excel.h"

#include "engine/SavedFiles.h"
#include "ui/Messages.h"
#include "workbook/ExcelFile.h"
#include "workbook/ExcelWorkbook.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

// The application started last, while some handle still refers to it.
std::weak_ptr<excel::Application> running;
// Empty until setExcelOpener installs one; show then falls back to the desktop's URL handler.
ExcelOpener opener;

QString workbookFolder() {
    return report::documentsFolder();
}

bool folderUsable() {
    const QString folder = workbookFolder();
    const QFileInfo info(folder);
    return !folder.isEmpty() && info.isDir() && info.isWritable();
}

// The in-process application works in the workbook folder: without it, it cannot start.
ExcelHandle startApplication() {
    if (!folderUsable()) return {};
    auto application = std::make_shared<excel::Application>();
    running = application;
    return application;
}

bool openWithDesktop(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// A new file in the workbook folder named after the workbook, or an empty text when none can be made.
QString reserveWorkbookFile(const excel::Workbook& book) {
    const QString name = book.name.isEmpty() ? QStringLiteral("Книга") : book.name;
    return report::reserveFile(workbookFolder(), report::fileNameOf(name), QStringLiteral("xlsx"));
}

void show(excel::Workbook& book) {
    const QString path = reserveWorkbookFile(book);
    // A file that was reserved but could not be saved is removed again before the error names the
    // folder.
    if (path.isEmpty() || !excel::saveWorkbook(book, path, QDir::tempPath())) {
        if (!path.isEmpty()) QFile::remove(path);
        ui::error(QStringLiteral("Не удалось сохранить книгу Microsoft Excel в папку %1.")
                      .arg(QDir::toNativeSeparators(workbookFolder())));
        return;
    }
    // Cleared only after a successful save, so a workbook that failed stays unsaved: it is shown
    // again on the next ExcelSetVisible(true) and is not dropped by forgetSaved.
    book.unsaved = false;
    // Where it went, whether or not an application opened it.
    const bool opened = (opener ? opener : openWithDesktop)(path);
    report::announceSaved(opened ? QStringLiteral("Книга сохранена")
                                 : QStringLiteral("Не найдено приложение, которое открывает книги Microsoft "
                                                  "Excel.\nКнига сохранена"),
                          path);
}

QString writeErrorText(int sheet, int column, int row) {
    return QStringLiteral("Ошибка при записи: лист %1, столбец %2, строка %3")
        .arg(sheet)
        .arg(column)
        .arg(row);
}

} // namespace

ExcelHandle& excelSharedHandle() {
    static ExcelHandle shared;
    return shared;
}

int ExcelOpen(const QString& fileName) {
    return ExcelOpen(excelSharedHandle(), fileName);
}

int ExcelOpen(ExcelHandle& handle, const QString& fileName) {
    // An application still held by another handle is shared, so the new workbook lands in the same
    // object; only when none is alive is one started.
    if (ExcelHandle attached = running.lock())
        handle = attached;
    else if (ExcelHandle started = startApplication())
        handle = started;
    else
        ui::error(QStringLiteral("Невозможно открыть Microsoft Excel."));

    // Opening an existing workbook is not offered: the writer only makes new ones.
    if (!handle || !fileName.isEmpty() || !folderUsable()) {
        ui::error(QStringLiteral("Ошибка открытия файла Microsoft Excel."));
        return -1;
    }
    handle->addWorkbook();
    return 1;
}

int ExcelSetVisible(bool visible) {
    return ExcelSetVisible(excelSharedHandle(), visible);
}

int ExcelSetVisible(const ExcelHandle& handle, bool visible) {
    // Hiding, or having no handle, does nothing and still reports success.
    if (!handle || !visible) return 1;
    for (const auto& book : handle->workbooks())
        if (book->unsaved) show(*book);
    // Saved workbooks other than the active one are dropped; the active one stays so later writes
    // can still reach it.
    handle->forgetSaved();
    return 1;
}

int ExcelWriteCell(int sheet, int column, int row, const QString& value, bool asText, bool autofit,
                   bool bold) {
    return ExcelWriteCell(excelSharedHandle(), sheet, column, row, value, asText, autofit, bold);
}

namespace {

int writeCell(const ExcelHandle& handle, int sheet, int column, int row, const QString& value, bool asText,
              bool autofit, bool bold, bool money) {
    // Empty values return before any lookup, so they succeed even with a bad sheet, row or column
    // and leave the unsaved flag as it was.
    if (value.isEmpty()) return 1;
    auto fail = [&](const QString& caption) {
        ui::error(writeErrorText(sheet, column, row), caption);
        return -1;
    };
    excel::Workbook* book = handle ? handle->activeWorkbook() : nullptr;
    excel::Sheet* target = book ? book->sheet(sheet) : nullptr;
    if (!target) return fail(QStringLiteral("Ошибочный номер листа Microsoft Excel"));
    if (!excel::Sheet::contains(row, column)) return fail(QStringLiteral("Ошибка Microsoft Excel"));
    // Marked before the write, so a write refused for a too-long text still leaves the workbook to
    // be saved on the next show.
    book->unsaved = true;
    if (!target->write(row, column, value, asText, bold, money))
        return fail(QStringLiteral("Ошибка Microsoft Excel"));
    if (autofit) target->fitColumn(column);
    return 1;
}

} // namespace

int ExcelWriteCell(const ExcelHandle& handle, int sheet, int column, int row, const QString& value,
                   bool asText, bool autofit, bool bold) {
    return writeCell(handle, sheet, column, row, value, asText, autofit, bold, false);
}

int ExcelWriteMoney(const ExcelHandle& handle, int sheet, int column, int row, const QString& value,
                    bool autofit, bool bold) {
    return writeCell(handle, sheet, column, row, value, false, autofit, bold, true);
}

void ExcelNameWorkbook(const QString& name) {
    ExcelNameWorkbook(excelSharedHandle(), name);
}

void ExcelNameWorkbook(const ExcelHandle& handle, const QString& name) {
    if (excel::Workbook* book = handle ? handle->activeWorkbook() : nullptr) book->name = name;
}

ExcelOpener setExcelOpener(ExcelOpener replacement) {
    ExcelOpener previous = std::move(opener);
    opener = std::move(replacement);
    return previous;
}
