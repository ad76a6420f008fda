/*
 * Builds the shared Qt Test table of typed number inputs. Each row gives the field, the keys
 * typed, what the box keeps, and the saved value, which is empty when the entry is refused. A
 * refused row also expects the field's range rule as its message. The box column shows input
 * limits cutting the keys short: "2147483648" leaves six digits in a quantity box and two in an
 * hours box, "25" leaves "2" in hours, and a minus sign is not taken at all.
 */
#include "tests/support/EntryNumbers.h"

#include "domain/EntryRules.h"

#include <QTest>

namespace testing {

void entryNumberTable() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("message");
    using domain::EntryField;
    struct Row {
        EntryField field;
        const char* typed;
        const char* box;
        const char* saved; // "" when refused
    };
    const Row rows[] = {
        {EntryField::Quantity, "12", "12", "12"},
        {EntryField::Quantity, "999999", "999999", "999999"},
        {EntryField::Quantity, "1e9", "1", ""},
        {EntryField::Quantity, "1,5", "1", ""},
        {EntryField::Quantity, "2147483648", "214748", ""},
        {EntryField::Quantity, "-5", "", ""},
        {EntryField::Quantity, "1000000", "100000", ""},
        {EntryField::Rejects, "0", "0", "0"},
        {EntryField::Rejects, "3", "3", "3"},
        {EntryField::Rejects, "1e9", "1", ""},
        {EntryField::Rejects, "-5", "", ""},
        {EntryField::Colour, "9016", "9016", "9016"},
        {EntryField::Colour, "9999999", "9999999", "9999999"},
        {EntryField::Colour, "12345678", "1234567", ""},
        {EntryField::Colour, "1e9", "1", ""},
        {EntryField::Colour, "-5", "", ""},
        {EntryField::Hours, "8", "8", "8"},
        {EntryField::Hours, "24", "24", "24"},
        {EntryField::Hours, "0", "0", "0"},
        {EntryField::Hours, "25", "2", ""},
        {EntryField::Hours, "1,5", "1", ""},
        {EntryField::Hours, "1e9", "1", ""},
        {EntryField::Hours, "-5", "", ""},
        {EntryField::Hours, "2147483648", "21", ""},
    };
    for (const Row& row : rows) {
        const QString caption = domain::fieldCaption(row.field);
        const QString saved = QString::fromLatin1(row.saved);
        // Rows are named by the field's caption and the typed text. The message is the field's
        // rule only where nothing is saved, and an empty string otherwise.
        QTest::addRow("%s %s", qPrintable(caption), row.typed)
            << int(row.field) << QString::fromLatin1(row.typed) << QString::fromLatin1(row.box) << saved
            << (saved.isEmpty() ? domain::entryRange(row.field)->rule() : QString());
    }
}

} // namespace testing
