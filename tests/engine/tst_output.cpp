// Paper, PDF and preview output of a report: the texts reach the PDF, the page looks as laid out,
// the same report on other paper keeps every line, no text passes its item's edges, and the preview
// opens maximised with the whole page in view, sets the page up, prints and saves a PDF.
#include "engine/PageSetupDialog.h"
#include "engine/Preview.h"
#include "engine/Renderer.h"
#include "engine/Report.h"
#include "engine/SavedFiles.h"
#include "tests/engine/Fixture.h"
#include "tests/support/ExcelCapture.h"
#include "tests/support/PdfReader.h"
#include "tests/support/Support.h"
#include "tests/support/TestMain.h"
#include "ui/Clock.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace report;

namespace {

using testing::runTool;

const QStringList workersTexts{
    "Иванов И.И.", "Петров П.П.", "Сумма без Р/К", "Готовая продукция", "Заготовки", "(RAL: 1013)", "(грунт)",
    "С хоз.р.:",   "Итого:",      "21.67"};

void verifyTexts(const QString& pdf, const QStringList& texts) {
    const QString text = testing::pdfText(pdf);
    for (const QString& expected : texts)
        QVERIFY2(text.contains(expected), qPrintable(expected + "\n" + text));
}

const QDate kPrinted(2026, 12, 3);

// The lines of a PDF's pages but the page footers, running headers and groups marked as continued,
// each with the number of times it is printed.
QMap<QString, int> bodyLines(const QString& pdf) {
    QMap<QString, int> counts;
    for (const QString& line : testing::pdfLines(pdf))
        if (!line.contains(QStringLiteral("Стр.")) && line != QStringLiteral("Отчёт по рабочим") &&
            !line.contains(QStringLiteral("(продолжение)")))
            ++counts[line];
    return counts;
}

// Every word of every page inside the page's margins; each page ends with the printing date at the
// left margin and "Стр. N из M" at the right one, M being the number of pages.
void verifyPagesWithinMargins(const QString& pdf, const QPageLayout& page) {
    const QList<testing::PdfPage> pages = testing::pdfPages(pdf);
    QVERIFY(pages.size() >= 3);
    const QRectF printable = page.paintRect(QPageLayout::Point);
    const double slack = 1;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const QList<testing::PdfWord>& words = pages[p].words;
        QCOMPARE(pages[p].size.toSize(), page.fullRect(QPageLayout::Point).size().toSize());
        for (const testing::PdfWord& word : words)
            QVERIFY2(
                printable.adjusted(-slack, -slack, slack, slack).contains(word.box),
                qPrintable(QStringLiteral("page %1: «%2» outside the margins").arg(p + 1).arg(word.text)));
        qsizetype at = -1;
        for (qsizetype w = 0; w + 3 < words.size(); ++w)
            if (words[w].text == QStringLiteral("Стр.")) at = w;
        QVERIFY2(at >= 0, qPrintable(pages[p].text()));
        QCOMPARE(QStringLiteral("%1 %2 %3").arg(words[at + 1].text, words[at + 2].text, words[at + 3].text),
                 QStringLiteral("%1 из %2").arg(p + 1).arg(pages.size()));
        QVERIFY2(qAbs(words[at + 3].box.right() - printable.right()) < slack,
                 qPrintable(QString::number(words[at + 3].box.right())));
        const auto date = std::find_if(words.begin(), words.end(), [](const testing::PdfWord& word) {
            return word.text == kPrinted.toString(QStringLiteral("dd.MM.yyyy"));
        });
        QVERIFY(date != words.end());
        QVERIFY(qAbs(date->box.left() - printable.left()) < slack);
        QVERIFY(qAbs(date->box.bottom() - words[at].box.bottom()) < slack);
    }
}

// The columns of an image painted darker than white, in its rows from top to bottom (device pixels).
QList<int> inkedColumns(const QImage& image, int top, int bottom) {
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x)
        for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
            if (qGray(image.pixel(x, y)) < 250) {
                columns << x;
                break;
            }
    return columns;
}

} // namespace

class OutputTest : public QObject {
    Q_OBJECT
    std::unique_ptr<enginetest::Fixture> fx;

private Q_SLOTS:
    void init() {
        fx = std::make_unique<enginetest::Fixture>();
        ui::Clock::set(QDateTime(kPrinted, QTime(8, 30)));
    }
    void cleanup() {
        fx.reset();
        ui::Clock::set(QDateTime());
    }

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
        const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
        QVERIFY2(info.contains(pageSize), qPrintable(info));

