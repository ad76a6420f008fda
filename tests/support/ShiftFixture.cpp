/*
 * Seeds a test database with a small plant and one journal entry already saved, then rebuilds
 * March 2021's shift rows, so tests of pasted shift rows start from known data. The plant holds
 * workers, products, operations and price norms. ShiftFixture opens its own named connection, runs
 * the rebuild and loads the reference lists. Its query helpers read back the entries the tests
 * saved and the month's consistency counts. The free functions provide the paste cases as a Qt
 * Test table, render row problems in the "line cell: message" form those cases expect, and build a
 * thousand-row paste along with its hundred workers.
 */
#include "tests/support/ShiftFixture.h"

#include "domain/MonthRebuild.h"
#include "domain/Write.h"

#include <QTest>
#include <stdexcept>

namespace testing {

namespace {

// Worker 17's code is '117' and worker 18's code is not a number, so a lookup by code differs from
// a lookup by id. The doubled quote in 'Д''Артаньян' is an escaped SQL apostrophe. Product 10 has
// two welding operations, 100 and 103, which the case "an operation for finished products and
// blanks" expects a bare "Сварка" to match. Operation 120 has two norm rows, and
// kValidWeldingSaved shows the 12.5 price of the one with norma 1.
const char* const kPlant =
    "insert into cmn_contractor.person (id, s_caption, s_code) values "
    "(11, 'Иванов И.И.', '11'), (12, 'Иванов П.П.', '12'), (13, 'Иванова А.А.', '13'), "
    "(15, 'Петров П.П.', '15'), (16, 'Д''Артаньян Пётр', '16'), (17, 'Семёнов С.С.', '117'), "
    "(18, 'Кузнецов К.К.', 'К-18');"
    "insert into cmn_gds_and_srv.gds_and_srv (id, s_caption) values "
    "(10, 'Б-10'), (7, 'В-7'), (20, 'Ёлка-1'), (21, 'Ёлка-12');"
    "insert into accounts_dep.vid_oper (id, vid) values (1, 'Сварка'), (2, 'Покраска'), (3, 'Сборка');"
    "insert into accounts_dep.oper (id, vid, naimen, i_id) values "
    "(100, 1, 0, 10), (103, 1, 1, 10), (120, 1, 0, 7), (104, 2, 0, 20), (105, 3, 0, 20), (106, 3, 0, 21);"
    "insert into accounts_dep.norm (o_id, norma, prize, price) values "
    "(100, 10, 0, 10), (103, 1, 0, 0.3333), (120, 1, 0, 12.5), (120, 2, 0, 20), (104, 1, 0, 7.5), "
    "(105, 1, 0, 3), (106, 1, 0, 3.5);"
    // Семёнов's welding of Б-10 on the fixture's day and shift, saved earlier.
    "insert into accounts_dep.smena (data, smena, w_id, i_id, o_id, cena, kol_vo, brak, color, time, ok) "
    "values ('2021-03-05', 1, 17, 10, 100, 10, 2, 0, 0, 1, 'no');";

// TestDb keeps a pointer to kShiftPlant, so the plant is a namespace-scope constant that lives for
// the whole program. The registration object is built from it during static initialisation.
const testing::Plant kShiftPlant{"shift_rows", kPlant};
const testing::PlantRegistration registration(kShiftPlant);

const domain::Month kMarch{2021, 3};

} // namespace

// db is constructed before connection because of the declaration order. The rebuild runs before
// any test saves, so the month's rows start from the plant's single entry.
ShiftFixture::ShiftFixture()
    : db(&kShiftPlant)
    , connection(QStringLiteral("shift_fixture")) {
    QString error;
    if (!connection.open(db.connectionString(), &error))
        throw std::runtime_error(("cannot connect: " + error).toStdString());
    domain::rebuildMonth(connection, domain::shiftRows(), kMarch);
    reload();
}

// The references reflect the database only as it was at the time of the call.
void ShiftFixture::reload() {
    references = domain::EntryReferences::load(connection);
}

// The rows are sorted by w_id, then o_id, then color, so results compare in a stable order
// whatever order the tests saved them in.
QStringList ShiftFixture::savedEntries() const {
    return db.values(QStringLiteral(
        "select concat_ws(' ', w_id, i_id, o_id, cena, kol_vo, brak, time, color) from accounts_dep.smena "
        "where vvod is not null order by w_id, o_id, color"));
}

// Both counts are built for shiftRows over March 2021 and read as a single integer on the
// fixture's connection.
int ShiftFixture::duplicateRows() {
    return domain::readInteger(connection, domain::duplicateRowsStatement(domain::shiftRows(), kMarch));
}

int ShiftFixture::differingCells() {
    return domain::readInteger(connection, domain::differingCellsStatement(domain::shiftRows(), kMarch));
}

QStringList marks(const QList<domain::CheckedRow>& rows) {
    static const char* const cells[] = {"ФИО", "Марка", "Операция", "Цвет", "Кол-во", "Брак", "Время"};
    QStringList out;
    for (const domain::CheckedRow& row : rows)
        for (const domain::RowProblem& p : row.problems)
            out << QStringLiteral("%1 %2: %3")
                       .arg(row.line)
                       .arg(p.field ? QString::fromUtf8(cells[int(*p.field)]) : QStringLiteral("строка"),
                            p.message);
    return out;
}

// Worker ids run from 1001 to 1100, each code is the id as text, and each caption is "Рабочий "
// followed by the id.
QString thousandRowsPlant() {
    return QStringLiteral("insert into cmn_contractor.person (id, s_caption, s_code) "
                          "select w, 'Рабочий ' || w, w::text from generate_series(1001, 1100) w;");
}

// A header and ten rows for each of the hundred workers: welding for finished products and for blanks,
// welding of В-7, assembly of both fir-tree marks, and painting in five colours. The worker is named
// by number in every other row.
QString thousandRows() {
    struct Operation {
        const char* mark;
        const char* operation;
        int colour;
    };
    const Operation operations[] = {
        {"Б-10", "Сварка; Готовая продукция", 0},
        {"Б-10", "Сварка; Заготовки", 0},
        {"В-7", "Сварка", 0},
        {"Ёлка-1", "Сборка", 0},
        {"Ёлка-12", "Сборка", 0},
        {"Ёлка-1", "Покраска", 1},
        {"Ёлка-1", "Покраска", 2},
        {"Ёлка-1", "Покраска", 3},
        {"Ёлка-1", "Покраска", 4},
        {"Ёлка-1", "Покраска", 9003},
    };
    QStringList rows{QStringLiteral("Рабочий\tМарка\tОперация\tЦвет\tКол-во\tБрак\tВремя")};
    // i counts the 1000 rows across all workers. Odd rows name the worker by number and even rows
    // by caption. The quantity is 10 + i%50 (10 to 59), reject is i%2, and time is 1 + i%3. So i=1
    // gives "1001", quantity 11, reject 1, time 2, and i=2 gives "Рабочий 1001", quantity 12,
    // reject 0, time 3.
    int i = 0;
    for (int worker = 1001; worker <= 1100; ++worker) {
        for (const Operation& o : operations) {
            ++i;
            const QString who = i % 2 ? QString::number(worker) : QStringLiteral("Рабочий %1").arg(worker);
            // The four-string arg call fills %1 to %4, leaving %5 to %7 for the three number args.
            // Colour 0 becomes an empty cell. Reject is at most 1 and quantity at least 10, so
            // reject never exceeds quantity.
            rows << QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7")
                        .arg(who, QString::fromUtf8(o.mark), QString::fromUtf8(o.operation),
                             o.colour ? QString::number(o.colour) : QString())
                        .arg(10 + i % 50)
                        .arg(i % 2)
                        .arg(1 + i % 3);
        }
    }
    return lines(rows, QStringLiteral("\r\n"));
}

void pasteCaseTable() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<QStringList>("saved"); // besides the two valid rows of every case
    const QString header = QStringLiteral("ФИО\tМарка\tОперация\tКол-во\tБрак\tВремя");
    QTest::newRow("a header row") << lines({header, kValidWelding, kValidBlanks}) << QStringList{}
                                  << QStringList{};
    QTest::newRow("a name matching two workers")
        << lines({kValidWelding, "Иванов\tБ-10\tСварка; Заготовки\t5\t0\t2", kValidBlanks})
        << QStringList{"2 ФИО: Под «Иванов» подходят несколько рабочих: Иванов И.И. (№ 11), "
                       "Иванов П.П. (№ 12)"}
        << QStringList{};
    QTest::newRow("an unknown mark") << lines({kValidWelding, kValidBlanks,
                                               "Петров П.П.\tБ-11\tСварка\t5\t0\t2"})
                                     << QStringList{"3 Марка: Изделие «Б-11» в расценках не найдено"}
                                     << QStringList{};
    QTest::newRow("an operation for finished products and blanks")
        << lines({kValidWelding, "Иванов И.И.\tБ-10\tСварка\t5\t0\t2", kValidBlanks})
        << QStringList{"2 Операция: Под «Сварка» подходят несколько операций изделия «Б-10»: Сварка; "
                       "Готовая продукция, Сварка; Заготовки"}
        << QStringList{};
    QTest::newRow("a painting operation without colour")
        << lines({kValidWelding, "Петров П.П.\tЁлка-1\tПокраска\t\t5\t0\t2", kValidBlanks})
        << QStringList{"2 Цвет: Все поля должны быть заполнены!"} << QStringList{};
    QTest::newRow("a colour for an operation that is no painting")
        << lines({kValidWelding, "Петров П.П.\tЁлка-1\tСборка\t5\t5\t0\t2", kValidBlanks})
        << QStringList{"2 Цвет: Цвет указывают только для окрасочных операций"} << QStringList{};
    QTest::newRow("rejects greater than quantity")
        << lines({"Петров П.П.\tЁлка-1\tСборка\t5\t6\t2", kValidWelding, kValidBlanks})
        << QStringList{"1 Брак: Брак (6) больше количества (5)"} << QStringList{};
    // "1 000" is read as 1000, which gives the saved entry for worker 11, product 21 and operation
    // 106 at price 3.5.
    QTest::newRow("numbers the editor would not take; one it would")
        << lines({kValidWelding, "Петров П.П.\tЁлка-1\tСборка\t12.5\t0\t-2", kValidBlanks,
                  "Иванов И.И.\tЁлка-12\tСборка\t1 000\t0\t8"})
        << QStringList{"2 Кол-во: Кол-во — целое число от 0 до 999 999",
                       "2 Время: Время — целое число от 0 до 24 ч"}
        << QStringList{"11 21 106 3.5 1000 0 8 0"};
    QTest::newRow("a duplicate of an existing entry")
        << lines({kValidWelding, "117\tБ-10\tСварка; Готовая продукция\t3\t0\t1", kValidBlanks})
        << QStringList{"2 строка: Позиция с такими параметрами уже заведена!"} << QStringList{};
    QTest::newRow("a row repeating an earlier one")
        << lines({kValidWelding, kValidBlanks, "Петров П.П.\tВ-7\tСварка\t5\t0\t1"})
        << QStringList{"3 строка: Такая же позиция уже есть в строке 1"} << QStringList{};
    // A typographic apostrophe, е in place of ё, and lower case still find worker 16, Ёлка-1 and
    // painting operation 104.
    QTest::newRow("Cyrillic with ё and an apostrophe")
        << lines({kValidWelding, "Д’Артаньян Петр\tелка-1\tпокраска\t9003\t10\t0\t8",
                  "О'Нил Ё.\tЁлка-12\tСборка\t1\t0\t1", kValidBlanks})
        << QStringList{"3 ФИО: Рабочий «О'Нил Ё.» не найден"} << QStringList{"16 20 104 7.5 10 0 8 9003"};
    QTest::newRow("Windows line ends, a quoted name over two lines")
        << lines({"ФИО\tМарка\tОперация\tЦвет\tКол-во\tБрак\tВремя", "Петров П.П.\tВ-7\tСварка\t\t100\t0\t8",
                  "\"Иванова\r\nА.А.\"\tБ-10\tСварка; Готовая продукция\t\t20\t1\t4",
                  "Петров П.П.\tЁлка-1\tСборка\t\t5\t\t2"},
                 "\r\n")
        << QStringList{"5 Брак: Все поля должны быть заполнены!"} << QStringList{};
    QTest::newRow("a row of five cells")
        << lines({kValidWelding, "Петров П.П.\tЁлка-1\tСборка\t5\t2", kValidBlanks})
        << QStringList{"2 строка: В строке 5 ячеек, а нужно 6 или 7: рабочий, марка, операция, [цвет,] "
                       "кол-во, брак, время"}
        << QStringList{};
}

// Every row, the last included, ends with lineEnd, so {"a","b"} gives "a\nb\n".
QString lines(const QStringList& rows, const QString& lineEnd) {
    return rows.join(lineEnd) + lineEnd;
}

} // namespace testing
