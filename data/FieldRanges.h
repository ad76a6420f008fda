// The numbers and names an operator types, each with the one range or width that every place taking
// it holds to: the editors' boxes, the fast entry grid, the import and the page set-up. A value that
// does not fit is refused with the same words wherever it is typed, and never changed on its way to
// the database (no digit dropped, no text cut).
#pragma once

#include <QString>
#include <optional>

namespace data {

// A number field: its caption as the window labels it, the least and the most value, how many
// decimals it takes (0: whole numbers only) and the unit written after the range.
struct NumberRange {
    QString caption;
    double least = 0;
    double most = 0;
    int decimals = 0;
    QString unit = {};

    // What the field takes, naming it: "Время — целое число от 0 до 24 ч", "Расценка — число от 0 до
    // 999 999, не больше 6 знаков после запятой".
    QString rule() const;
    // The number a typed text holds when it is one of the range, written as statements take it
    // ("15", "1.5"): digits, "," or "." as the decimal mark where decimals are taken; blanks between
    // digit groups and a whole number's fraction of zeros ("1 000", "8,00", as a spreadsheet shows
    // numbers) are taken too. None for anything else (a sign, an exponent, letters, too many
    // decimals, a value outside the range).
    std::optional<QString> read(const QString& text) const;
    // Whether a box may hold the text while it is typed: empty, or digits with (where decimals are
    // taken) one decimal mark and no more decimals than allowed, not above the most. A value below
    // the least passes here, since more typing may raise it; it is refused when saved.
    bool typable(const QString& text) const;
};

// A text stored in a column of limited width: the field's caption and the most characters it takes.
struct TextWidth {
    QString caption;
    int most = 0;

    // "ФИО — не больше 254 знаков".
    QString rule() const;
    bool fits(const QString& text) const { return text.size() <= most; }
};

// The table: one entry per field an operator types into.
namespace fields {

// A journal entry (the entry editor, the fast entry grid and the import).
inline const NumberRange kQuantity{QStringLiteral("Кол-во"), 0, 999999};
inline const NumberRange kRejects{QStringLiteral("Брак"), 0, 999999};
inline const NumberRange kColour{QStringLiteral("Цвет"), 0, 9999999}; // RAL numbers, 1 the primer
inline const NumberRange kEntryHours{QStringLiteral("Время"), 0, 24, 0, QStringLiteral("ч")};
// The hours of an extra-work record (at least one; "Нужно завести количество!" below that).
inline const NumberRange kExtraWorkHours{QStringLiteral("Часы"), 1, 24, 0, QStringLiteral("ч")};
// A product's rate (massa, numeric(28,6)).
inline const NumberRange kProductRate{QStringLiteral("Расценка"), 0, 999999, 6};
// A norm of an operation price.
inline const NumberRange kNormQuantity{QStringLiteral("Норматив"), 0, 999999};
inline const NumberRange kNormPrice{QStringLiteral("Цена"), 0, 999999, 4};
inline const NumberRange kNormPremium{QStringLiteral("Премия, %"), 0, 100};
// A margin of a printed page; none wider, so that even the smallest paper keeps room for the report.
inline const NumberRange kPageMargin{QStringLiteral("Поле"), 0, 40, 1, QStringLiteral("мм")};

// Names, as wide as their columns.
inline const TextWidth kWorkerName{QStringLiteral("ФИО"), 254};
inline const TextWidth kProductMark{QStringLiteral("Марка"), 254};
inline const TextWidth kOperationKind{QStringLiteral("Операция"), 50};

} // namespace fields

} // namespace data
