// The rows of a shift as text: tab-separated lines as spreadsheet applications put them on the
// clipboard (and as a shop-floor terminal writes them into a file), split into the cells of journal
// entries.
//
// A row holds worker, product mark, operation, [colour,] quantity, rejects, hours: six cells, or seven
// with the colour. Lines may end in "\r\n", "\n" or "\r"; a cell that starts with a double quote is a
// quoted cell as Calc and Excel write one holding a tab, a line break or a quote (quotes inside it
// doubled), and may span lines. A first row whose quantity, rejects and hours cells hold words rather
// than numbers is a header and is skipped. Blank lines are skipped; every row keeps the number of the
// line it starts on, so a message can name it.
#pragma once

#include "domain/EntryRules.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace domain {

// One row of the text: the line it starts on (1-based) and its cells as they stand.
struct TextRow {
    int line = 0;
    QStringList cells;
};

// Splits tab-separated text into rows of cells. A byte order mark is dropped; blank rows are left out.
QList<TextRow> splitTabSeparated(const QString& text);

// The text of a file that must be UTF-8 (a byte order mark allowed); none when its bytes are not.
std::optional<QString> decodeUtf8(const QByteArray& bytes);

// One row of a shift as read from the text: its line, its cells, and what is wrong with its layout
// (empty when it has six or seven cells).
struct ShiftRowCells {
    int line = 0;
    EntryCells cells;
    QString layoutProblem;
};

// Rows of cells (from the text, or from another source of cells such as a workbook's sheet) as entry
// cells; headerSkipped tells whether a header row was recognised.
QList<ShiftRowCells> readShiftRows(QList<TextRow> rows, bool* headerSkipped = nullptr);
// The same for tab-separated text.
QList<ShiftRowCells> readShiftRows(const QString& text, bool* headerSkipped = nullptr);

} // namespace domain
