// Persons of the enterprise table whose code is no worker number (every contractor is there, not only
// the plant's workers): the journal, the shift timesheet with its print, and both worker reports go on
// working, and such a person matches nobody's entries.
#include "domain/MonthRebuild.h"
#include "engine/Preview.h"
#include "startup/Startup.h"
#include "tests/reports/tst_summary_fixture.h"
#include "tests/support/TestMain.h"
#include "ui/Clock.h"

#include <QRegularExpression>
#include <QTest>

using testing::kFrom;
using testing::kTo;
using testing::SummaryProgram;

namespace {

QStringList column(data::Dataset& list, const char* field) {
    QStringList values;
    for (list.first(); !list.eof(); list.next())
        values << list.fieldByName(QString::fromLatin1(field)).asString();
    return values;
}

} // namespace

class ForeignCodesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { ui::Clock::set(QDateTime()); }

    void everyListWorks_data() {
        QTest::addColumn<QString>("code");
        QTest::newRow("letters") << "АБ-12";
        QTest::newRow("empty") << "";
        QTest::newRow("a sign") << "+1";
        QTest::newRow("digits beyond an integer") << "2147483648";
        QTest::newRow("15 digits") << "999999999999999";
        QTest::newRow("16 digits") << "1234567890123456";
    }
    void everyListWorks() {
        QFETCH(QString, code);
        SummaryProgram p;
        p.program.db.exec(QStringLiteral("insert into cmn_contractor.person (id, s_caption, s_code) values "
                                         "(50, 'Подрядчик П.П.', '%1');")
                              .arg(code));
        startup::Windows& windows = *p.program.windows;

        // The journal of 1 December 2020.
        ui::Clock::set(QDateTime(QDate(2020, 12, 1), QTime(10, 0)));
        windows.journal.activate();
        QCOMPARE(column(windows.journal.shiftList(1), "fio"), QStringList{"Иванов И.И."});

        // The shift timesheet of December, rebuilt, and its print.
        domain::rebuildMonth(p.program.module->connection, domain::shiftRows(), domain::Month{2020, 12});
        QStringList listed, printed;
        testing::ModalScripts modal;
        modal.push([&](QDialog*) {
            listed = column(windows.shiftTimesheet.shiftList(1), "fio");
            modal.pushNext([&](QDialog* dialog) {
                if (auto* preview = qobject_cast<report::PreviewDialog*>(dialog))
                    for (const QString& line : preview->document().lines())
                        printed << line.section(QStringLiteral(" | "), 0, 0);
                return int(QDialog::Rejected);
            });
            windows.shiftTimesheet.printButton->click();
            return int(QDialog::Rejected);
        });
        windows.shiftTimesheet.openOn(QDate(2020, 12, 10));
        QCOMPARE(listed, QStringList({"Иванов И.И.", "Петров П.П."}));
        // The printed rows of people, without the title, the day numbers and the footer.
        QCOMPARE(printed.filter(QRegularExpression(QStringLiteral("^(Иванов|Петров|Подрядчик)"))),
                 QStringList({"Иванов И.И.", "Петров П.П."}));

        // Both worker reports over December.
        p.choose(kFrom, kTo);
        for (const testing::ReportOf& shown : {testing::reportOf(p, testing::Report::Workers),
                                               testing::reportOf(p, testing::Report::WorkersDetail)}) {
            const testing::Printed report = p.print(shown.button, *shown.layout);
            QVERIFY(report.previewed);
            QCOMPARE(report.lines.filter(QStringLiteral("Иванов И.И.")).size(), 1);
            QCOMPARE(report.lines.filter(QStringLiteral("Подрядчик")).size(), 0);
        }
        QCOMPARE(p.messages.texts(), QStringList());
    }
};

PIECEWORK_TEST(ForeignCodesTest)

#include "tst_foreign_codes.moc"
