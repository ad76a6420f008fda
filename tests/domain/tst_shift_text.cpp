// Rows of a shift as spreadsheets put them on the clipboard, split into cells; and typed or pasted
// names, marks and operations matched against the reference lists. No database: the lists are made
// in place.
#include "domain/EntryReferences.h"
#include "domain/ShiftRowText.h"
#include "tests/support/TestMain.h"

#include <QTest>

namespace {

// Rows as "line: cell|cell|...".
QStringList shown(const QList<domain::TextRow>& rows) {
    QStringList out;
    for (const domain::TextRow& row : rows)
        out << QStringLiteral("%1: %2").arg(row.line).arg(row.cells.join(u'|'));
    return out;
}

// Workers in name order and price rows in mark, kind and output order, as the lists come from the
// database: each worker with the references that name him (his id, and his number unless it is
// another's id; Орлов's number 12 is Иванов П.П.'s id).
domain::EntryReferences references() {
    // The last list of each worker holds the numbers a typed number is matched against: Семёнов
    // alone has two, so "117" finds him, and Орлов's list leaves out 12, so "12" finds only Иванов
    // П.П. The name order is the order in which the ambiguity messages below list the workers.
    std::vector<domain::Worker> workers{
        {16, QStringLiteral("Д'Артаньян Пётр"), 16, {16}},    {11, QStringLiteral("Иванов И.И."), 11, {11}},
        {12, QStringLiteral("Иванов П.П."), 12, {12}},        {13, QStringLiteral("Иванова А.А."), 13, {13}},
        {18, QStringLiteral("Кузнецов К.К."), -1, {18}},      {19, QStringLiteral("Орлов О.О."), -1, {19}},
        {17, QStringLiteral("Семёнов С.С."), 117, {17, 117}},
    };
    // Rows of one product share its id and mark. The fifth value picks the output, 0 for finished
    // products and 1 for blanks, as "Сварка; Заготовки" finding row 103 shows. The order by mark,
    // kind and output is the order the ambiguity messages list the operations in.
    std::vector<domain::PriceRow> rows{
        {100, 10, QStringLiteral("Б-10"), QStringLiteral("Сварка"), 0, 10},
        {103, 10, QStringLiteral("Б-10"), QStringLiteral("Сварка"), 1, 0.3333},
        {107, 10, QStringLiteral("Б-10"), QStringLiteral("Покраска"), 0, 4},
        {108, 10, QStringLiteral("Б-10"), QStringLiteral("Покраска порошковая"), 0, 6},
        {104, 20, QStringLiteral("Ёлка-1"), QStringLiteral("Покраска"), 0, 7.5},
        {106, 21, QStringLiteral("Ёлка-12"), QStringLiteral("Сборка"), 0, 3.5},
        {109, 22, QStringLiteral("КС-12"), QStringLiteral("Сборка"), 0, 1},
        {110, 23, QStringLiteral("Щит-2"), QStringLiteral("Покраска (краска)"), 0, 2},
        {111, 23, QStringLiteral("Щит-2"), QStringLiteral("Резка; гибка, сварка"), 1, 3},
    };
    // Each test calls references() afresh, so no test sees lists another has used.
    return domain::EntryReferences(std::move(workers), std::move(rows));
}

} // namespace

class ShiftTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A line ends at CRLF, LF or a lone CR. A blank line, or one holding only tabs and spaces,
    // yields no row but still counts, so each row keeps the number of the line it began on.
    void splitAsSpreadsheetsCopy_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("Windows line ends") << "a\tb\r\nc\td\r\n" << QStringList{"1: a|b", "2: c|d"};
        QTest::newRow("Unix line ends, no last one") << "a\tb\nc\td" << QStringList{"1: a|b", "2: c|d"};
        QTest::newRow("old Mac line ends") << "a\tb\rc\td\r" << QStringList{"1: a|b", "2: c|d"};
        QTest::newRow("empty cells kept") << "a\t\t\tb\n" << QStringList{"1: a|||b"};
        QTest::newRow("blank lines skipped, lines counted") << "a\tb\n\n\t \t\nc\td\n"
                                                            << QStringList{"1: a|b", "4: c|d"};
        QTest::newRow("byte order mark dropped") << QString(QChar(0xFEFF)) + "a\tb" << QStringList{"1: a|b"};
        QTest::newRow("quoted cell with a tab, a line end and doubled quotes")
            << "\"x\ty\r\nz \"\"q\"\"\"\tb\r\nc\td\r\n"
            << QStringList{"1: x\ty\r\nz \"q\"|b", "3: c|d"};
        QTest::newRow("quote inside a plain cell is data") << "12\" pipe\tb\n"
                                                           << QStringList{"1: 12\" pipe|b"};
        // A quote counts only when a quoted cell closes right before a tab or a line end. In "ab"c
        // the c follows the closing quote, and "open never closes, so both cells keep their quotes
        // as they stand and the line end still ends the row.
        QTest::newRow("a quote that closes nothing is read as it stands")
            << "\"ab\"c\td\n\"open\tx\n"
            << QStringList{"1: \"ab\"c|d", "2: \"open|x"};
        QTest::newRow("Cyrillic, ё and an apostrophe") << "Д’Артаньян Пётр\tЁлка-1\n"
                                                       << QStringList{"1: Д’Артаньян Пётр|Ёлка-1"};
    }
    void splitAsSpreadsheetsCopy() {
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        QCOMPARE(shown(domain::splitTabSeparated(text)), rows);
    }

    // Rows of six cells have no colour, and an empty colour is put in fourth place, so every
    // result has seven cells in field order. A header is recognised only in the first row and only
    // when it holds words, and the flag reports whether it was skipped.
    void entryCells_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("header");
        QTest::addColumn<QStringList>("rows"); // "line: worker|mark|operation|colour|quantity|rejects|hours"
        QTest::newRow("six cells, no colour") << "Петров П.П.\tВ-7\tСварка\t100\t0\t8\n"
                                              << false << QStringList{"1: Петров П.П.|В-7|Сварка||100|0|8"};
        QTest::newRow("seven cells, cells trimmed")
            << " Петров \tЁлка-1\tПокраска\t 9003 \t5\t0\t2\n"
            << false << QStringList{"1: Петров|Ёлка-1|Покраска|9003|5|0|2"};
        QTest::newRow("header skipped")
            << "ФИО\tМарка\tОперация\tКол-во\tБрак\tВремя\nП\tВ-7\tСварка\t1\t0\t8\n"
            << true << QStringList{"2: П|В-7|Сварка||1|0|8"};
        // Both this header and its data row carry a trailing empty cell; an empty eighth cell is
        // dropped, so neither row counts as too wide.
        QTest::newRow("header with the colour and an empty column beyond")
            << "Рабочий\tИзделие\tОперация\tЦвет\tКоличество\tБрак, "
               "шт.\tЧасы\t\nП\tВ-7\tСварка\t\t1\t0\t8\t\n"
            << true << QStringList{"2: П|В-7|Сварка||1|0|8"};
        QTest::newRow("a first row of numbers is no header")
            << "П\tВ-7\tСварка\t1\t0\t8\n"
            << false << QStringList{"1: П|В-7|Сварка||1|0|8"};
        QTest::newRow("a first row of words in a later place is data")
            << "П\tВ-7\tСварка\t1\t0\t8\nФИО\tМарка\tОперация\tКол-во\tБрак\tВремя\n"
            << false << QStringList{"1: П|В-7|Сварка||1|0|8", "2: ФИО|Марка|Операция||Кол-во|Брак|Время"};
    }
    // skipped starts as the opposite of the expected value, so the final compare proves
    // readShiftRows set the flag in both directions. Any layout problem fails the case at once.
    void entryCells() {
        QFETCH(QString, text);
        QFETCH(bool, header);
        QFETCH(QStringList, rows);
        bool skipped = !header;
        QStringList out;
        for (const domain::ShiftRowCells& row : domain::readShiftRows(text, &skipped)) {
            QVERIFY2(row.layoutProblem.isEmpty(), qPrintable(row.layoutProblem));
            out << QStringLiteral("%1: %2").arg(row.line).arg(
                QStringList(row.cells.texts.begin(), row.cells.texts.end()).join(u'|'));
        }
        QCOMPARE(skipped, header);
        QCOMPARE(out, rows);
    }

    // A row of the wrong width is still returned, carrying a message in place of cells. The second
    // row's eighth cell, 9, is not empty, so unlike the header case above it counts toward the
    // width.
    void aRowOfAnotherWidthSaysSo() {
        const QList<domain::ShiftRowCells> rows =
            domain::readShiftRows(QStringLiteral("П\tВ-7\tСварка\t1\t8\nП\tВ-7\tСварка\t\t1\t0\t8\t9\n"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].layoutProblem, QStringLiteral("В строке 5 ячеек, а нужно 6 или 7: рабочий, марка, "
                                                       "операция, [цвет,] кол-во, брак, время"));
        QVERIFY(rows[1].layoutProblem.startsWith(QStringLiteral("В строке 8 ячеек")));
    }

    // Text that is not valid UTF-8 yields no string at all; nothing is guessed from another code
    // page.
    void filesMustBeUtf8() {
        QCOMPARE(domain::decodeUtf8(QStringLiteral("Пётр\t1").toUtf8()), QStringLiteral("Пётр\t1"));
        QCOMPARE(domain::decodeUtf8("\xEF\xBB\xBFok"), QStringLiteral("ok")); // byte order mark dropped
        // "Пётр" in the Windows Cyrillic code page.
        QCOMPARE(domain::decodeUtf8("\xCF\xB8\xF2\xF0"), std::nullopt);
    }

    // Names are compared regardless of letter case, extra blanks, е against ё, the form of the
    // apostrophe and Latin letters that look Cyrillic. Text of digits only is read as a number,
    // with leading zeros ignored. A unique beginning or a unique surname is enough.
    void workers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("found"); // 0: none found
        QTest::addColumn<QString>("problem");
        QTest::newRow("whole name") << "Иванов И.И." << 11 << "";
        QTest::newRow("any case, blanks after the initials") << "иванов  и. и." << 11 << "";
        QTest::newRow("surname of one worker") << "Семенов" << 17 << "";
        QTest::newRow("beginning of one name") << "Кузн" << 18 << "";
        QTest::newRow("е for ё, a typographic apostrophe") << "д’артаньян петр" << 16 << "";
        QTest::newRow("Latin letters that look Cyrillic") << "Ивaнoв П.П." << 12 << "";
        QTest::newRow("worker number") << "117" << 17 << "";
        QTest::newRow("worker number with leading zeros") << "0011" << 11 << "";
        QTest::newRow("a surname two workers have")
            << "Иванов" << 0
            << "Под «Иванов» подходят несколько рабочих: Иванов И.И. (№ 11), Иванов П.П. (№ 12)";
        QTest::newRow("a beginning three workers have")
            << "Иван" << 0
            << "Под «Иван» подходят несколько рабочих: Иванов И.И. (№ 11), Иванов П.П. (№ 12), Иванова А.А. "
               "(№ 13)";
        // No name begins with "Петр", yet the suggestion names the worker whose name holds it in a
        // later word.
        QTest::newRow("nobody, with what it could be")
            << "Петр" << 0 << "Рабочий «Петр» не найден; может быть: Д'Артаньян Пётр (№ 16)";
        QTest::newRow("nobody, an apostrophe") << "О'Нил" << 0 << "Рабочий «О'Нил» не найден";
        QTest::newRow("a number nobody has") << "999" << 0 << "Рабочего с табельным номером 999 нет";
        // A number finds the worker it names in the journal and the pay: an id first.
        QTest::newRow("an id names its worker") << "17" << 17 << "";
        // 12 is Иванов П.П.'s id, and Орлов's list omits it, so the number finds just one worker.
        QTest::newRow("a worker number another's id takes") << "12" << 12 << "";
    }
    // found is compared by id, with 0 standing for no match; problem must be empty whenever a
    // worker is found.
    void workers() {
        QFETCH(QString, text);
        QFETCH(int, found);
        QFETCH(QString, problem);
        const domain::EntryReferences refs = references();
        const domain::Match<domain::Worker> match = refs.worker(text);
        QCOMPARE(match.found ? match.found->id : 0, found);
        QCOMPARE(match.problem, problem);
    }

    // The operation text is a kind, optionally followed by an output after a semicolon or comma or
    // inside brackets, and the output may be given by its beginning. A kind that equals one row
    // outranks a kind that only begins another, so "Покраска" for Б-10 finds 107 and not 108; an
    // exact mark likewise outranks a longer one, so Ёлка-1 finds 104.
    void productsAndOperations_data() {
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("found"); // the price row; 0: none found
        QTest::addColumn<QString>("problem");
        QTest::newRow("kind of the product's one row") << "елка-1"
                                                       << "покраска" << 104 << "";
        QTest::newRow("a mark that another begins with") << "Ёлка-1"
                                                         << "Покраска" << 104 << "";
        QTest::newRow("a mark's beginning") << "кс"
                                            << "Сборка" << 109 << "";
        QTest::newRow("Latin letters in a mark") << "KC-12"
                                                 << "Сборка" << 109 << "";
        QTest::newRow("kind and output") << "Б-10"
                                         << "Сварка; Заготовки" << 103 << "";
        QTest::newRow("kind and output in brackets") << "Б-10"
                                                     << "сварка (готовая продукция)" << 100 << "";
        QTest::newRow("kind and the beginning of the output") << "Б-10"
                                                              << "Сварка, заг" << 103 << "";
        QTest::newRow("a kind equal to one, the beginning of another") << "Б-10"
                                                                       << "Покраска" << 107 << "";
        QTest::newRow("a kind for finished products and blanks")
            << "Б-10"
            << "Сварка" << 0
            << "Под «Сварка» подходят несколько операций изделия «Б-10»: Сварка; Готовая продукция, "
               "Сварка; Заготовки";
        QTest::newRow("an operation the product lacks")
            << "Ёлка-12"
            << "Покраска" << 0
            << "Операции «Покраска» у изделия «Ёлка-12» нет; есть: Сборка; "
               "Готовая продукция";
        // Names with brackets, commas and semicolons are found as typed, with or without the output.
        QTest::newRow("a kind with brackets, typed as it is named") << "Щит-2"
                                                                    << "Покраска (краска)" << 110 << "";
        QTest::newRow("a kind with brackets and its output")
            << "Щит-2"
            << "Покраска (краска); Готовая продукция" << 110 << "";
        // The kind itself holds a semicolon and a comma, and it is still found whole rather than
        // split into kind and output.
        QTest::newRow("a kind with a semicolon and a comma") << "Щит-2"
                                                             << "Резка; гибка, сварка" << 111 << "";
        QTest::newRow("the same with its output in brackets")
            << "Щит-2"
            << "Резка; гибка, сварка (заготовки)" << 111 << "";
        QTest::newRow("a mark that begins two")
            << "Ёлка"
            << "Сборка" << 0 << "Под «Ёлка» подходят несколько изделий: Ёлка-1, Ёлка-12";
        QTest::newRow("an unknown mark") << "Б-11"
                                         << "Сварка" << 0 << "Изделие «Б-11» в расценках не найдено";
        // "-12" begins no mark, so nothing matches, but the marks that hold it are offered in list
        // order.
        QTest::newRow("an unknown mark that part of one holds")
            << "-12"
            << "Сборка" << 0 << "Изделие «-12» в расценках не найдено; может быть: Ёлка-12, КС-12";
    }
    // The operation is looked up under the found product's id only. When the mark fails, the case
    // checks just the product's message and expects no price row.
    void productsAndOperations() {
        QFETCH(QString, mark);
        QFETCH(QString, operation);
        QFETCH(int, found);
        QFETCH(QString, problem);
        const domain::EntryReferences refs = references();
        const domain::Match<domain::Product> product = refs.product(mark);
        if (!product.found) {
            QCOMPARE(0, found);
            QCOMPARE(product.problem, problem);
            return;
        }
        const domain::Match<domain::PriceRow> match = refs.operation(product.found->id, operation);
        QCOMPARE(match.found ? match.found->id : 0, found);
        QCOMPARE(match.problem, problem);
    }
};

PIECEWORK_TEST_WITHOUT_SERVER(ShiftTextTest)

#include "tst_shift_text.moc"
