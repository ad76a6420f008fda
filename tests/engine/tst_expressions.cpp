// The expression evaluator of report items: functions, operators, names, masks and blanks.
#include "engine/Expression.h"
#include "engine/Layout.h"
#include "tests/engine/Fixture.h"
#include "tests/support/TestMain.h"

#include <QTest>

using report::Expression;
using report::LayoutError;

namespace {

// Fields of one row by name, the way a band reads its dataset's current row.
class RowContext : public report::Context {
public:
    // QVariantMap keeps its keys sorted, and keys() and values() come out in the same order, so
    // names_[i] and values_[i] describe the same field.
    RowContext(QVariantMap fields, int page)
        : names_(fields.keys())
        , values_(fields.values())
        , page_(page) {}
    // The search ignores case, so the F_SUM8 in the dataset-prefix row finds f_sum8. A name the
    // row lacks throws LayoutError.
    int columnOf(const QString& name) const {
        for (int i = 0; i < names_.size(); ++i)
            if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
        throw LayoutError(QStringLiteral("no field ") + name);
    }
    // QList::value returns an invalid QVariant for a column outside the list.
    QVariant field(int column) const override { return values_.value(column); }
    // This always returns 0, so no row here relies on a sum's value.
    double sum(int) const override { return 0; }
    // The page number is fixed at construction, and printsValues passes 3, which gives "Лист 3".
    int pageNumber() const override { return page_; }

private:
    QStringList names_;
    QVariantList values_;
    int page_;
};

} // namespace

class ExpressionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void printsValues_data() {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("printed");
        // none is an empty mask, meaning the value is not masked. empty is an invalid QVariant,
        // standing for a field with no value.
        const QString none;
        const QVariant empty;
        using enginetest::colourNote;
        using enginetest::kindOfProduction;
        QTest::newRow("colour 0") << colourNote << QVariantMap{{"color", 0}} << none << " ";
        QTest::newRow("colour 1") << colourNote << QVariantMap{{"color", 1}} << none << " (грунт)";
        QTest::newRow("colour 1013") << colourNote << QVariantMap{{"color", 1013}} << none << " (RAL: 1013)";
        QTest::newRow("finished goods")
            << kindOfProduction << QVariantMap{{"naimen", 0}} << none << "Готовая продукция";
        QTest::newRow("blanks") << kindOfProduction << QVariantMap{{"naimen", 1}} << none << "Заготовки";
        QTest::newRow("lower-case if, >") << "if(2>1,'да','нет')" << QVariantMap{} << none << "да";
        QTest::newRow("not greater") << "IF(1>1,'да','нет')" << QVariantMap{} << none << "нет";
        // Multiplication and division bind tighter: 2 + 12 − 2.5 = 11.5.
        QTest::newRow("precedence") << "2+3*4-10/4" << QVariantMap{} << none << "11.5";
        QTest::newRow("unary minus, brackets") << "-(2+3)*2" << QVariantMap{} << none << "-10";
        // The printed form is 0.3, not the long binary expansion of the double sum.
        QTest::newRow("natural form") << "0.1+0.2" << QVariantMap{} << none << "0.3";
        QTest::newRow("dataset prefix") << "t_Report.f_sum7 + w_Report.F_SUM8"
                                        << QVariantMap{{"f_sum7", 1.5}, {"f_sum8", 2}} << none << "3.5";
        // Dividing by zero gives no value, and no value prints blank even under a numeric mask.
        QTest::newRow("division by zero")
            << "summa/hours" << QVariantMap{{"summa", 10}, {"hours", 0}} << "#0.00"
            << "";
        // No value passes on through the later *2 and +1, so the result is still blank.
        QTest::newRow("no value carried on")
            << "(summa/hours)*2+1" << QVariantMap{{"summa", 10}, {"hours", 0.0}} << "#0.00"
            << "";
        QTest::newRow("division by an empty field")
            << "summa/1.2/hours" << QVariantMap{{"summa", 10}, {"hours", empty}} << "#0.00"
            << "";
        // STR of no value joins as empty text, which leaves only "x".
        QTest::newRow("STR of no value") << "'x' + STR(1/0)" << QVariantMap{} << none << "x";
        // In arithmetic an empty field counts as 0. Printed on its own it stays blank, as the next
        // row shows, and negating it gives 0.
        QTest::newRow("empty field counts as 0") << "kolvo+1" << QVariantMap{{"kolvo", empty}} << none << "1";
        QTest::newRow("empty field prints blank") << "kolvo" << QVariantMap{{"kolvo", empty}} << "#0.00"
                                                  << "";
        QTest::newRow("negated empty field") << "-kolvo" << QVariantMap{{"kolvo", empty}} << none << "0";
        QTest::newRow("text joining")
            << "fio + ' (' + STR(h) + ' ч.)'" << QVariantMap{{"fio", "Иванов"}, {"h", 12.5}} << none
            << "Иванов (12.5 ч.)";
        // Adding a number to text joins the number's printed form.
        QTest::newRow("text and number joined") << "'№' + 5" << QVariantMap{} << none << "№5";
        QTest::newRow("apostrophe in text") << "'O''Neil'" << QVariantMap{} << none << "O'Neil";
        QTest::newRow("text equality")
            << "IF(fio='Иванов',1,0)" << QVariantMap{{"fio", "Иванов"}} << none << "1";
        QTest::newRow("text order") << "IF('б'>'а','да','нет')" << QVariantMap{} << none << "да";
        // "7.0" is numeric text, so it equals 7 when compared as a number.
        QTest::newRow("numeric text compared as a number")
            << "IF(code=7,'да','нет')" << QVariantMap{{"code", "7.0"}} << none << "да";
        // Each comparison yields 1 or 0: 1<2 gives 1, 2<=2 gives 1, 3>=4 gives 0 and 1<>1 gives 0,
        // which makes "1100".
        QTest::newRow("other comparisons")
            << "STR(1<2)+STR(2<=2)+STR(3>=4)+STR(1<>1)" << QVariantMap{} << none << "1100";
        QTest::newRow("mask #0.00") << "summa" << QVariantMap{{"summa", 2}} << "#0.00"
                                    << "2.00";
        QTest::newRow("mask #0.000") << "summa" << QVariantMap{{"summa", 0.5}} << "#0.000"
                                     << "0.500";
        // The mask #0 rounds 1234.6 up to 1235.
        QTest::newRow("mask #0") << "summa" << QVariantMap{{"summa", 1234.6}} << "#0"
                                 << "1235";
        // "1" + "2" joins as the text "12", and the mask then reads that text as the number 12,
        // printing "12.00".
        QTest::newRow("mask on a sum of texts") << "a+b" << QVariantMap{{"a", "1"}, {"b", "2"}} << "#0.00"
                                                << "12.00";
        QTest::newRow("page number") << "'Лист ' + STR(pagenumber)" << QVariantMap{} << none << "Лист 3";
        // Dates print as day.month.year with leading zeros.
        QTest::newRow("date field") << "d" << QVariantMap{{"d", QDate(2021, 3, 5)}} << none << "05.03.2021";
    }
    void printsValues() {
        QFETCH(QString, expression);
        QFETCH(QVariantMap, fields);
        QFETCH(QString, mask);
        QFETCH(QString, printed);
        const RowContext row(fields, 3);
        Expression e(expression);
        // Each name is resolved to a column of the row before evaluation. An unknown name makes
        // columnOf throw.
        e.bind([&row](const QString& name) { return row.columnOf(name); }, nullptr);
        // The expression is evaluated against the same row it was bound to, then formatted with
        // the row's mask.
        QCOMPARE(e.evaluate(row).format(mask), printed);
    }

    void faultsAreNamedAtDeclaration_data() {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("fault");
        QTest::newRow("IF with two arguments") << "IF(a=1,2)"
                                               << "IF принимает аргументов: 3";
        QTest::newRow("unknown function") << "round(a)"
                                          << "неизвестная функция «round»";
        QTest::newRow("unclosed bracket") << "sum(a"
                                          << "ожидается «)»";
        QTest::newRow("unclosed quote") << "'abc"
                                        << "не закрыта кавычка";
        QTest::newRow("dangling operator") << "a +"
                                           << "выражение не закончено";
        QTest::newRow("two names") << "a b"
                                   << "лишний текст";
        QTest::newRow("stray sign") << "a ; b"
                                    << "лишний текст";
    }
    // report::expr must reject a bad expression as soon as it is built. The message has to name
    // both the fault and the whole expression text.
    void faultsAreNamedAtDeclaration() {
        QFETCH(QString, expression);
        QFETCH(QString, fault);
        try {
            report::expr(expression);
            // This line is reached only when report::expr throws nothing.
            QFAIL("no fault reported");
        } catch (const LayoutError& e) {
            QVERIFY2(e.message().contains(fault), qPrintable(e.message()));
            QVERIFY2(e.message().contains(expression), qPrintable(e.message()));
        }
    }
};

PIECEWORK_TEST_WITHOUT_SERVER(ExpressionTest)
#include "tst_expressions.moc"
