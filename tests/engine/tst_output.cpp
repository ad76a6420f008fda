// Paper, PDF and preview output of a report: the texts reach the PDF, the page looks as laid out, and
// the preview opens maximised with the whole page in view and prints from there.
#include "reports/engine/Preview.h"
#include "reports/engine/Report.h"
#include "tests/engine/Fixture.h"
#include "tests/support/Support.h"
#include "tests/support/TestMain.h"

#include <QImage>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace report;

namespace {

// Runs a tool of poppler-utils and returns what it printed.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

const QStringList workersTexts{
    "Иванов И.И.", "Петров П.П.", "Сумма без Р/К", "Готовая продукция", "Заготовки", "(RAL: 1013)", "(грунт)",
    "С хоз.р.:",   "Итого:",      "21.67"};

void verifyTexts(const QString& pdf, const QStringList& texts) {
    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const QString& expected : texts)
        QVERIFY2(text.contains(expected), qPrintable(expected + "\n" + text));
}

} // namespace

class OutputTest : public QObject {
    Q_OBJECT
    std::unique_ptr<enginetest::Fixture> fx;

private Q_SLOTS:
    void init() { fx = std::make_unique<enginetest::Fixture>(); }
    void cleanup() { fx.reset(); }

    void pdfHoldsTheTextsAndLooksAsLaidOut_data() {
        QTest::addColumn<QPageLayout::Orientation>("orientation");
        QTest::addColumn<QString>("pageSize");
        QTest::newRow("portrait") << QPageLayout::Portrait << "595 x 842 pts (A4)";
        QTest::newRow("landscape") << QPageLayout::Landscape << "842 x 595 pts (A4)";
    }
    void pdfHoldsTheTextsAndLooksAsLaidOut() {
        QFETCH(QPageLayout::Orientation, orientation);
        QFETCH(QString, pageSize);
        auto rows = fx->workRows();
        Report report = enginetest::workersReport(*rows);
        report.page().orientation = orientation;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("workers.pdf"));
        QVERIFY(report.exportPdf(pdf));
        verifyTexts(pdf, workersTexts);
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
        QVERIFY2(info.contains(pageSize), qPrintable(info));

        // The rendered page: the totals band is grey where it has no text, the margin is white, and
        // there is ink on the page.
        const int dpi = 60;
        run(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
             QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
        const QImage image(dir.filePath(QStringLiteral("page.png")));
        QVERIFY(!image.isNull());
        const Document document = report.prepare();
        const auto pixel = [&](QPointF mm) { return image.pixelColor((mm * dpi / 25.4).toPoint()); };
        const Box& totals = document.pages[0].boxes.back();
        QCOMPARE(totals.fill, grey(220));
        QCOMPARE(pixel(QPointF(totals.rect.left() + 20, totals.rect.center().y())), grey(220));
        QCOMPARE(pixel(QPointF(5, 5)), QColor(Qt::white));
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += qGray(image.pixel(x, y)) < 100;
        QVERIFY2(ink > 500, qPrintable(QString::number(ink)));
    }

    void unwritablePdfIsReportedAsFailure() {
        auto rows = fx->workRows();
        const Report report = enginetest::workersReport(*rows);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*")));
        QVERIFY(!report.exportPdf(QStringLiteral("/nonexistent-folder/report.pdf")));
    }

    void previewIsMaximisedWithTheWholePageAndPrints() {
        auto rows = fx->workRows();
        const Report report = enginetest::workersReport(*rows);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
        testing::ModalScripts modal;
        QString title;
        bool maximised = false;
        int zoomMode = -1, pages = 0;
        bool openAfterPrinting = false;
        modal.push([&](QDialog* dialog) {
            auto* preview = qobject_cast<PreviewDialog*>(dialog);
            if (!preview) return int(QDialog::Rejected);
            title = dialog->windowTitle();
            maximised = dialog->windowState().testFlag(Qt::WindowMaximized);
            zoomMode = preview->view()->zoomMode();
            pages = preview->view()->pageCount();
            // "Печать", and in the print dialog a PDF file chosen as the printer.
            modal.push([&](QDialog* printDialog) {
                auto* chosen = qobject_cast<QPrintDialog*>(printDialog);
                if (!chosen) return int(QDialog::Rejected);
                chosen->printer()->setOutputFormat(QPrinter::PdfFormat);
                chosen->printer()->setOutputFileName(pdf);
                return int(QDialog::Accepted);
            });
            preview->printAction->trigger();
            openAfterPrinting = preview->isVisible();
            return int(QDialog::Accepted);
        });
        QCOMPARE(report.preview(), int(QDialog::Accepted));
        QCOMPARE(modal.shown.size(), 2);
        QVERIFY(openAfterPrinting);
        QCOMPARE(title, QStringLiteral("Отчёт по рабочим"));
        QVERIFY(maximised);
        QCOMPARE(zoomMode, int(QPrintPreviewWidget::FitInView));
        QCOMPARE(pages, 1);
        verifyTexts(pdf, workersTexts);
    }
};

PIECEWORK_TEST(OutputTest)
#include "tst_output.moc"
