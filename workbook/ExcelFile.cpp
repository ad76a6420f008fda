/*
 * Turns an in-memory workbook into an .xlsx file through libxlsxwriter in constant-memory mode,
 * one worksheet per sheet named Лист1, Лист2 and so on. Fitted column widths are set first, then
 * cells in the order sheet.rows() gives them. Eight cell formats, every combination of text, bold
 * and money, are built once per file. One UTF-8 buffer is reused for every string. Any failed call
 * makes the result false, and a created workbook is always closed.
 */
#include "workbook/ExcelFile.h"

#include "workbook/ExcelWorkbook.h"

#include <QFile>
#include <string>
#include <xlsxwriter.h>

namespace excel {
namespace {

// The cell formats a workbook uses: text format "@", bold, and money (two decimals with digit groups),
// each on or off; text wins over money.
class Formats {
public:
    explicit Formats(lxw_workbook* book) {
        // Index 0, with no flag set, stays null, which the writer takes as its default format.
        // Each other index is the sum of its flags: a bold money cell is 2 + 4 = 6, and 5 is text
        // plus money, where "@" wins.
        for (int i = 1; i < kCount; ++i) {
            formats_[i] = workbook_add_format(book);
            if (i & kText)
                format_set_num_format(formats_[i], "@");
            else if (i & kMoney)
                format_set_num_format(formats_[i], "#,##0.00");
            if (i & kBold) format_set_bold(formats_[i]);
        }
    }
    lxw_format* of(const Cell& cell) const {
        return formats_[(cell.textFormat ? kText : 0) | (cell.bold ? kBold : 0) | (cell.money ? kMoney : 0)];
    }

private:
    static constexpr int kText = 1, kBold = 2, kMoney = 4, kCount = 8;
    lxw_format* formats_[kCount] = {};
};

// Texts in UTF-8 for the writer, spelt into one buffer reused from cell to cell.
class Utf8 {
public:
    const char* of(const QString& text) {
        buffer_.clear();
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char32_t c = text[i].unicode();
            // Encodes UTF-16 code units by hand: 1 byte below 0x80, 2 below 0x800, 4 for a
            // surrogate pair, 3 otherwise. For example, 'Л' (0x41B) becomes 0xD0 0x9B.
            if (c < 0x80) {
                buffer_ += char(c);
            } else if (c < 0x800) {
                buffer_ += char(0xC0 | c >> 6);
                buffer_ += char(0x80 | (c & 0x3F));
            } else if (QChar::isSurrogate(c)) {
                const bool paired =
                    QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
                if (!paired) return whole(text); // Qt decides what a lone half of a pair becomes
                const char32_t code = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
                buffer_ += char(0xF0 | code >> 18);
                buffer_ += char(0x80 | (code >> 12 & 0x3F));
                buffer_ += char(0x80 | (code >> 6 & 0x3F));
                buffer_ += char(0x80 | (code & 0x3F));
            } else {
                buffer_ += char(0xE0 | c >> 12);
                buffer_ += char(0x80 | (c >> 6 & 0x3F));
                buffer_ += char(0x80 | (c & 0x3F));
            }
        }
        return buffer_.c_str();
    }

private:
    // Re-encodes the whole text with Qt, discarding the bytes already built.
    const char* whole(const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        buffer_.assign(utf8.constData(), std::size_t(utf8.size()));
        return buffer_.c_str();
    }

    std::string buffer_;
};

bool writeCell(lxw_worksheet* target, int row, const Cell& cell, const Sheet& sheet, lxw_format* format,
               Utf8& utf8) {
    // Sheet rows and columns count from 1 and the writer's from 0, so row 1, column 3 becomes (0,
    // 2).
    const lxw_row_t r = lxw_row_t(row - 1);
    const lxw_col_t c = lxw_col_t(cell.column - 1);
    if (cell.isNumber) return worksheet_write_number(target, r, c, cell.number, format) == LXW_NO_ERROR;
    const QString& text = sheet.text(cell);
    // A cell without text still carries its format, so it is written as a formatted blank.
    if (text.isEmpty()) return worksheet_write_blank(target, r, c, format) == LXW_NO_ERROR;
    return worksheet_write_string(target, r, c, utf8.of(text), format) == LXW_NO_ERROR;
}

bool writeSheet(lxw_worksheet* target, const Sheet& sheet, const Formats& formats) {
    bool ok = true;
    const std::vector<int>& fitted = sheet.fittedPixels();
    // Column 0 here is the sheet's column 1. An entry of 0 marks a column never fitted, which
    // keeps the default width.
    for (lxw_col_t column = 0; column < fitted.size(); ++column)
        if (fitted[column] > 0)
            ok = ok && worksheet_set_column_pixels(target, column, column, uint32_t(fitted[column]),
                                                   nullptr) == LXW_NO_ERROR;
    Utf8 utf8;
    for (const auto& [row, cells] : sheet.rows())
        for (const Cell& cell : cells)
            ok = ok && writeCell(target, row, cell, sheet, formats.of(cell), utf8);
    return ok;
}

} // namespace

bool saveWorkbook(const Workbook& book, const QString& path, const QString& tempFolder) {
    const QByteArray file = QFile::encodeName(path);
    QByteArray scratch = QFile::encodeName(tempFolder);
    lxw_workbook_options options = {};
    options.tmpdir = scratch.data();
    options.constant_memory = LXW_TRUE;
    lxw_workbook* target = workbook_new_opt(file.constData(), &options);
    if (!target) return false;

    const Formats formats(target);
    bool ok = true;
    int number = 0;
    for (const Sheet& sheet : book.sheets()) {
        const QByteArray name = QStringLiteral("Лист%1").arg(++number).toUtf8();
        lxw_worksheet* worksheet = workbook_add_worksheet(target, name.constData());
        // After a failure, later sheets are still added so that names and order stay the same, but
        // they are left empty.
        ok = ok && worksheet && writeSheet(worksheet, sheet, formats);
    }
    // Closing comes first in the && so it runs even when a sheet failed; the file counts as
    // written only if both succeeded.
    return workbook_close(target) == LXW_NO_ERROR && ok; // closing also frees the workbook
}

} // namespace excel