        // The rendered page: the totals band is grey where it has no text, the margin is white, and
        // there is ink on the page.
        const int dpi = 60;
        runTool(QStringLiteral("pdftoppm"),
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

    // A plant of several pages laid out again on other paper: every line of the A4 portrait pages is
    // printed as often on the others, nothing passes the margins, and every page is numbered at its
    // right margin, dated at its left one.
    void everyLineOnAnyPaper_data() {
        QTest::addColumn<int>("paper");
        QTest::addColumn<QPageLayout::Orientation>("orientation");
        QTest::addColumn<QMarginsF>("margins");
        const QMarginsF tens(10, 10, 10, 10);
        QTest::newRow("A4 landscape") << int(QPageSize::A4) << QPageLayout::Landscape << tens;
        QTest::newRow("Letter") << int(QPageSize::Letter) << QPageLayout::Portrait << tens;
        QTest::newRow("A4, wide margins: shrunk to the width")
            << int(QPageSize::A4) << QPageLayout::Portrait << QMarginsF(35, 15, 30, 20);
    }
    void everyLineOnAnyPaper() {
        QFETCH(int, paper);
        QFETCH(QPageLayout::Orientation, orientation);
        QFETCH(QMarginsF, margins);
        const QPageLayout page(QPageSize(QPageSize::PageSizeId(paper)), orientation, margins);
        auto rows = fx->plantRows();
        Report report = enginetest::workersReport(*rows);
        report.numberPages(9);
        QTemporaryDir dir;
        const QString portrait = dir.filePath(QStringLiteral("portrait.pdf"));
        const QString other = dir.filePath(QStringLiteral("other.pdf"));
        QVERIFY(report.exportPdf(portrait));
        QVERIFY(report.exportPdf(other, page));

        const QMap<QString, int> expected = bodyLines(portrait);
        const QMap<QString, int> printed = bodyLines(other);
        QVERIFY(expected.size() > 50);
        for (auto line = expected.begin(); line != expected.end(); ++line)
            QVERIFY2(printed.value(line.key()) == line.value(), qPrintable(line.key()));
        QCOMPARE(printed.size(), expected.size());
        verifyPagesWithinMargins(portrait, report.page().pageLayout());
        verifyPagesWithinMargins(other, page);
    }

    // A text longer than its item is cut short at the item's edges, whatever its alignment, weight
    // and size, on a screen's resolution and a printer's. An item given only a position reaches the
    // next item of its row.
    void longTextsStayInTheirItems_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<double>("points");
        QTest::addColumn<double>("width"); // 0: up to the next item, at 60 mm
        QTest::addColumn<bool>("inked");
        const int left = Qt::AlignLeft, centre = Qt::AlignHCenter, right = Qt::AlignRight;
        QTest::newRow("kind of production") << "Готовая продукция" << left << false << 9.0 << 27.0 << true;
        QTest::newRow("long, centred, bold")
            << "Детальный отчет по продукции за период" << centre << true << 10.0 << 30.0 << true;
        QTest::newRow("right-aligned")
            << "Сумма без районного коэффициента" << right << false << 9.0 << 20.0 << true;
        QTest::newRow("wide number") << "1234567890.123" << centre << true << 11.0 << 9.0 << true;
        QTest::newRow("one long word")
            << "Сверхдлиннаямаркаизделиябезединогопробела" << left << false << 8.0 << 41.0 << true;
        QTest::newRow("up to the next item") << "Очень длинное наименование номенклатурной группы изделий"
                                             << left << true << 11.0 << 0.0 << true;
        QTest::newRow("narrower than an ellipsis") << "Брак" << centre << false << 9.0 << 1.0 << false;
    }
    void longTextsStayInTheirItems() {
        QFETCH(QString, text);
        QFETCH(int, alignment);
        QFETCH(bool, bold);
        QFETCH(double, points);
        QFETCH(double, width);
        QFETCH(bool, inked);
        Item item = label(text).at(20).bold(bold).font(points);
        if (alignment == Qt::AlignHCenter) item = item.center();
        if (alignment == Qt::AlignRight) item = item.right();
        if (width > 0) item = item.width(width);
        Layout layout;
        layout.reportHeader().row({item, label(QStringLiteral(" ")).at(60)});
        const Document document = render(layout, nullptr);
        const Page& page = document.pages.at(0);
        const TextRun& run = page.texts.at(0);
        QCOMPARE(run.text, text);
        QCOMPARE(run.rect.left(), 10 + 20.0);
        QCOMPARE(run.rect.right(), 10 + (width > 0 ? 20 + width : 60));

        for (const int dpi : {96, 300}) {
            const double dotsPerMm = dpi / 25.4;
            QImage image(QSizeF(210 * dotsPerMm, 40 * dotsPerMm).toSize(), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            paintPage(page, painter, dotsPerMm);
            painter.end();
            const QList<int> columns = inkedColumns(image, 0, image.height());
            QCOMPARE(!columns.isEmpty(), inked);
            if (columns.isEmpty()) continue;
            QVERIFY2(columns.first() >= std::floor(run.rect.left() * dotsPerMm),
                     qPrintable(QStringLiteral("%1 dpi: ink at %2").arg(dpi).arg(columns.first())));
            QVERIFY2(columns.last() < std::ceil(run.rect.right() * dotsPerMm),
                     qPrintable(QStringLiteral("%1 dpi: ink at %2, the item ends at %3")
                                    .arg(dpi)
                                    .arg(columns.last())
                                    .arg(run.rect.right() * dotsPerMm)));
        }
    }

    // A text a little too wide for its item is printed whole in a smaller size: a total keeps every
    // digit, a kind of production every letter, and neither passes its item's right edge.
    void slightlyTooWideTextsArePrintedWhole() {
        Layout layout;
        layout.reportHeader().row({label(QStringLiteral("Готовая продукция")).font(9).at(99).width(27),
                                   label(QStringLiteral("1276454.50")).bold().font(11).at(170)});
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("narrow.pdf"));
        QVERIFY(savePdf(render(layout, nullptr), pdf));
        const QList<testing::PdfPage> pages = testing::pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages[0].text(), QStringLiteral("Готовая продукция 1276454.50"));
        const auto points = [](double mm) { return mm * 72 / 25.4; };
        const QList<testing::PdfWord>& words = pages[0].words;
        QVERIFY(words[1].box.right() <= points(10 + 99 + 27) + 0.1);
        QVERIFY(words[2].box.left() >= points(10 + 170) - 0.1);
        QVERIFY(words[2].box.right() <= points(10 + 190) + 0.1);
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
        testing::MessageRecorder messages;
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
        // Printed into a file: where it went.
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("Отчёт сохранён в файл «printed.pdf»\nв папке %1")
                                 .arg(QDir::toNativeSeparators(dir.path()))});
    }

    // The arrows move a page on or back, and the number beside them follows.
    void pageArrowsShowTheirPage() {
        auto rows = fx->plantRows();
        const Report report = enginetest::workersReport(*rows);
        testing::ModalScripts modal;
        QStringList numbers;
        modal.push([&](QDialog* dialog) {
            QLabel* number = nullptr;
            for (QLabel* label : dialog->findChildren<QLabel*>())
                if (label->text().contains(QStringLiteral(" из "))) number = label;
            QAction *back = nullptr, *on = nullptr;
            for (QAction* action : dialog->findChildren<QAction*>()) {
                if (action->text() == QStringLiteral("◀")) back = action;
                if (action->text() == QStringLiteral("▶")) on = action;
            }
            if (!number || !back || !on) return int(QDialog::Rejected);
            numbers << number->text();
            on->trigger();
            numbers << number->text();
            back->trigger();
            numbers << number->text();
            return int(QDialog::Rejected);
        });
        report.preview();
        QCOMPARE(numbers.size(), 3);
        const QString count = numbers.front().section(QStringLiteral(" из "), 1);
        QVERIFY(count.toInt() >= 2);
        QCOMPARE(numbers, (QStringList{"1 из " + count, "2 из " + count, "1 из " + count}));
    }

    // "Параметры страницы" shows the layout's own paper, orientation and margins; landscape with a
    // wider left margin chosen there lays the pages out again for it, and the preview shows them.
    void pageSetUpLaysTheReportOutAgain() {
        auto rows = fx->plantRows();
        Report report = enginetest::workersReport(*rows);
        report.numberPages(9);
        testing::ModalScripts modal;
        QString paper;
        QMarginsF margins;
        bool portrait = false;
        int pagesBefore = 0, pagesAfter = 0;
        Document after;
        modal.push([&](QDialog* dialog) {
            auto* preview = qobject_cast<PreviewDialog*>(dialog);
            if (!preview) return int(QDialog::Rejected);
            pagesBefore = preview->view()->pageCount();
            modal.push([&](QDialog* shown) {
                auto* setup = qobject_cast<PageSetupDialog*>(shown);
                if (!setup) return int(QDialog::Rejected);
                paper = setup->paperBox->currentText();
                margins =
                    QMarginsF(setup->leftMargin->text().toDouble(), setup->topMargin->text().toDouble(),
                              setup->rightMargin->text().toDouble(), setup->bottomMargin->text().toDouble());
                portrait = setup->portraitButton->isChecked();
                QTest::mouseClick(setup->landscapeButton, Qt::LeftButton);
                // A click into the margin and "25" typed: the margin is 25, not "1025" refused.
                QTest::mouseClick(setup->leftMargin, Qt::LeftButton);
                QTest::keyClicks(setup->leftMargin, QStringLiteral("25"));
                QTest::mouseClick(setup->buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
                return int(QDialog::Accepted);
            });
            preview->pageSetupAction->trigger();
            pagesAfter = preview->view()->pageCount();
            after = preview->document();
            return int(QDialog::Rejected);
        });
        report.preview();
        QCOMPARE(modal.shown.size(), 2);
        QCOMPARE(paper, QStringLiteral("A4"));
        QCOMPARE(margins, QMarginsF(10, 10, 10, 10));
        QVERIFY(portrait);

        QCOMPARE(after.page.orientation(), QPageLayout::Landscape);
        QCOMPARE(after.page.margins(QPageLayout::Millimeter), QMarginsF(25, 10, 10, 10));
        QCOMPARE(int(after.pages.size()), pagesAfter);
        QVERIFY2(pagesAfter > pagesBefore,
                 qPrintable(QStringLiteral("%1 > %2").arg(pagesAfter).arg(pagesBefore)));
        const QRectF printable(25, 10, 297 - 25 - 10, 210 - 10 - 10);
        for (const Page& page : after.pages)
            for (const TextRun& run : page.texts)
                QVERIFY2(printable.adjusted(0, 0, 1e-9, 1e-9).contains(run.rect), qPrintable(run.text));
        QCOMPARE(after.pages.back().lines().last(),
                 QStringLiteral("03.12.2026 | Стр. %1 из %1").arg(pagesAfter));
    }

    // "Сохранить в PDF" proposes the report's name in the documents folder, numbered when that name is
    // taken; the PDF holds the pages as shown, titled with the report's title, and the preview stays
    // open.
    void savesAPdfInTheDocumentsFolder() {
        testing::PrivateHome home;
        testing::MessageRecorder messages;
        auto rows = fx->workRows();
        Report report = enginetest::workersReport(*rows);
        report.setFileName(QStringLiteral("Отчёт по рабочим 01.12.2020–01.01.2021"));
        QFile taken(
            QDir(home.documents()).filePath(QStringLiteral("Отчёт по рабочим 01.12.2020–01.01.2021.pdf")));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        testing::ModalScripts modal;
        QString saved;
        bool open = false;
        modal.push([&](QDialog* dialog) {
            auto* preview = qobject_cast<PreviewDialog*>(dialog);
            if (!preview) return int(QDialog::Rejected);
            modal.push([&](QDialog* shown) {
                auto* files = qobject_cast<QFileDialog*>(shown);
                if (!files || files->selectedFiles().isEmpty()) return int(QDialog::Rejected);
                saved = files->selectedFiles().constFirst();
                return int(QDialog::Accepted);
            });
            preview->savePdfAction->trigger();
            open = preview->isVisible();
            return int(QDialog::Rejected);
        });
        report.preview();
        QCOMPARE(saved, QDir(home.documents())
                            .filePath(QStringLiteral("Отчёт по рабочим 01.12.2020–01.01.2021 (2).pdf")));
        QVERIFY(open);
        QCOMPARE(testing::pdfTitle(saved), QStringLiteral("Отчёт по рабочим"));
        verifyTexts(saved, workersTexts);
        QCOMPARE(home.documentNames().size(), 2);
        // Where it went, with a way to open the folder.
        QCOMPARE(messages.texts(),
                 QStringList{
                     QStringLiteral("Отчёт сохранён в файл «Отчёт по рабочим 01.12.2020–01.01.2021 (2).pdf»"
                                    "\nв папке %1")
                         .arg(QDir::toNativeSeparators(home.documents()))});
        QCOMPARE(messages.last().action, QStringLiteral("Открыть папку"));
    }

    // Where the desktop has no documents folder yet, the PDF goes into one made for it, not the home
    // folder; "Открыть папку" opens that folder.
    void makesAMissingDocumentsFolder() {
        testing::PrivateHome home(false);
        testing::MessageRecorder messages;
        messages.answers = {true}; // "Открыть папку"
        QStringList openedFolders;
        const report::FolderOpener previous = report::setFolderOpener([&](const QString& folder) {
            openedFolders << folder;
            return true;
        });
        auto rows = fx->workRows();
        Report report = enginetest::workersReport(*rows);
        report.setFileName(QStringLiteral("Отчёт"));
        testing::ModalScripts modal;
        modal.push([&](QDialog* dialog) {
            auto* preview = qobject_cast<PreviewDialog*>(dialog);
            if (!preview) return int(QDialog::Rejected);
            modal.push([](QDialog*) { return int(QDialog::Accepted); }); // the proposed name
            preview->savePdfAction->trigger();
            return int(QDialog::Rejected);
        });
        report.preview();
        report::setFolderOpener(previous);
        QCOMPARE(home.documentNames(), QStringList{QStringLiteral("Отчёт.pdf")});
        QCOMPARE(openedFolders, QStringList{home.documents()});
    }
};

PIECEWORK_TEST(OutputTest)
#include "tst_output.moc"
