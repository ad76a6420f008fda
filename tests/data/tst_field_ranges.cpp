// The one table of what operators type (data/FieldRanges.h), without a server: how a typed text is read
// as a number of its field's range (or refused), what a box lets through while it is typed, and the
// words every window, the grid and the import say about a field.
#include "data/FieldRanges.h"
#include "tests/support/TestMain.h"

#include <QTest>

using data::NumberRange;
namespace fields = data::fields;

// Lets QTest data columns hold a pointer to a range. The rows point at the range constants in
// data::fields, which outlive every test.
Q_DECLARE_METATYPE(const NumberRange*)

class FieldRangesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A number is read as typed or as a spreadsheet shows it, never changed: what is refused is none.
    void reading_data() {
        QTest::addColumn<const NumberRange*>("range");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("number"); // empty: refused
        const auto row = [](const char* name, const NumberRange& range, const QString& text,
                            const QString& number) { QTest::newRow(name) << &range << text << number; };
        row("hours", fields::kEntryHours, "8", "8");
        row("hours with a leading zero", fields::kEntryHours, "08", "8");
        row("hours with blanks around", fields::kEntryHours, " 8 ", "8");
        // A whole-number field takes a fraction only when the fraction is zero: "8,00" reads as 8,
        // while "1,5" three rows down is refused.
        row("hours with a zero fraction", fields::kEntryHours, "8,00", "8");
        row("the most hours", fields::kEntryHours, "24", "24");
        row("more hours than a day", fields::kEntryHours, "25", "");
        row("hours and a half", fields::kEntryHours, "1,5", "");
        row("negative hours", fields::kEntryHours, "-1", "");
        row("an exponent", fields::kEntryHours, "1e1", "");
        row("nothing", fields::kEntryHours, "", "");
        row("a mark alone", fields::kEntryHours, ",", "");
        // One blank between digit groups is allowed, as a spreadsheet shows thousands. Two blanks
        // in a row are refused.
        row("digit groups", fields::kQuantity, "1 000", "1000");
        row("two blanks", fields::kQuantity, "1  000", "");
        row("the most pieces", fields::kQuantity, "999 999", "999999");
        // The quantity's most is 999 999, so seven digits are refused well before a 32-bit integer
        // would overflow. The next two rows check longer runs.
        row("a million pieces", fields::kQuantity, "1000000", "");
        row("past a 32-bit integer", fields::kQuantity, "2147483648", "");
        row("a long run of digits", fields::kQuantity, "99999999999999999999", "");
        row("a colour", fields::kColour, "9016", "9016");
        // Zero is below the least value for extra work hours, so it is refused.
        row("no hours of extra work", fields::kExtraWorkHours, "0", "");
        row("a rate with a comma", fields::kProductRate, "1,5", "1.5");
        row("a rate with a point", fields::kProductRate, "1.5", "1.5");
        // Either side of the mark may be missing: ",5" reads as 0.5 and "5," as 5.
        row("a rate without its whole part", fields::kProductRate, ",5", "0.5");
        row("a rate ending in its mark", fields::kProductRate, "5,", "5");
        row("six decimals", fields::kProductRate, "0,123456", "0.123456");
        row("seven decimals", fields::kProductRate, "0,1234567", "");
        // Trailing zeros do not count as decimals, and leading zeros are dropped. Eight typed
        // decimals, all zero after the first, still read as 1.5.
        row("trailing zeros past six decimals", fields::kProductRate, "0001,50000000", "1.5");
        row("two marks", fields::kProductRate, "1,2.3", "");
        row("a price", fields::kNormPrice, "12,5", "12.5");
        row("a margin", fields::kPageMargin, "12,5", "12.5");
        // The margin's most is 40, so 40,5 is refused.
        row("a margin too wide", fields::kPageMargin, "40,5", "");
    }
    void reading() {
        QFETCH(const NumberRange*, range);
        QFETCH(QString, text);
        QFETCH(QString, number);
        // read gives an empty optional on refusal. value_or turns that into an empty text, which
        // is how the data rows write a refusal.
        QCOMPARE(range->read(text).value_or(QString()), number);
    }

    // What a box lets through as it is typed: digits and one mark, up to the most; a value below the
    // least may still grow.
    void typing_data() {
        QTest::addColumn<const NumberRange*>("range");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("typable");
        const auto row = [](const char* name, const NumberRange& range, const QString& text, bool typable) {
            QTest::newRow(name) << &range << text << typable;
        };
        row("empty", fields::kEntryHours, "", true);
        row("a digit", fields::kEntryHours, "2", true);
        row("the most", fields::kEntryHours, "24", true);
        row("past the most", fields::kEntryHours, "25", false);
        // Typing is stricter than reading: "8,00" reads as 8, yet a mark can never be typed in a
        // whole-hours box.
        row("a mark in whole hours", fields::kEntryHours, "2,", false);
        row("a sign", fields::kEntryHours, "-", false);
        // A blank is refused while typing, though reading accepts one between digit groups.
        row("a blank", fields::kQuantity, "1 ", false);
        row("a letter", fields::kQuantity, "1e", false);
        // "0" can be typed though reading refuses it, since more digits may still follow.
        row("below the least", fields::kExtraWorkHours, "0", true);
        row("a rate's mark", fields::kProductRate, "1.", true);
        row("a rate's comma", fields::kProductRate, "1,", true);
        row("six decimals", fields::kProductRate, "1.123456", true);
        row("seven decimals", fields::kProductRate, "1.1234567", false);
        // "999999." is still at the most, but "999999.1" is past it.
        row("the most with a mark", fields::kProductRate, "999999.", true);
        row("past the most by a decimal", fields::kProductRate, "999999.1", false);
        row("two marks", fields::kProductRate, "1.1.", false);
    }
    void typing() {
        QFETCH(const NumberRange*, range);
        QFETCH(QString, text);
        QFETCH(bool, typable);
        QCOMPARE(range->typable(text), typable);
    }

    void rules() {
        // rule() gives the field's caption, whether it is whole, its bounds with their unit and,
        // for fractional fields, how many decimals it allows. Text fields give only their longest
        // length.
        QCOMPARE(fields::kEntryHours.rule(), QStringLiteral("Время — целое число от 0 до 24 ч"));
        QCOMPARE(fields::kQuantity.rule(), QStringLiteral("Кол-во — целое число от 0 до 999 999"));
        QCOMPARE(fields::kProductRate.rule(),
                 QStringLiteral("Расценка — число от 0 до 999 999, не больше 6 знаков после запятой"));
        QCOMPARE(fields::kPageMargin.rule(),
                 QStringLiteral("Поле — число от 0 до 40 мм, не больше 1 знака после запятой"));
        QCOMPARE(fields::kWorkerName.rule(), QStringLiteral("ФИО — не больше 254 знаков"));
        QCOMPARE(fields::kOperationKind.rule(), QStringLiteral("Операция — не больше 50 знаков"));
    }
};

PIECEWORK_TEST_WITHOUT_SERVER(FieldRangesTest)
#include "tst_field_ranges.moc"
