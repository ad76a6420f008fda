#include "engine/Document.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace report {

QStringList Page::lines() const {
    // Tops are compared in hundredths of a millimetre, so that runs of one row meet on one line.
    std::map<long, std::vector<const TextRun*>> rows;
    for (const TextRun& run : texts)
        rows[std::lround(run.rect.top() * 100)].push_back(&run);
    QStringList result;
    for (auto& [top, runs] : rows) {
        std::stable_sort(runs.begin(), runs.end(),
                         [](const TextRun* a, const TextRun* b) { return a->rect.left() < b->rect.left(); });
        QStringList parts;
        for (const TextRun* run : runs)
            parts << run->text;
        result << parts.join(QStringLiteral(" | "));
    }
    return result;
}

QSizeF Document::paperSize() const {
    return page.fullRect(QPageLayout::Millimeter).size();
}

QStringList Document::lines() const {
    QStringList result;
    for (const Page& page : pages)
        result << page.lines();
    return result;
}

namespace {

QRectF onDevice(const QRectF& mm, double dotsPerMm) {
    return QRectF(mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm);
}

void paintFrame(const Box& box, QPainter& painter, double dotsPerMm) {
    const Frame& frame = box.frame;
    QPen pen(frame.color, frame.width * dotsPerMm,
             frame.style == LineStyle::Dotted ? Qt::DotLine : Qt::SolidLine, Qt::FlatCap);
    painter.setPen(pen);
    const QRectF r = onDevice(box.rect, dotsPerMm);
    if (frame.sides & Side::Top) painter.drawLine(r.topLeft(), r.topRight());
    if (frame.sides & Side::Bottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
    if (frame.sides & Side::Left) painter.drawLine(r.topLeft(), r.bottomLeft());
    if (frame.sides & Side::Right) painter.drawLine(r.topRight(), r.bottomRight());
}

// A number cut short would be a wrong number: it may be drawn smaller than other texts before it is.
bool isNumber(const QString& text) {
    bool digit = false;
    for (const QChar c : text) {
        if (c.isDigit())
            digit = true;
        else if (!QStringView(u" .,-+").contains(c))
            return false;
    }
    return digit;
}

// Draws a run's text in its box. A text too wide for it is drawn smaller, down to three quarters of
// its size (a number down to half of it), and beyond that cut short with an ellipsis in its own
// size; nothing of it is painted past the box's sides, whatever the device's font metrics make of it.
// The metrics are those of the painter's font on its device.
void paintText(const TextRun& run, QPainter& painter, const QFontMetricsF& metrics, double dotsPerMm) {
    const QRectF box = onDevice(run.rect, dotsPerMm);
    const int flags = int(run.alignment | Qt::AlignVCenter) | Qt::TextDontClip | Qt::TextSingleLine;
    if (metrics.horizontalAdvance(run.text) <= box.width()) {
        painter.drawText(box, flags, run.text);
        return;
    }
    const auto advance = [&painter](const QString& text) {
        return QFontMetricsF(painter.font(), painter.device()).horizontalAdvance(text);
    };
    painter.save();
    const QFont original = painter.font();
    const double smallest = run.size * (isNumber(run.text) ? 0.5 : 0.75);
    QFont font = original;
    // Glyphs do not shrink quite in proportion to the size: a few steps close in on the width.
    for (int step = 0; step < 4 && advance(run.text) > box.width() && font.pointSizeF() > smallest; ++step) {
        font.setPointSizeF(std::max(smallest, font.pointSizeF() * box.width() / advance(run.text) * 0.99));
        painter.setFont(font);
    }
    QString text = run.text;
    if (advance(text) > box.width()) { // cut short in its own size
        painter.setFont(original);
        text = metrics.elidedText(run.text, Qt::ElideRight, box.width());
    }
    painter.setClipRect(QRectF(box.left(), box.top() - box.height(), box.width(), 3 * box.height()),
                        Qt::IntersectClip);
    painter.drawText(box, flags, text);
    painter.restore();
}

} // namespace

namespace {

// Texts are measured as a printer of 1200 dots per inch draws them.
constexpr double kMeasuredDotsPerMm = 1200 / 25.4;

const QImage& measuringDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        const int dotsPerMetre = qRound(kMeasuredDotsPerMm * 1000);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return device;
}

QFont fontOf(const QString& family, double points, bool bold) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// The metrics of a font on the measuring device, made once per font: a report measures thousands of
// texts in a handful of fonts.
const QFontMetricsF& metricsOf(const QString& family, double points, bool bold) {
    static QHash<QString, QFontMetricsF> made;
    const QString key = QStringLiteral("%1|%2|%3").arg(family).arg(points).arg(bold);
    auto at = made.constFind(key);
    if (at == made.constEnd())
        at = made.insert(key, QFontMetricsF(fontOf(family, points, bold), &measuringDevice()));
    return *at;
}

} // namespace

double textWidth(const QString& text, const QString& family, double points, bool bold) {
    return metricsOf(family, points, bold).horizontalAdvance(text) / kMeasuredDotsPerMm;
}

QStringList wrappedLines(const QString& text, const QString& family, double points, bool bold, double width) {
    // A line is kept a little short of the box, so that the coarser metrics of a screen still find it
    // whole.
    const double dotsPerMm = kMeasuredDotsPerMm;
    if (textWidth(text, family, points, bold) <= width * 0.96)
        return text.trimmed().isEmpty() ? QStringList() : QStringList{text.trimmed()};
    QTextLayout layout(text, fontOf(family, points, bold), &measuringDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1.0, width * 0.96 * dotsPerMm));
        const QString part = text.mid(line.textStart(), line.textLength()).trimmed();
        if (!part.isEmpty()) lines << part;
    }
    layout.endLayout();
    return lines;
}

void paintPage(const Page& page, QPainter& painter, double dotsPerMm) {
    painter.save();
    for (const Box& box : page.boxes)
        if (box.fill.isValid()) painter.fillRect(onDevice(box.rect, dotsPerMm), box.fill);
    painter.setPen(Qt::black);
    const TextRun* fontOf = nullptr; // the run whose font the painter has
    std::optional<QFontMetricsF> metrics;
    for (const TextRun& run : page.texts) {
        if (!fontOf || fontOf->family != run.family || fontOf->size != run.size || fontOf->bold != run.bold) {
            QFont font(run.family);
            font.setPointSizeF(run.size);
            font.setBold(run.bold);
            painter.setFont(font);
            metrics.emplace(painter.font(), painter.device());
            fontOf = &run;
        }
        paintText(run, painter, *metrics, dotsPerMm);
    }
    for (const Box& box : page.boxes)
        if (box.frame.sides) paintFrame(box, painter, dotsPerMm);
    painter.restore();
}

void setUpPrinter(QPrinter& printer, const Document& document) {
    printer.setPageLayout(document.page);
    printer.setFullPage(true); // after the layout, which would set the mode back
    printer.setDocName(document.title);
}

bool paintDocument(const Document& document, QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const double dotsPerMm = printer.logicalDpiX() / 25.4;
    // Pages are drawn from the paper's corner; a printer that paints inside its margins (its page
    // set up anew by the user) has its origin there.
    if (!printer.fullPage())
        painter.translate(-printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
    for (size_t i = 0; i < document.pages.size(); ++i) {
        if (i > 0) printer.newPage();
        paintPage(document.pages[i], painter, dotsPerMm);
    }
    return painter.end();
}

bool savePdf(const Document& document, const QString& fileName) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    setUpPrinter(printer, document);
    return paintDocument(document, printer);
}

} // namespace report
