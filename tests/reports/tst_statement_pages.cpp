// The printed pay statement on the pages a clerk prints it on, A4 portrait, A4 landscape and Letter, for
// a month of 11- and 12-hour days, nine-digit sums and long names: every text is drawn whole in its box,
// the layout fills the page's width, no two words of the saved PDF overlap, nothing is cut short with
// "…", and every word of the portrait version is on the others too.
#include "data/Connection.h"
#include "domain/MonthRebuild.h"
#include "domain/PayStatementStore.h"
#include "reports/PayStatementLayout.h"
#include "tests/support/PdfReader.h"
#include "tests/support/Plants.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// March 2021: Константинопольская-Вознесенская has an entry on every working day, 11 or 12 hours, of a
// product and operations with long names, each line worth nine digits, and housekeeping work; Ли has
// a few short lines.
const char* const kPagesPlant = R"(
insert into cmn_contractor.person (id, s_caption, s_code) values
  (1, 'Константинопольская-Вознесенская Александра Владимировна', '1'), (2, 'Ли И.', '2');
insert into cmn_classifier.item (id, id_level, s_caption) values (5, 2, 'Шкафы');
insert into cmn_gds_and_srv.gds_and_srv (id, s_caption, id_class_item) values
  (10, 'Корпус шкафа управления КШУ-1200/800 с монтажной панелью и вводом', 5), (11, 'Б-10', 5);
insert into accounts_dep.vid_oper (id, vid) values (1, 'Сварка полуавтоматическая в среде защитного газа'),
  (2, 'Покраска порошковая (два слоя, с грунтом)');
insert into accounts_dep.oper (id, vid, naimen, i_id) values (100, 1, 0, 10), (101, 2, 1, 10), (102, 1, 0, 11);
insert into accounts_dep.smena (data, smena, w_id, i_id, o_id, cena, kol_vo, brak, color, time, ok)
select d, 1 + extract(day from d)::int % 3, 1, 10, case when extract(day from d)::int % 2 = 0 then 100 else 101 end,
       case when extract(day from d)::int % 2 = 0 then 999.99 else 123.4567 end,
       999999, extract(day from d)::int % 5, case when extract(day from d)::int % 2 = 0 then 0 else 1013 end,
       11 + extract(day from d)::int % 2, case when extract(day from d)::int % 3 = 0 then 'no' else 'ok' end
  from generate_series(date '2021-03-01', date '2021-03-31', interval '1 day') d
 where extract(isodow from d) < 6;
insert into accounts_dep.smena (data, smena, w_id, i_id, o_id, cena, kol_vo, brak, color, time, ok) values
  ('2021-03-02', 1, 2, 11, 102, 10.5, 12, 2, 0, 8, 'ok'), ('2021-03-03', 4, 2, 11, 102, 15.75, 4, 0, 0, 3, 'no');
insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, i_year, i_smena, cnt, price, i_holiday,
  i_night) values (5, 7777, 1, '2021-03-06', 3, 2021, 1, 12, 150, 1, 0),
  (5, 7778, 1, '2021-03-13', 3, 2021, 1, 11, 98765.4321, 1, 1);
)";
const testing::Plant kPlant{"statement_pages", kPagesPlant};
const testing::PlantRegistration registration(kPlant);

const domain::Month kMarch{2021, 3};

