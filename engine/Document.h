// A rendered report: pages of positioned text runs and boxes in millimetres from the paper's
// top-left corner, and their painting onto any paint device (a printer, a PDF file, the preview).
#pragma once

#include <QColor>
#include <QFlags>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

class QPainter;
class QPrinter;

namespace report {

// Millimetres from pixels at 96 per inch, the unit of screen-designed layouts.
constexpr double px(double pixels) {
    return pixels * 25.4 / 96.0;
}
// A shade of grey, 0 black to 255 white.
inline QColor grey(int level) {
    return QColor(level, level, level);
}

enum class Side { Top = 1, Bottom = 2, Left = 4, Right = 8 };
Q_DECLARE_FLAGS(Sides, Side)

} // namespace report

Q_DECLARE_OPERATORS_FOR_FLAGS(report::Sides)

namespace report {

constexpr Sides allSides() {
    return Sides(Side::Top) | Side::Bottom | Side::Left | Side::Right;
}

enum class LineStyle { Solid, Dotted };

// Lines along some sides of a rectangle.
struct Frame {
    Sides sides;
    LineStyle style = LineStyle::Solid;
    QColor color = Qt::black;
    double width = px(1); // mm
};

struct TextRun {
    QRectF rect; // the item's box; the text is aligned in it and cut short at its edges
    QString text;
    QString family;
    double size = 10; // points
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// A filled rectangle and/or lines along its sides.
struct Box {
    QRectF rect;
    QColor fill; // invalid: not filled
    Frame frame;
};

struct Page {
    std::vector<Box> boxes;
    std::vector<TextRun> texts;

    // The page's text as lines: runs whose boxes share a top edge, left to right, joined by " | ".
    QStringList lines() const;
};

struct Document {
    QPageLayout page{QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10)};
    QString title;
    // The size of the layout on the page: below 1 where the layout was shrunk to the page's width.
    double scale = 1;
    std::vector<Page> pages;

    QSizeF paperSize() const; // mm, as oriented
    // Every page's lines, page after page.
    QStringList lines() const;
};

// The width (mm) of a text on one line in that font, as a printer draws it.
double textWidth(const QString& text, const QString& family, double points, bool bold);
// The text broken into lines that paintPage draws whole in a box of the width (mm) in that font:
// between words, within a word only where one word is longer than a line. A text that fits is one line.
QStringList wrappedLines(const QString& text, const QString& family, double points, bool bold, double width);

// Paints one page at the painter's origin (the paper's top-left corner); dotsPerMm is the
// device's resolution. A text wider than its box is drawn smaller (down to three quarters of its
// size, a number to half) or else cut short with an ellipsis, and clipped at the box's edges, so
// that it never runs into its neighbours.
void paintPage(const Page& page, QPainter& painter, double dotsPerMm);
// Sets the printer's paper, orientation and margins to the document's page, and its name to the
// document's title (a PDF's title).
void setUpPrinter(QPrinter& printer, const Document& document);
// Paints every page onto a printer set up for the document's paper; false when the printer cannot be
// opened.
bool paintDocument(const Document& document, QPrinter& printer);
// Writes the document into a PDF file titled with its title; false when the file cannot be written.
bool savePdf(const Document& document, const QString& fileName);

} // namespace report
