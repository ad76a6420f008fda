// The printed period reports of a plant big enough for several pages: every page after the first is
// headed with the title and the column captions, a group that runs on is named again and marked
// "(продолжение)", the body of the first page is laid out as before; a saved PDF is titled with the
// report's title and named after the report and its period, and exports of one period keep both
// workbooks.
#include "engine/Preview.h"
#include "reports/PeriodLayout.h"
#include "reports/ProductsDetailLayout.h"
#include "reports/ProductsReportLayout.h"
#include "reports/SummaryReportsWindow.h"
#include "reports/WorkersDetailLayout.h"
#include "reports/WorkersReportLayout.h"
#include "tests/reports/tst_summary_fixture.h"
#include "tests/support/PdfReader.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>
#include <QTest>

using testing::kFrom;
using testing::kTo;
using testing::reportOf;
using testing::ReportOf;
using testing::SummaryProgram;

namespace {

// Fifteen more workers with nine December entries each, on the three products by turns, each entry
// of its own colour: every worker has three nomenclature groups of three rows, and every product
// report row is a worker's.
const char* const kBigPlant =
    "insert into cmn_contractor.person (id, s_caption) "
    "select 100 + w, 'Работник ' || lpad(w::text, 2, '0') from generate_series(1, 15) w;"
    "insert into accounts_dep.smena (data, smena, w_id, i_id, o_id, cena, kol_vo, brak, color, time, ok, "
    "prize) "
    "select date '2020-12-01' + (w + c) % 28, 1, 100 + w, 10 + c % 3, (array[100, 101, 103])[c % 3 + 1], "
    "1.5, 2 + c, 0, w * 10 + c, 4, 'ok', 0 from generate_series(1, 15) w, generate_series(0, 8) c;";

const QString kTitle = QStringLiteral("Отчет по рабочим за период с 01.12.2020 по 01.01.2021");

// A run as text: where, in which font, what.
QString describe(const report::TextRun& run) {
    return QStringLiteral("%1 %2 %3 %4 %5 %6%7 %8: %9")
        .arg(run.rect.left(), 0, 'f', 3)
        .arg(run.rect.top(), 0, 'f', 3)
        .arg(run.rect.width(), 0, 'f', 3)
        .arg(run.rect.height(), 0, 'f', 3)
        .arg(run.family)
        .arg(run.size)
        .arg(run.bold ? QStringLiteral(" bold") : QString())
        .arg(int(run.alignment))
        .arg(run.text);
}

// The runs of a page above its footer (the runs of its lowest row).
QStringList body(const report::Page& page) {
    double footer = 0;
    for (const report::TextRun& run : page.texts)
        footer = std::max(footer, run.rect.top());
    QStringList runs;
    for (const report::TextRun& run : page.texts)
        if (run.rect.top() < footer) runs << describe(run);
    return runs;
}

} // namespace

class PrintedReportsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each report of the big plant on several pages. The first page's body is the layout's as it was
    // (no running header, the bare page number for footer), run for run; every later page starts
    // with the title row, then the group that runs on from the page before, marked as continued;
    // every page ends with the printing date and "Стр. N из M".
    void laterPagesSayWhatTheyBelongTo_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("continued"); // the header of a group that runs on
        QTest::newRow("workers") << "workers"
                                 << R"(^Работник \d\d \(продолжение\) \| Сумма без Р/К$)";
        QTest::newRow("products") << "products"
                                  << R"(^(Корпуса|Крышки|Решётки) \(продолжение\)$)";
        QTest::newRow("detailed workers") << "workers detail"
                                          << R"(^Работник \d\d \(продолжение\)$)";
        QTest::newRow("detailed products") << "products detail"
                                           << R"(^(Корпуса|Крышки|Решётки) \(продолжение\)$)";
    }
    void laterPagesSayWhatTheyBelongTo() {
        QFETCH(QString, button);
        QFETCH(QString, continued);
        SummaryProgram p;
        p.program.db.exec(QString::fromUtf8(kBigPlant));
        p.choose(kFrom, kTo);
        const ReportOf chosen = reportOf(p, button);
        report::Document printed, before;
        testing::ModalScripts scripts;
        scripts.push([&](QDialog* dialog) {
            auto* preview = qobject_cast<report::PreviewDialog*>(dialog);
            if (!preview) return int(QDialog::Rejected);
            printed = preview->document();
            report::Report asItWas = chosen.layout->report;
            asItWas.runningHeader() = report::Band();
            asItWas.pageFooter() = report::Band();
            asItWas.pageFooter().row({report::expr("PAGENUMBER").at(176).font(9)});
            before = asItWas.prepare();
            return int(QDialog::Rejected);
        });
        chosen.button->click();
        QCOMPARE(scripts.shown.size(), 1);

        const int pages = int(printed.pages.size());
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        QCOMPARE(body(printed.pages[0]), body(before.pages[0]));
        QCOMPARE(before.pages[0].lines().last(), QStringLiteral("1"));

        const QString titleRow = printed.pages[0].lines().first();
        QVERIFY(titleRow.startsWith(QStringLiteral("   ") + chosen.layout->report.title()));
        const QRegularExpression continuedHeader(continued);
        int runOn = 0;
        for (int n = 0; n < pages; ++n) {
            const QStringList lines = printed.pages[size_t(n)].lines();
            QCOMPARE(lines.last(), QStringLiteral("15.01.2021 | Стр. %1 из %2").arg(n + 1).arg(pages));
            if (n == 0) continue;
            QCOMPARE(lines.first(), titleRow);
            if (continuedHeader.match(lines.at(1)).hasMatch()) ++runOn;
            for (const QString& line : lines.mid(2))
                if (line.contains(QStringLiteral("(продолжение)")))
                    QVERIFY2(line.endsWith(QStringLiteral(" (продолжение)")) && lines.indexOf(line) <= 3,
                             qPrintable(line));
        }
        QVERIFY2(runOn >= 1, "no group runs on to another page");
    }

    // The workers report's page 2: a worker whose rows run on from page 1 is named again, and his
    // nomenclature group when it runs on too.
    void workerRunsOnToPageTwo() {
        SummaryProgram p;
        p.program.db.exec(QString::fromUtf8(kBigPlant));
        p.choose(kFrom, kTo);
        QStringList first, second;
        testing::ModalScripts scripts;
        scripts.push([&](QDialog* dialog) {
            auto* preview = qobject_cast<report::PreviewDialog*>(dialog);
            if (!preview) return int(QDialog::Rejected);
            first = preview->document().pages.at(0).lines();
            second = preview->document().pages.at(1).lines();
            return int(QDialog::Rejected);
        });
        p.reports.workersReportButton->click();
        // The last worker and group headed on page 1.
        QString worker, group;
        for (const QString& line : first) {
            if (line.endsWith(QStringLiteral(" | Сумма без Р/К")))
                worker = line.section(QStringLiteral(" | "), 0, 0);
            else if (QStringList{"Корпуса", "Крышки", "Решётки"}.contains(line))
                group = line;
        }
        QCOMPARE(second.at(0), QStringLiteral("   ") + kTitle);
        QCOMPARE(second.at(1), worker + QStringLiteral(" (продолжение) | Сумма без Р/К"));
        if (second.at(2).endsWith(QStringLiteral(" (продолжение)")))
            QCOMPARE(second.at(2), group + QStringLiteral(" (продолжение)"));
    }

    // "Сохранить в PDF" proposes the report's name and period in the documents folder; the PDF's
    // title is the report's title.
    void savedPdfIsTitledAndNamed() {
        SummaryProgram p;
        p.choose(kFrom, kTo);
        QString saved;
        testing::ModalScripts scripts;
        scripts.push([&](QDialog* dialog) {
            auto* preview = qobject_cast<report::PreviewDialog*>(dialog);
            if (!preview) return int(QDialog::Rejected);
            scripts.push([&](QDialog* shown) {
                auto* files = qobject_cast<QFileDialog*>(shown);
                if (!files) return int(QDialog::Rejected);
                saved = files->selectedFiles().value(0);
                return int(QDialog::Accepted);
            });
            preview->savePdfAction->trigger();
            return int(QDialog::Rejected);
        });
        p.reports.workersReportButton->click();
        QCOMPARE(
            saved,
            QDir(p.excel.folder()).filePath(QStringLiteral("Отчет по рабочим 01.12.2020–01.01.2021.pdf")));
        QCOMPARE(testing::pdfTitle(saved), kTitle);
        const QString text = testing::pdfText(saved);
        for (const char* expected : {"Иванов И.И.", "392.50", "15.01.2021", "Стр. 1 из 1"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(text));
    }

    // Two exports of one period: two workbooks in the documents folder, named after the summary and
    // its period, the second numbered, both holding the summary.
    void twoExportsOfOnePeriodKeepBoth() {
        SummaryProgram p;
        p.choose(kFrom, kTo);
        const QStringList first = p.exportRows();
        const QStringList second = p.exportRows();
        QCOMPARE(second, first);
        QCOMPARE(first.size(), 4);
        const QString name = QStringLiteral("Сводная по продукции 01.12.2020–01.01.2021");
        QCOMPARE(p.opened, QStringList({QDir(p.excel.folder()).filePath(name + ".xlsx"),
                                        QDir(p.excel.folder()).filePath(name + " (2).xlsx")}));
        QCOMPARE(p.excel.home.documentNames(), QStringList({name + " (2).xlsx", name + ".xlsx"}));
    }
};

PIECEWORK_TEST(PrintedReportsTest)
#include "tst_printed.moc"