QPageLayout pageOf(QPageSize::PageSizeId size, QPageLayout::Orientation orientation) {
    return QPageLayout(QPageSize(size), orientation, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

QSet<QString> wordsOf(const QList<testing::PdfPage>& pages) {
    QSet<QString> words;
    for (const testing::PdfPage& page : pages)
        for (const testing::PdfWord& word : page.words)
            words.insert(word.text);
    return words;
}

} // namespace

class StatementPagesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::OwnPlant> plant;
    data::Connection* connection = nullptr;
    std::vector<domain::PayStatement> statements;
    QTemporaryDir folder;
    QSet<QString> portraitWords;

    // The statements laid out on the page and saved as a PDF, as "Сохранить в PDF" saves them.
    report::Document print(const QPageLayout& page, const QString& name) {
        const report::Document document =
            reports::layOutStatements(statements, page, reports::statementsTitle(kMarch, statements));
        const bool saved = report::savePdf(document, folder.filePath(name));
        // PIECEWORK_KEEP_PDF names a folder to keep the pages in, to look at them.
        if (const QByteArray keep = qgetenv("PIECEWORK_KEEP_PDF"); !keep.isEmpty())
            QFile::copy(folder.filePath(name), QDir(QString::fromLocal8Bit(keep)).filePath(name));
        if (!saved) qWarning("the PDF was not saved");
        return document;
    }

private Q_SLOTS:
    void initTestCase() {
        plant = std::make_unique<testing::OwnPlant>(kPlant);
        connection = &plant->connection;
        domain::rebuildMonth(*connection, domain::shiftRows(), kMarch);
        domain::rebuildMonth(*connection, domain::extraWorkRows(), kMarch);
        statements = domain::payStatements(*connection, kMarch);
        QCOMPARE(statements.size(), std::size_t(2));
        print(reports::statementPage(), QStringLiteral("portrait.pdf"));
        portraitWords = wordsOf(testing::pdfPages(folder.filePath(QStringLiteral("portrait.pdf"))));
        QVERIFY(portraitWords.size() > 100);
    }
    void cleanupTestCase() { plant.reset(); }

    void pages_data() {
        QTest::addColumn<QPageLayout>("page");
        QTest::addColumn<QString>("file");
        QTest::newRow("A4 portrait") << pageOf(QPageSize::A4, QPageLayout::Portrait) << "a4.pdf";
        QTest::newRow("A4 landscape") << pageOf(QPageSize::A4, QPageLayout::Landscape) << "a4-landscape.pdf";
        QTest::newRow("Letter") << pageOf(QPageSize::Letter, QPageLayout::Portrait) << "letter.pdf";
    }
    void pages() {
        QFETCH(QPageLayout, page);
        QFETCH(QString, file);
        const report::Document document = print(page, file);
        const double width = page.fullRect(QPageLayout::Millimeter).width() - 20;

        // Laid out for the page: not shrunk, as wide as the page's printable width, and every text whole
        // in its box in its own size (no text needs drawing smaller, none is cut short).
        QCOMPARE(document.scale, 1.0);
        double right = 0;
        for (const report::Page& p : document.pages)
            for (const report::TextRun& run : p.texts) {
                right = std::max(right, run.rect.right() - 10);
                const double needed = report::textWidth(run.text, run.family, run.size, run.bold);
                QVERIFY2(needed <= run.rect.width() + 0.01, qPrintable(QStringLiteral("%1: %2 mm in %3 mm")
                                                                           .arg(run.text)
                                                                           .arg(needed)
                                                                           .arg(run.rect.width())));
            }
        QVERIFY2(right > width - 1 && right <= width + 0.01, qPrintable(QString::number(right)));

        // The PDF: no two words overlap, no "…", and every word of the portrait version.
        const QList<testing::PdfPage> pdf = testing::pdfPages(folder.filePath(file));
        QCOMPARE(std::size_t(pdf.size()), document.pages.size());
        for (const testing::PdfPage& p : pdf) {
            for (qsizetype i = 0; i < p.words.size(); ++i) {
                const testing::PdfWord& a = p.words[i];
                QVERIFY2(!a.text.contains(QChar(0x2026)), qPrintable(a.text));
                for (qsizetype j = i + 1; j < p.words.size(); ++j) {
                    const QRectF both = a.box.intersected(p.words[j].box);
                    // Neighbouring words may touch; none may run into another.
                    QVERIFY2(both.width() < 0.3 || both.height() < 0.3,
                             qPrintable(a.text + QStringLiteral(" / ") + p.words[j].text));
                }
            }
        }
        const QSet<QString> words = wordsOf(pdf);
        for (const QString& word : portraitWords)
            QVERIFY2(words.contains(word), qPrintable(word));
        // Every line of the laid-out pages is in the PDF, word by word.
        for (const QString& line : document.lines())
            for (const QString& word : QString(line)
                                           .replace(QStringLiteral(" | "), QStringLiteral(" "))
                                           .split(QLatin1Char(' '), Qt::SkipEmptyParts))
                QVERIFY2(words.contains(word), qPrintable(line));
    }

    // The long texts wrap onto further lines of their row rather than shrink or end in "…": read down
    // its column, a row gives the whole name; the numbers and the mark stand on the row's first line.
    void longTextsWrap() {
        const report::Document document = print(reports::statementPage(), QStringLiteral("wrap.pdf"));
        const report::Page& page = document.pages.front();
        const auto runAt = [&](const QString& text) -> const report::TextRun* {
            for (const report::TextRun& run : page.texts)
                if (run.text == text) return &run;
            return nullptr;
        };
        const report::TextRun* row = runAt(QStringLiteral("02.03"));
        const report::TextRun* next = runAt(QStringLiteral("03.03"));
        QVERIFY(row && next);
        // What a column holds between the row's top and the next row's, line by line.
        const auto column = [&](const QString& first) {
            const report::TextRun* head = nullptr;
            for (const report::TextRun& run : page.texts)
                if (run.text == first && run.rect.top() >= row->rect.top() - 0.01 &&
                    run.rect.top() < next->rect.top())
                    head = &run;
            QStringList lines;
            for (const report::TextRun& run : page.texts)
                if (head && qAbs(run.rect.left() - head->rect.left()) < 0.01 &&
                    run.rect.top() >= row->rect.top() - 0.01 && run.rect.top() < next->rect.top())
                    lines << run.text;
            return lines;
        };
        const QStringList product = column(QStringLiteral("Корпус"));
        QVERIFY2(product.size() > 2, qPrintable(product.join(u'/')));
        QCOMPARE(product.join(u' '),
                 QStringLiteral("Корпус шкафа управления КШУ-1200/800 с монтажной панелью и вводом"));
        QCOMPARE(column(QStringLiteral("Сварка")).join(u' '),
                 QStringLiteral("Сварка полуавтоматическая в среде защитного газа"));
        const QString firstLine = page.lines().at(
            page.lines().indexOf(QRegularExpression(QStringLiteral("^02\\.03 \\| 3 \\| Корпус.*"))));
        QVERIFY2(firstLine.endsWith(QStringLiteral("| 999999 | 2 | 11 | 999.99 | 999 987 000.03 | ok")),
                 qPrintable(firstLine));
    }

    // A worker with entries whose timesheet rows hold no hours is told so on his statement.
    void aTimesheetNotRebuiltIsSaid() {
        const auto note = [this] {
            const std::optional<domain::PayStatement> s = domain::payStatement(*connection, kMarch, 2);
            return s && reports::layOutStatements({*s}, reports::statementPage(), QString())
                            .lines()
                            .contains(QStringLiteral("табель за месяц не перестроен"));
        };
        QVERIFY(!note());
        plant->db.exec(QStringLiteral("delete from accounts_dep.h_tabel where w_id=2"));
        QVERIFY(note());
        domain::rebuildMonth(*connection, domain::shiftRows(), kMarch);
        QVERIFY(!note());
    }
};

PIECEWORK_TEST(StatementPagesTest)
#include "tst_statement_pages.moc"
