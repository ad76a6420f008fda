/*
 * Reads PDFs back by running poppler's command-line tools and parsing what they print. runTool
 * runs a program for up to a minute and returns its standard output, or an empty string with a
 * warning on failure or timeout. pdfText and pdfLines use the laid-out text. pdfPages parses the
 * -bbox output line by line into pages of words with boxes, and pdfTitle takes the Title line from
 * pdfinfo.
 */
#include "tests/support/PdfReader.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTextDocumentFragment>

namespace testing {

QString runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfText(const QString& pdf) {
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

QStringList pdfLines(const QString& pdf) {
    QStringList lines;
    // Blank runs inside a line become one blank, and lines left empty are dropped. Page-break
    // characters are not newlines, so they stay within a line.
    for (const QString& line : pdfText(pdf).split(QLatin1Char('\n'))) {
        const QString simple = line.simplified();
        if (!simple.isEmpty()) lines << simple;
    }
    return lines;
}

QString PdfPage::text() const {
    QStringList texts;
    for (const PdfWord& word : words)
        texts << word.text;
    return texts.join(QLatin1Char(' '));
}

QList<PdfPage> pdfPages(const QString& pdf) {
    static const QRegularExpression page(QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"));
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    const QString html =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QList<PdfPage> pages;
    for (const QString& line : html.split(QLatin1Char('\n'))) {
        // Each page element starts a new page with its width and height. Word lines then go to the
        // last page started, and any word seen before the first page is dropped.
        if (const auto m = page.match(line); m.hasMatch()) {
            pages.append(PdfPage{QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
        } else if (const auto w = word.match(line); w.hasMatch() && !pages.isEmpty()) {
            const QPointF topLeft(w.captured(1).toDouble(), w.captured(2).toDouble());
            const QPointF bottomRight(w.captured(3).toDouble(), w.captured(4).toDouble());
            // The word text is escaped in the -bbox output, so decoding it as HTML turns entities
            // such as &amp; back into characters.
            const QString text = QTextDocumentFragment::fromHtml(w.captured(5)).toPlainText();
            pages.last().words.append(PdfWord{text, QRectF(topLeft, bottomRight)});
        }
    }
    return pages;
}

QString pdfTitle(const QString& pdf) {
    static const QRegularExpression title(QStringLiteral("^Title:\\s*(.*)$"),
                                          QRegularExpression::MultilineOption);
    // With MultilineOption, ^ and $ match at each line of pdfinfo's output. A failed run or a
    // missing Title line gives an empty string.
    return title.match(runTool(QStringLiteral("pdfinfo"), {pdf})).captured(1).trimmed();
}

} // namespace testing
