// The in-process spreadsheet application behind the workbook writer: workbooks of sheets of cells,
// held in memory until they are saved.
#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace excel {

// The limits of a sheet, as in the spreadsheet application.
constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;
constexpr int kMaxTextLength = 32767;
// A new workbook has the sheet count of current spreadsheet applications.
constexpr int kNewWorkbookSheets = 1;

// A cell as the sheet keeps it: small, for a sheet holds hundreds of thousands of them. Its text,
// when it has one, is kept by the sheet (Sheet::text).
struct Cell {
    double number = 0;      // the value when it is a number
    std::uint32_t text = 0; // the sheet's text slot, from 1; 0 for none
    std::uint16_t column = 0;
    bool isNumber : 1 = false;
    bool textFormat : 1 = false; // number format "@": whatever is put into the cell stays text
    bool bold : 1 = false;
    bool money : 1 = false; // number format "#,##0.00": two decimals, digit groups
};
static_assert(kMaxColumn <= 0xFFFF && sizeof(Cell) <= 16, "a cell stays small");

class Sheet {
public:
    using Row = std::vector<Cell>; // the row's cells in column order

    static bool contains(int row, int column);

    // Puts a value into a cell the way the application takes typed input: a text that reads as a
    // number becomes a number unless the cell is formatted as text. The text format is applied
    // first and stays even when the value is refused (too long for a cell: false).
    bool write(int row, int column, const QString& value, bool textFormat, bool bold, bool money = false);
    // Fits the column's width to the widest content it holds now.
    void fitColumn(int column);

    const std::map<int, Row>& rows() const { return rows_; }
    // The cell's value when it is text (empty for a number).
    const QString& text(const Cell& cell) const;
    // The width in pixels each column was fitted to, by column (column 1 first); 0 for a column never
    // fitted.
    const std::vector<int>& fittedPixels() const { return fitted_; }

private:
    struct Widest {
        int pixels = 0;
        bool stale = false; // the widest cell was overwritten by a narrower value
    };

    Cell& cell(int row, int column);
    Row& rowAt(int row);
    void setText(Cell& cell, const QString& value);
    int cellPixels(const Cell& cell) const;
    Widest& widestAt(int column);
    int widestPixels(int column);

    std::map<int, Row> rows_;
    std::vector<QString> texts_; // the cells' texts, by slot (slot 1 first)
    std::vector<Widest> widest_; // by column, column 1 first
    std::vector<int> fitted_;
};

class Workbook {
public:
    Workbook();
    // The sheet with the 1-based number, or null when the workbook has no such sheet.
    Sheet* sheet(int number);
    const std::vector<Sheet>& sheets() const { return sheets_; }

    bool unsaved = true; // new, or written since it was last saved
    QString name;        // what it holds: its file's name once saved

private:
    std::vector<Sheet> sheets_;
};

class Application {
public:
    Workbook& addWorkbook();
    // The workbook added last, or null before the first one.
    Workbook* activeWorkbook();
    const std::vector<std::unique_ptr<Workbook>>& workbooks() const { return workbooks_; }
    // Forgets the saved workbooks that can no longer be written (all but the active one), so that
    // the application holds at most one saved workbook.
    void forgetSaved();

private:
    void forgetSavedExcept(const Workbook* kept);

    std::vector<std::unique_ptr<Workbook>> workbooks_;
};

} // namespace excel
