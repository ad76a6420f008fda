// What one journal entry must satisfy and how it is priced: the rules the entry editor and the rows of a
// shift entered at once (domain/ShiftEntryStore.h) share, so both check and price an entry alike.
#pragma once

#include "data/FieldRanges.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace domain {

// The cells of a journal entry, in the order of the fast entry grid.
enum class EntryField { Worker, Product, Operation, Colour, Quantity, Rejects, Hours };
inline constexpr int kEntryFields = 7;

// The texts of one entry's cells, trimmed.
struct EntryCells {
    std::array<QString, kEntryFields> texts;
    const QString& operator[](EntryField field) const { return texts[size_t(field)]; }
    QString& operator[](EntryField field) { return texts[size_t(field)]; }
};

// The cell's caption as the grid's header and the messages name it: "ФИО", "Марка", "Операция", "Цвет",
// "Кол-во", "Брак", "Время".
const QString& fieldCaption(EntryField field);

// The range of a number cell (quantity, rejects, colour, hours; data/FieldRanges.h), the one the
// editor's boxes, the fast entry grid and the import hold to; none for the other cells.
const data::NumberRange* entryRange(EntryField field);

// The entry editor's messages.
inline const QString kIncompleteEntry = QStringLiteral("Все поля должны быть заполнены!");
inline const QString kDuplicateEntry = QStringLiteral("Позиция с такими параметрами уже заведена!");

// The editor's operation text (the kind of output named by DirectoryStore::outputName): "А-11; Покраска;
// Заготовки".
QString operationText(const QString& mark, const QString& kind, int output);

// The unit price of an operation: its base price (the lowest norm price), times 2 on a day off, times
// 1.2 in shift 3 or 1.5 in shift 4.
double unitPrice(double base, bool dayOff, int shift);
// A painting operation: "КРАСКА" in its text in any letter case.
bool isPaintingOperation(const QString& text);

// The empty cells that make an entry incomplete, in the order they are checked: worker, product,
// operation, quantity, rejects, the colour (of a painting operation only), hours.
QList<EntryField> incompleteFields(const EntryCells& cells, bool painting);
// Rejects greater than the quantity: "Брак (6) больше количества (5)"; none when they are not.
std::optional<QString> rejectsProblem(qint64 quantity, qint64 rejects);

} // namespace domain
