#include "domain/ShiftRowText.h"

#include <QStringDecoder>

namespace domain {

namespace {

constexpr QChar kTab = u'\t';
constexpr QChar kQuote = u'"';

bool endsCell(QChar c) {
    return c == kTab || c == u'\r' || c == u'\n';
}

// Reads the text position by position, counting lines.
class Cursor {
public:
    explicit Cursor(const QString& text)
        : text_(text) {}
    bool atEnd() const { return at_ >= text_.size(); }
    QChar peek(qsizetype ahead = 0) const {
        return at_ + ahead < text_.size() ? text_[at_ + ahead] : QChar();
    }
    int line() const { return line_; }

    // A quoted cell from here: the text between the quotes, doubled quotes read as one; none when the
    // closing quote is missing or followed by more than a tab or a line end (the cell is then read as
    // it stands).
    std::optional<QString> quotedCell() {
        qsizetype at = at_ + 1;
        int line = line_;
        QString cell;
        while (at < text_.size()) {
            const QChar c = text_[at];
            if (c == kQuote) {
                if (at + 1 < text_.size() && text_[at + 1] == kQuote) {
                    cell += kQuote;
                    at += 2;
                    continue;
                }
                if (at + 1 < text_.size() && !endsCell(text_[at + 1])) return std::nullopt;
                at_ = at + 1;
                line_ = line;
                return cell;
            }
            if (c == u'\n' || (c == u'\r' && (at + 1 >= text_.size() || text_[at + 1] != u'\n'))) ++line;
            cell += c;
            ++at;
        }
        return std::nullopt;
    }

    // A cell as it stands, up to the next tab or line end.
    QString plainCell() {
        const qsizetype from = at_;
        while (!atEnd() && !endsCell(text_[at_]))
            ++at_;
        return text_.mid(from, at_ - from);
    }

    // Past a tab: true. Past a line end ("\r\n", "\n" or "\r") or at the end: false.
    bool nextCellOnLine() {
        if (atEnd()) return false;
        const QChar c = text_[at_++];
        if (c == kTab) return true;
        if (c == u'\r' && peek() == u'\n') ++at_;
        ++line_;
        return false;
    }

private:
    const QString& text_;
    qsizetype at_ = 0;
    int line_ = 1;
};

bool blank(const QStringList& cells) {
    for (const QString& cell : cells)
        if (!cell.trimmed().isEmpty()) return false;
    return true;
}

// A header cell of a number column: a word (a letter and no digit).
bool isCaption(const QString& cell) {
    bool letter = false;
    for (QChar c : cell) {
        if (c.isDigit()) return false;
        letter = letter || c.isLetter();
    }
    return letter;
}

// The quantity, rejects and hours cells (the last three) are words.
bool isHeader(const QStringList& cells) {
    if (cells.size() < 6) return false;
    for (qsizetype i = cells.size() - 3; i < cells.size(); ++i)
        if (!isCaption(cells[i])) return false;
    return true;
}

// Empty cells after the seventh are a selection wider than the rows: they are dropped.
QStringList withoutEmptyTail(QStringList cells) {
    while (cells.size() > kEntryFields && cells.last().trimmed().isEmpty())
        cells.removeLast();
    return cells;
}

ShiftRowCells entryCells(const TextRow& row) {
    ShiftRowCells out;
    out.line = row.line;
    const QStringList cells = withoutEmptyTail(row.cells);
    if (cells.size() != 6 && cells.size() != 7) {
        out.layoutProblem = QStringLiteral("В строке %1 ячеек, а нужно 6 или 7: рабочий, марка, операция, "
                                           "[цвет,] кол-во, брак, время")
                                .arg(cells.size());
        return out;
    }
    const bool colour = cells.size() == 7;
    qsizetype at = 0;
    for (int field = 0; field < kEntryFields; ++field) {
        if (EntryField(field) == EntryField::Colour && !colour) continue;
        out.cells.texts[size_t(field)] = cells[at++].trimmed();
    }
    return out;
}

} // namespace

QList<TextRow> splitTabSeparated(const QString& text) {
    QString body = text;
    if (body.startsWith(QChar(0xFEFF))) body.remove(0, 1);
    QList<TextRow> rows;
    Cursor cursor(body);
    while (!cursor.atEnd()) {
        TextRow row{cursor.line(), {}};
        bool more = true;
        while (more) {
            std::optional<QString> cell;
            if (cursor.peek() == kQuote) cell = cursor.quotedCell();
            row.cells << (cell ? *cell : cursor.plainCell());
            more = cursor.nextCellOnLine();
        }
        if (!blank(row.cells)) rows << row;
    }
    return rows;
}

std::optional<QString> decodeUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

QList<ShiftRowCells> readShiftRows(const QString& text, bool* headerSkipped) {
    return readShiftRows(splitTabSeparated(text), headerSkipped);
}

QList<ShiftRowCells> readShiftRows(QList<TextRow> rows, bool* headerSkipped) {
    const bool header = !rows.isEmpty() && isHeader(withoutEmptyTail(rows.first().cells));
    if (header) rows.removeFirst();
    if (headerSkipped) *headerSkipped = header;
    QList<ShiftRowCells> out;
    out.reserve(rows.size());
    for (const TextRow& row : rows)
        out << entryCells(row);
    return out;
}

} // namespace domain
