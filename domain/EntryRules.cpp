/*
 * Implements the shared entry rules: a caption and a number range for each cell, the operation
 * text, the day-off and shift multipliers of the price, and the completeness and rejects checks.
 */
#include "domain/EntryRules.h"

#include "domain/DirectoryStore.h"

namespace domain {

const QString& fieldCaption(EntryField field) {
    // The captions are indexed by the enum's value, so their order must follow EntryField's
    // declaration.
    static const QString captions[kEntryFields] = {
        QStringLiteral("ФИО"),    QStringLiteral("Марка"), QStringLiteral("Операция"), QStringLiteral("Цвет"),
        QStringLiteral("Кол-во"), QStringLiteral("Брак"),  QStringLiteral("Время"),
    };
    return captions[int(field)];
}

const data::NumberRange* entryRange(EntryField field) {
    switch (field) {
    case EntryField::Quantity:
        return &data::fields::kQuantity;
    case EntryField::Rejects:
        return &data::fields::kRejects;
    case EntryField::Colour:
        return &data::fields::kColour;
    case EntryField::Hours:
        return &data::fields::kEntryHours;
    default:
        return nullptr;
    }
}

QString operationText(const QString& mark, const QString& kind, int output) {
    return mark + QStringLiteral("; ") + kind + QStringLiteral("; ") + DirectoryStore::outputName(output);
}

// The multipliers combine. For example, base 100 on a day off in shift 4 gives 100 × 2 × 1.5 =
// 300. Any shift other than 3 or 4 leaves the price unchanged.
double unitPrice(double base, bool dayOff, int shift) {
    double price = base;
    if (dayOff) price *= 2;
    if (shift == 3)
        price *= 1.2;
    else if (shift == 4)
        price *= 1.5;
    return price;
}

bool isPaintingOperation(const QString& text) {
    return text.toUpper().contains(QStringLiteral("КРАСКА"));
}

QList<EntryField> incompleteFields(const EntryCells& cells, bool painting) {
    QList<EntryField> empty;
    // This is the order of the checks and of the result. It differs from the enum's order: colour
    // comes after rejects here.
    for (EntryField field :
         {EntryField::Worker, EntryField::Product, EntryField::Operation, EntryField::Quantity,
          EntryField::Rejects, EntryField::Colour, EntryField::Hours}) {
        if (field == EntryField::Colour && !painting) continue;
        if (cells[field].isEmpty()) empty << field;
    }
    return empty;
}

std::optional<QString> rejectsProblem(qint64 quantity, qint64 rejects) {
    // Equal counts pass: 5 rejects out of 5 is no problem.
    if (rejects <= quantity) return std::nullopt;
    return QStringLiteral("Брак (%1) больше количества (%2)").arg(rejects).arg(quantity);
}

} // namespace domain
