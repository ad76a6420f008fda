// Persons of the enterprise table whose code is no worker number (every contractor is there, not only
// the plant's workers): the journal, the shift timesheet with its print, and both worker reports go on
// working, and such a person matches nobody's entries.
#include "domain/TimesheetStore.h"
#include "journal/JournalWindow.h"
#include "reports/SummaryReportsWindow.h"
#include "reports/WorkersDetailLayout.h"
#include "reports/WorkersReportLayout.h"
#include "reports/engine/Preview.h"
#include "startup/DataModule.h"
#include "startup/Forms.h"
#include "tests/reports/tst_summary_fixture.h"
#include "tests/support/TestMain.h"
#include "timesheets/ShiftTimesheetLayout.h"
#include "timesheets/ShiftTimesheetWindow.h"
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
        Forms& forms = *p.program.forms;

        // The journal of 1 December 2020.
        ui::Clock::set(QDateTime(QDate(2020, 12, 1), QTime(10, 0)));
        for (int shift = 1; shift <= 4; ++shift)
            forms.journal->shiftList(shift).setParam(QStringLiteral("ok"), QStringLiteral("ta"));
        forms.journal->FormActivate();
        QCOMPARE(column(p.program.module->Smena1, "fio"), QStringList{"Иванов И.И."});

        // The shift timesheet of December, rebuilt, and its print.
        domain::rebuildMonth(p.program.module->connection, domain::shiftRows(), domain::Month{2020, 12});
        QStringList listed, printed;
        forms.shiftTimesheet->openFrom(QDate(2020, 12, 10), [&](QDialog*) {
            listed = column(p.program.module->H_Tabel_1, "fio");
            testing::ModalScripts modal;
            modal.push([&](QDialog* dialog) {
                if (auto* preview = qobject_cast<report::PreviewDialog*>(dialog))
                    for (const QString& line : preview->document().lines())
                        printed << line.section(QStringLiteral(" | "), 0, 0);
                return int(QDialog::Rejected);
            });
            forms.shiftTimesheet->Button6->click();
            return int(QDialog::Rejected);
        });
        QCOMPARE(listed, QStringList({"Иванов И.И.", "Петров П.П."}));
        // The printed rows of people, without the title, the day numbers and the footer.
        QCOMPARE(printed.filter(QRegularExpression(QStringLiteral("^(Иванов|Петров|Подрядчик)"))),
                 QStringList({"Иванов И.И.", "Петров П.П."}));

        // Both worker reports over December.
        p.choose(kFrom, kTo);
        for (const auto& [button, layout] :
             {std::pair<QPushButton*, PeriodLayout*>{p.reports.Button4, forms.workersReport},
              {p.reports.Button1, forms.workersDetail}}) {
            const testing::Printed report = p.print(button, *layout);
            QVERIFY(report.previewed);
            QCOMPARE(report.lines.filter(QStringLiteral("Иванов И.И.")).size(), 1);
            QCOMPARE(report.lines.filter(QStringLiteral("Подрядчик")).size(), 0);
        }
        QCOMPARE(p.messages.texts(), QStringList());
    }
};

PIECEWORK_TEST(ForeignCodesTest)

#include "tst_foreign_codes.moc"
