// Reading back the PDF files the program wrote, through poppler-utils: the text, the words with
// their boxes page by page, and the document's title.
#pragma once

#include <QList>
#include <QRectF>
#include <QStringList>

namespace testing {

// Runs a tool and returns what it printed; empty (and a warning) when it fails.
QString runTool(const QString& program, const QStringList& arguments);

// The text as laid out on the pages (pdftotext -layout).
QString pdfText(const QString& pdf);
// The text's lines with their runs of blanks made one blank, empty lines left out.
QStringList pdfLines(const QString& pdf);

struct PdfWord {
    QString text;
    QRectF box; // points from the page's top-left corner
};

struct PdfPage {
    QSizeF size; // points
    QList<PdfWord> words;
    // The words of the page joined by blanks, in reading order.
    QString text() const;
};

QList<PdfPage> pdfPages(const QString& pdf);

// The document's title as pdfinfo reads it.
QString pdfTitle(const QString& pdf);

} // namespace testing
