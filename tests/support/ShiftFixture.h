// A small plant for the tests of a shift's rows entered at once: workers with alike names, a worker
// whose number is not his id, products whose marks begin alike, welding (for finished products and for
// blanks), painting and assembly price rows with norms, and one journal entry already saved on the
// fixture's day with March 2021 rebuilt from it.
#pragma once

#include "data/Connection.h"
#include "domain/EntryReferences.h"
#include "domain/ShiftEntryStore.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace testing {

// Friday 5 March 2021, shift 1, a working day; the rows are saved on 6 March.
inline const domain::ShiftOfDay kShiftDay{QDate(2021, 3, 5), 1, false};
inline const QDate kSavedOn(2021, 3, 6);

class ShiftFixture {
public:
    ShiftFixture();

    // The entries saved by the tests (the fixture's own has no "vvod") as
    // "w_id i_id o_id cena kol_vo brak time color", by worker, price row and colour.
    QStringList savedEntries() const;
    // The month's shift rows whose keys have more than one row, and the cells that differ from the sums.
    int duplicateRows();
    int differingCells();
    // Reads the reference lists again (after the plant changed).
    void reload();

    TestDb db;
    data::Connection connection;
    domain::EntryReferences references;
};

// Two valid rows every paste case holds, and how they are saved (as savedEntries shows them).
inline const QString kValidWelding = QStringLiteral("Петров П.П.\tВ-7\tСварка\t100\t0\t8");
inline const QString kValidWeldingSaved = QStringLiteral("15 7 120 12.5 100 0 8 0");
inline const QString kValidBlanks = QStringLiteral("Иванова А.А.\tБ-10\tСварка; Готовая продукция\t20\t1\t4");
inline const QString kValidBlanksSaved = QStringLiteral("13 10 100 10 20 1 4 0");

// The paste cases as a Qt Test table: text, marked (each problem as "line cell: message", "строка"
// for the row as a whole) and saved (the entries saved besides the two valid rows).
void pasteCaseTable();
// The problems of the rows as the table's marked column has them.
QStringList marks(const QList<domain::CheckedRow>& rows);

// A hundred workers "Рабочий 1001" to "Рабочий 1100", numbered 1001 to 1100.
QString thousandRowsPlant();
// A header and ten rows for each of the hundred workers (welding, assembly, painting in five colours),
// every other worker named by number, with Windows line ends.
QString thousandRows();

// Rows of text joined with the line end.
QString lines(const QStringList& rows, const QString& lineEnd = QStringLiteral("\n"));

} // namespace testing
