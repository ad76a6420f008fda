// The spreadsheet writer every export goes through: a new workbook, cells written one by one, and
// the finished workbook shown in the desktop's spreadsheet application.
#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace excel {
class Application;
}

// A reference to the spreadsheet application, empty until ExcelOpen stores one. The exports share
// one handle (the overloads without a handle); an export may own a handle of its own instead.
using ExcelHandle = std::shared_ptr<excel::Application>;

// Reaches the application (the one of an earlier export while it is still alive, otherwise a new
// one) and adds a new workbook to it; an empty file name asks for a new workbook. 1 or -1.
int ExcelOpen(const QString& fileName);
int ExcelOpen(ExcelHandle& handle, const QString& fileName);

// Showing saves every workbook written since it was last shown into the user's documents folder
// (made when it is missing) under its name, " (2)", " (3)", ... added rather than overwriting an
// earlier file, opens it in the desktop's spreadsheet application and says where it went (the file
// and its folder, which the user may open); hiding keeps the workbook unsaved. Does nothing before
// any ExcelOpen. Always 1.
int ExcelSetVisible(bool visible);
int ExcelSetVisible(const ExcelHandle& handle, bool visible);

// Writes one cell of the active workbook (sheet, column and row counted from 1; the column before
// the row). A value the application reads as a number becomes a number unless asText formats the
// cell as text ("@"); autofit fits the column to its widest content; bold sets the font weight.
// An empty value writes nothing. 1, or -1 after the failure has been shown to the user.
int ExcelWriteCell(int sheet, int column, int row, const QString& value, bool asText, bool autofit,
                   bool bold);
int ExcelWriteCell(const ExcelHandle& handle, int sheet, int column, int row, const QString& value,
                   bool asText, bool autofit, bool bold);

// Writes a sum of money as ExcelWriteCell writes a value, into a cell formatted as money: two decimals
// with digit groups ("#,##0.00"). The number itself is written as it is given.
int ExcelWriteMoney(const ExcelHandle& handle, int sheet, int column, int row, const QString& value,
                    bool autofit, bool bold);

// Names the active workbook after what it holds ("Табель по сменам — Декабрь 2026"): the name of
// its file once it is shown. A workbook without a name is saved as "Книга".
void ExcelNameWorkbook(const QString& name);
void ExcelNameWorkbook(const ExcelHandle& handle, const QString& name);

// The handle shared by the exports that do not own one.
ExcelHandle& excelSharedHandle();

// Opens a saved workbook in the desktop's spreadsheet application; false when nothing can open it.
// Tests replace the opener (an empty function restores the desktop's); returns the previous one.
using ExcelOpener = std::function<bool(const QString& path)>;
ExcelOpener setExcelOpener(ExcelOpener opener);
