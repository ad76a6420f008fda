#include "workbook/ExcelWorkbook.h"

#include "workbook/ExcelValue.h"

#include "data/DatasetModel.h"

#include <algorithm>
#include <bit>

namespace excel {
namespace {

// The first cell of a row at or after the column.
template <typename Cells> auto columnAt(Cells& cells, int column) {
    return std::lower_bound(cells.begin(), cells.end(), column,
                            [](const Cell& cell, int c) { return cell.column < c; });
}

// Grows a by-column vector to hold the column, and gives its entry.
template <typename T> T& columnEntry(std::vector<T>& entries, int column) {
    if (int(entries.size()) < column) entries.resize(std::size_t(column));
    return entries[std::size_t(column - 1)];
}

Cell newCell(int column) {
    Cell cell;
    cell.column = std::uint16_t(column);
    return cell;
}

} // namespace

bool Sheet::contains(int row, int column) {
    return row >= 1 && row <= kMaxRow && column >= 1 && column <= kMaxColumn;
}

bool Sheet::write(int row, int column, const QString& value, bool textFormat, bool bold, bool money) {
    Cell& target = cell(row, column);
    if (textFormat) target.textFormat = true;
    if (money) target.money = true;
    if (value.size() > kMaxTextLength) return false;

    const int before = target.isNumber || target.text ? cellPixels(target) : 0; // a new cell shows nothing
    const std::optional<double> number = target.textFormat ? std::nullopt : typedNumber(value);
    target.isNumber = number.has_value();
    target.number = number.value_or(0);
    setText(target, number ? QString() : value);
    target.bold = bold;

    Widest& widest = widestAt(column);
    const int after = cellPixels(target);
    if (after >= widest.pixels)
        widest.pixels = after;
    else if (before == widest.pixels)
        widest.stale = true;
    return true;
}

void Sheet::fitColumn(int column) {
    columnEntry(fitted_, column) = fittedColumnPixels(widestPixels(column));
}

Sheet::Row& Sheet::rowAt(int row) {
    // Rows are mostly written in order: the last row, or a new one after it, is found without a search.
    if (rows_.empty() || rows_.rbegin()->first < row) {
        // The rows of a sheet are mostly alike: room at once for the cells of the row before, as much
        // as growing cell by cell would end with.
        const std::size_t before = rows_.empty() ? 0 : rows_.rbegin()->second.size();
        Row& added = rows_.emplace_hint(rows_.end(), row, Row())->second;
        added.reserve(std::bit_ceil(before));
        return added;
    }
    if (rows_.rbegin()->first == row) return rows_.rbegin()->second;
    return rows_[row];
}

const QString& Sheet::text(const Cell& cell) const {
    static const QString none;
    return cell.text ? texts_[cell.text - 1] : none;
}

void Sheet::setText(Cell& cell, const QString& value) {
    if (cell.text) {
        texts_[cell.text - 1] = value; // a text overwritten, or emptied for a number
    } else if (!value.isEmpty()) {
        texts_.push_back(value);
        cell.text = std::uint32_t(texts_.size());
    }
}

int Sheet::cellPixels(const Cell& cell) const {
    if (!cell.isNumber) return textPixels(text(cell), cell.bold);
    if (cell.money) return textPixels(data::money(cell.number), cell.bold);
    return generalPixels(cell.number, cell.bold);
}

Sheet::Widest& Sheet::widestAt(int column) {
    return columnEntry(widest_, column);
}

Cell& Sheet::cell(int row, int column) {
    Row& cells = rowAt(row);
    if (cells.empty() || cells.back().column < column) return cells.emplace_back(newCell(column));
    auto at = columnAt(cells, column);
    if (at != cells.end() && at->column == column) return *at;
    return *cells.insert(at, newCell(column));
}

int Sheet::widestPixels(int column) {
    Widest& widest = widestAt(column);
    if (widest.stale) {
        widest = {};
        for (const auto& [row, cells] : rows_) {
            auto at = columnAt(cells, column);
            if (at != cells.end() && at->column == column)
                widest.pixels = std::max(widest.pixels, cellPixels(*at));
        }
    }
    return widest.pixels;
}

Workbook::Workbook()
    : sheets_(kNewWorkbookSheets) {}

Sheet* Workbook::sheet(int number) {
    if (number < 1 || number > int(sheets_.size())) return nullptr;
    return &sheets_[number - 1];
}

Workbook& Application::addWorkbook() {
    forgetSavedExcept(nullptr); // once another workbook is active they cannot be written
    return *workbooks_.emplace_back(std::make_unique<Workbook>());
}

Workbook* Application::activeWorkbook() {
    return workbooks_.empty() ? nullptr : workbooks_.back().get();
}

void Application::forgetSaved() {
    forgetSavedExcept(activeWorkbook());
}

void Application::forgetSavedExcept(const Workbook* kept) {
    std::erase_if(workbooks_, [kept](const std::unique_ptr<Workbook>& book) {
        return !book->unsaved && book.get() != kept;
    });
}

} // namespace excel
