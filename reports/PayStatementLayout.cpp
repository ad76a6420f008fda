/*
 * Lays out workers' pay statements for the report engine and writes the same content to an Excel
 * workbook. statementLines turns a statement into rows: a section column, then one column for each
 * entry of kLineColumns. placeColumns measures those rows to size the columns, and statementLayout
 * declares the header, the section bands and a footer with the day hours and the month's totals.
 * layOutStatements renders each statement alone and joins their pages, while exportStatements
 * walks the same rows, day rows and total rows to fill cells block under block.
 */
#include "reports/PayStatementLayout.h"

#include "data/DatasetModel.h"
#include "engine/Renderer.h"
#include "workbook/Excel.h"

#include <algorithm>

namespace reports {

using domain::PayStatement;
using report::field;
using report::label;

namespace {

const QString kStatementCaption = QStringLiteral("Расчётный листок");
const QString kJournalSection = QStringLiteral("Работы по журналу");
const QString kExtraWorkSection = QStringLiteral("Хоз. работы и ср. сдельная");
const QString kDaysCaption = QStringLiteral("Часы по дням (табель)");
const QString kTotalsCaption = QStringLiteral("Итоги месяца");
const QString kNotRebuilt = QStringLiteral("табель за месяц не перестроен");
const QString kFont = QStringLiteral("DejaVu Sans");
constexpr double kFontSize = 9;
constexpr double kLineSize = 8; // the lines, the day hours and the totals
constexpr double kGap = 2;      // mm between neighbouring columns

enum class Align { Left, Right, Center };

// The line columns, left to right. The text columns (product, operation, kind of output) share what the
// others leave of the page's width and wrap what does not fit; every other column is as wide as its
// widest value or caption.
struct LineColumn {
    // The name of the column in the rows statementLines builds and of the field the detail band
    // prints.
    const char* field;
    const char* caption;
    Align align;
    // Text columns wrap and share the width the other columns leave; the others keep their natural
    // width.
    bool text;
    // Money columns print through data::kMoneyMask and go to the workbook as money cells.
    bool money;
};
// The order here must match the order of the values statementLines appends after the section.
constexpr LineColumn kLineColumns[] = {
    {"day", "Дата", Align::Left, false, false},
    {"shift", "Смена", Align::Center, false, false},
    {"product", "Изделие / работа", Align::Left, true, false},
    {"operation", "Операция", Align::Left, true, false},
    {"output", "Вид продукции", Align::Left, true, false},
    {"quantity", "Кол-во", Align::Right, false, false},
    {"rejects", "Брак", Align::Right, false, false},
    {"hours", "Часы", Align::Right, false, false},
    {"price", "Цена", Align::Right, false, false},
    {"sum", "Сумма", Align::Right, false, true},
    {"mark", "OK", Align::Center, false, false},
};
constexpr int kLineColumnCount = int(std::size(kLineColumns));
// A text column is never narrower than this (mm), whatever the page.
constexpr double kNarrowestText = 14;

QString captionOf(const LineColumn& c) {
    return QString::fromUtf8(c.caption);
}

QStringList lineFields() {
    // The section comes first, so line column c is column c + 1 of the rows.
    QStringList fields{QStringLiteral("section")};
    for (const LineColumn& c : kLineColumns)
        fields << QString::fromLatin1(c.field);
    return fields;
}

// A line's value as the statement prints it.
QString shownValue(const report::TableRows& rows, int row, int column) {
    // column + 1 skips the section; only money columns get a mask.
    return data::displayText(rows.value(row, column + 1),
                             kLineColumns[column].money ? data::kMoneyMask : QString());
}

// Left alignment is the item's default, so that case returns the item unchanged.
report::Item aligned(report::Item item, Align align) {
    switch (align) {
    case Align::Right:
        return item.right();
    case Align::Center:
        return item.center();
    case Align::Left:
        break;
    }
    return item;
}

// Where each line column stands on a page of the width: its left edge and width (mm), the gap between
// columns included.
struct ColumnPlaces {
    std::vector<double> left, width;
};

ColumnPlaces placeColumns(const report::TableRows& rows, double pageWidth) {
    // Texts are measured a little wide: a wrapped item keeps its lines a little short of its width.
    constexpr double slack = 1.05;
    // Each column's whole widest text, and its widest word, which a text column keeps whole.
    std::vector<double> natural(kLineColumnCount), narrowest(kLineColumnCount);
    // fixed totals the natural widths of the other columns, and texts totals those of the text
    // columns.
    double fixed = 0, texts = 0;
    for (int c = 0; c < kLineColumnCount; ++c) {
        double widest = 0, word = 0;
        // Captions are measured bold, as the header prints them; each text is measured whole and
        // word by word.
        const auto measure = [&](const QString& text, bool bold) {
            widest = std::max(widest, report::textWidth(text, kFont, kLineSize, bold));
            for (const QString& w : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                word = std::max(word, report::textWidth(w, kFont, kLineSize, bold));
        };
        measure(captionOf(kLineColumns[c]), true);
        for (int r = 0; r < rows.count(); ++r)
            measure(shownValue(rows, r, c), false);
        // Each natural width includes one kGap, which declareLines later splits into half a gap on
        // each side of the value.
        natural[c] = widest * slack + kGap;
        // For example, a widest word of 20 mm gives 23 mm, and one of 8 mm gives the floor of 14
        // mm.
        narrowest[c] = std::max(kNarrowestText, word * slack + kGap);
        (kLineColumns[c].text ? texts : fixed) += natural[c];
    }
    // With room for their whole texts the text columns take them, and the rest in proportion. Without,
    // a column whose whole text is narrower than an even share takes it; the others share what is left
    // in proportion to their texts, each keeping at least its widest word.
    std::vector<double> width = natural;
    // room can be negative on a narrow page.
    double room = pageWidth - fixed;
    std::vector<int> sharing;
    for (int c = 0; c < kLineColumnCount; ++c)
        if (kLineColumns[c].text) sharing.push_back(c);
    // With enough room each text column grows in proportion: naturals 30, 50 and 20 with room 120
    // become 36, 60 and 24, and nothing is left to share.
    if (texts <= room) {
        for (int c : sharing)
            width[c] = natural[c] * room / texts;
        sharing.clear();
    }
    // A column whose whole text fits an even share keeps its natural width and leaves; the share
    // is then recomputed. With room 80 and naturals 30, 50, 20, first 20 ≤ 26.7 leaves, then 30 ≤
    // 30 leaves, and 50 stays to share 30.
    for (bool settled = false; !settled && !sharing.empty();) {
        settled = true;
        const double even = room / double(sharing.size());
        for (auto c = sharing.begin(); c != sharing.end(); ++c) {
            if (natural[*c] > even) continue;
            room -= natural[*c];
            // erase invalidates the iterator, so the loop breaks and the outer loop starts over.
            sharing.erase(c);
            settled = false;
            break;
        }
    }
    // A column whose proportional part falls below its narrowest width takes that width and
    // leaves, and the parts are recomputed. When none falls short, the rest take their parts; in
    // the example, 50 gets 30 if its narrowest width is no more than 30.
    for (bool settled = false; !settled && !sharing.empty();) {
        settled = true;
        double wanted = 0;
        for (int c : sharing)
            wanted += natural[c];
        for (auto c = sharing.begin(); c != sharing.end(); ++c) {
            if (room * natural[*c] / wanted >= narrowest[*c]) continue;
            width[*c] = narrowest[*c];
            room -= narrowest[*c];
            sharing.erase(c);
            settled = false;
            break;
        }
        if (settled)
            for (int c : sharing)
                width[c] = std::max(0.0, room * natural[c] / wanted);
    }
    ColumnPlaces places;
    double left = 0;
    // Each left edge is the sum of the widths before it, starting from 0.
    for (int c = 0; c < kLineColumnCount; ++c) {
        places.left.push_back(left);
        places.width.push_back(width[c]);
        left += width[c];
    }
    return places;
}

QString extraWorkKindName(int kind) {
    if (kind == 7777) return QStringLiteral("хоз. работы");
    if (kind == 7778) return QStringLiteral("ср. сдельная");
    // Any kind without a caption above prints as its number.
    return QString::number(kind);
}

QString dayNight(int night) {
    return night ? QStringLiteral("ночь") : QStringLiteral("день");
}

QString hoursText(const std::optional<qint64>& hours) {
    // A missing hour count prints as an empty cell, not as 0.
    return hours ? QString::number(*hours) : QString();
}

QString workerLine(const domain::MonthWorker& worker) {
    return QStringLiteral("%1, таб. № %2").arg(worker.name, worker.number);
}

// The rows of the day hours from the timesheet rows: the day numbers, then the piecework rows, the
// extra-work rows and all of them, each a caption and the 31 days (empty after the month's end).
struct DayRow {
    QString caption;
    bool bold;
    QStringList days;
};

std::vector<DayRow> dayRows(const PayStatement& s) {
    std::vector<DayRow> rows{{QStringLiteral("День"), true, {}},
                             {QStringLiteral("Сделка"), false, {}},
                             {QStringLiteral("Доп. работы"), false, {}},
                             {QStringLiteral("Всего"), true, {}}};
    // Every row gets 31 entries and reads s.days[0] to s.days[30] even past the month's end. Days
    // after the end print empty, e.g. 29 to 31 in a 28-day February.
    for (int day = 1; day <= 31; ++day) {
        const bool inMonth = day <= s.month.days();
        const domain::StatementDay& d = s.days[day - 1];
        rows[0].days << (inMonth ? QString::number(day) : QString());
        rows[1].days << (inMonth ? hoursText(d.piecework) : QString());
        rows[2].days << (inMonth ? hoursText(d.extraWork) : QString());
        rows[3].days << (inMonth ? hoursText(d.total()) : QString());
    }
    return rows;
}

// The month's figures as the pay timesheet shows them: a caption, the hours, the pay, the pay per hour.
struct TotalRow {
    QString caption;
    bool bold;
    QString hours, pay, perHour;
};

std::vector<TotalRow> totalRows(const PayStatement& s) {
    const domain::StatementTotals& t = s.totals;
    // Kopecks become whole units: 123456 kopecks are shown as money(1234.56).
    const auto money = [](domain::Kopecks k) { return data::money(double(k) / 100); };
    // The first row is the column heading; the workbook export recognises it by its position.
    std::vector<TotalRow> rows{
        {QString(), true, QStringLiteral("Часы"), QStringLiteral("Сумма"), QStringLiteral("В час")},
        {QStringLiteral("Сделка"), false, QString::number(t.pieceworkHours), money(t.piecework),
         money(t.pieceworkPerHour)}};
    // One row for each extra-work figure, captioned by kind and by "день" or "ночь".
    for (const domain::ExtraWorkFigures& e : t.extraWork)
        rows.push_back({QStringLiteral("%1, %2").arg(extraWorkKindName(e.kind), dayNight(e.night)), false,
                        QString::number(e.hours), money(e.pay), money(e.perHour)});
    // The extra-work total leaves its pay per hour empty.
    rows.push_back({QStringLiteral("Доп. работы всего"), false, QString::number(t.extraWorkHours),
                    money(t.extraWorkPay), QString()});
    rows.push_back({QStringLiteral("Итого начислено"), true, QString::number(t.hours), money(t.total),
                    money(t.perHour)});
    return rows;
}

void declareHeader(report::Layout& layout, const PayStatement& s, double width) {
    // The right-hand block is 60 mm wide; the month and the number sit in it, and the closed note
    // in twice that.
    constexpr double numberWidth = 60;
    report::Band& header = layout.reportHeader();
    header.row({label(kStatementCaption).bold().font(14),
                label(s.month.caption()).bold().font(12).right().at(width - numberWidth).width(numberWidth)});
    // A closed month's statement says since when it stands.
    if (!s.closedNote.isEmpty())
        header.row({label(s.closedNote).bold().right().at(width - 2 * numberWidth).width(2 * numberWidth)});
    header
        .row({label(QStringLiteral("Работник:")),
              label(s.worker.name).bold().wrap().at(22).width(width - 24 - numberWidth),
              label(QStringLiteral("Табельный номер: ") + s.worker.number)
                  .right()
                  .at(width - numberWidth)
                  .width(numberWidth)})
        .spacer(2);
    // The running header carries the caption with the worker and, right-aligned in the last 45 mm,
    // the month, at font size 8.
    layout.runningHeader()
        .font(8)
        .row({label(kStatementCaption + QStringLiteral(": ") + workerLine(s.worker))
                  .bold()
                  .wrap()
                  .width(width - 47),
              label(s.month.caption()).right().at(width - 45).width(45)})
        .spacer(1);
}

// A section's caption and its column captions, repeated on a page the section runs on to, and a line a
// row, its long texts wrapped.
void declareLines(report::Layout& layout, const ColumnPlaces& places, double width) {
    // Grouping by "section" relies on statementLines putting all journal lines before all
    // extra-work lines, so each section forms one run.
    report::Band& header = layout.group(QStringLiteral("section")).header();
    header.font(kLineSize).row({field(QStringLiteral("section")).bold().font(10)});
    // The captions added in the loop below join this full-width row, which is framed top and
    // bottom on grey.
    header.row({label(QString())
                    .width(width)
                    .frame(report::Sides(report::Side::Bottom) | report::Side::Top)
                    .background(report::grey(235))});
    report::Band& detail = layout.detail().font(kLineSize);
    // Each detail row starts with a dotted light-grey line under the full width, and the values
    // join that row.
    detail.row({label(QString()).width(width).frame(report::Side::Bottom, report::LineStyle::Dotted,
                                                    report::grey(160))});
    for (int c = 0; c < kLineColumnCount; ++c) {
        const LineColumn& column = kLineColumns[c];
        // A 20 mm column prints its value 18 mm wide, starting 1 mm in.
        const double left = places.left[size_t(c)] + kGap / 2;
        const double inner = places.width[size_t(c)] - kGap;
        report::Item caption = label(captionOf(column)).bold().at(left).width(inner);
        // Text column captions wrap like their values; the other columns are already as wide as
        // their captions.
        header.add(aligned(column.text ? caption.wrap() : caption, column.align));
        report::Item value = field(QString::fromLatin1(column.field)).at(left).width(inner);
        if (column.money) value = value.mask(data::kMoneyMask);
        if (column.text) value = value.wrap();
        detail.add(aligned(value, column.align));
    }
    layout.group(QStringLiteral("section")).footer().spacer(2);
}

void declareDays(report::Band& band, const PayStatement& s, double width) {
    constexpr double captionWidth = 22;
    // On a 180 mm width, each day cell gets (180 − 22) / 31, about 5.1 mm.
    const double dayWidth = (width - captionWidth) / 31;
    band.row({label(kDaysCaption).bold().font(10)});
    if (domain::timesheetLacksHours(s)) band.row({label(kNotRebuilt).bold()});
    for (const DayRow& row : dayRows(s)) {
        band.row({label(row.caption)
                      .bold(row.bold)
                      .width(captionWidth)
                      .frame(report::Side::Bottom, report::LineStyle::Dotted)});
        for (int day = 1; day <= 31; ++day)
            band.add(label(row.days[day - 1])
                         .bold(row.bold)
                         .center()
                         .at(captionWidth + (day - 1) * dayWidth)
                         .width(dayWidth)
                         .frame(report::Sides(report::Side::Bottom) | report::Side::Left,
                                report::LineStyle::Dotted));
    }
}

void declareTotals(report::Band& band, const PayStatement& s, double width) {
    // Edges are counted from the right. On 180 mm the caption takes 0–80, hours 80–103, pay
    // 105–143 and per hour 145–180, with kGap between them.
    const double hours = width - 100, pay = width - 75, perHour = width - 35;
    band.spacer(3).row({label(kTotalsCaption).bold().font(10)});
    const report::Sides line(report::Side::Bottom);
    for (const TotalRow& r : totalRows(s))
        band.row({label(r.caption).bold(r.bold).width(hours).frame(line),
                  label(r.hours).bold(r.bold).right().at(hours).width(pay - hours - kGap).frame(line),
                  label(r.pay).bold(r.bold).right().at(pay).width(perHour - pay - kGap).frame(line),
                  label(r.perHour).bold(r.bold).right().at(perHour).width(width - perHour).frame(line)});
}

} // namespace

QString statementsTitle(const domain::Month& month, const std::vector<PayStatement>& statements) {
    // A single statement's title also names its worker; none or several give only the month.
    if (statements.size() == 1)
        return QStringLiteral("%1 — %2 — %3")
            .arg(kStatementCaption, statements.front().worker.name, month.caption());
    return QStringLiteral("%1 — %2").arg(kStatementCaption, month.caption());
}

QString priceText(double price) {
    QString text = QString::number(price, 'f', 4);
    // Drops trailing zeros only while more than two decimals remain: 12.3400 becomes 12.34, 5.0000
    // becomes 5.00, and 0.1234 stays as it is.
    while (text.endsWith(QLatin1Char('0')) && text.indexOf(QLatin1Char('.')) < text.size() - 3)
        text.chop(1);
    return text;
}

QPageLayout statementPage() {
    return report::PageSetup().pageLayout();
}

report::Layout statementLayout(const PayStatement& statement, const QPageLayout& page) {
    // The setup comes from the given page, so the printable width, and with it the column
    // placement, follows that page.
    report::PageSetup setup = report::PageSetup::of(page);
    setup.fontFamily = kFont;
    setup.fontSize = kFontSize;
    const double width = setup.printableWidth();
    report::Layout layout(setup);
    declareHeader(layout, statement, width);
    // The columns are sized on the same lines that are rendered later, with the same font and
    // size.
    declareLines(layout, placeColumns(statementLines(statement), width), width);
    report::Band& footer = layout.reportFooter().font(kLineSize);
    declareDays(footer, statement, width);
    declareTotals(footer, statement, width);
    layout.numberPages(8);
    return layout;
}

// A line's day within the statement's month: "05.03".
report::TableRows statementLines(const PayStatement& s) {
    report::TableRows rows(lineFields());
    for (const domain::StatementJournalLine& j : s.journal)
        rows.append({kJournalSection, j.day.toString(QStringLiteral("dd.MM")), j.shift, j.product,
                     j.operation + j.colour, j.output, j.quantity, j.rejects, j.hours, priceText(j.price),
                     double(j.sum) / 100, j.mark.trimmed()});
    for (const domain::StatementExtraWorkLine& e : s.extraWork)
        rows.append({kExtraWorkSection, e.day.toString(QStringLiteral("dd.MM")), dayNight(e.night),
                     e.kindName.isEmpty() ? extraWorkKindName(e.kind) : e.kindName, QString(), QString(),
                     QVariant(), QVariant(), e.hours, priceText(e.price), double(e.sum) / 100, QString()});
    return rows;
}

report::Document layOutStatements(const std::vector<PayStatement>& statements, const QPageLayout& page,
                                  const QString& title) {
    report::Document all;
    all.page = page;
    all.title = title;
    for (const PayStatement& statement : statements) {
        // Each statement is rendered alone, with its own column widths, and its pages are appended
        // in the statements' order.
        const report::Layout layout = statementLayout(statement, page);
        const report::TableRows lines = statementLines(statement);
        report::Document one = report::render(layout, &lines, page);
        // The document ends with the last statement's scale; with no statements it has no pages
        // and the default scale.
        all.scale = one.scale;
        for (report::Page& p : one.pages)
            all.pages.push_back(std::move(p));
    }
    return all;
}

// The workbook holds what the printed statement holds, block under block: the head, each section's
// lines under their captions, the day hours and the month's figures. Numbers are numbers, sums of money
// in the money format.
bool exportStatements(const std::vector<PayStatement>& statements, const QString& title) {
    ExcelHandle excel;
    // A result of -1 returns false before anything is written.
    if (ExcelOpen(excel, QString()) == -1) return false;
    // The workbook stays hidden while it is filled and becomes visible at the end.
    ExcelSetVisible(excel, false);
    ExcelNameWorkbook(excel, title);
    // The lambdas capture row by reference, so every ++row moves all later writes down one row.
    int row = 1;
    const auto text = [&](int column, const QString& value, bool bold = false) {
        ExcelWriteCell(excel, 1, column, row, value, true, true, bold);
    };
    const auto number = [&](int column, const QString& value, bool bold = false) {
        ExcelWriteCell(excel, 1, column, row, value, false, true, bold);
    };
    const auto money = [&](int column, const QString& value, bool bold = false) {
        ExcelWriteMoney(excel, 1, column, row, value, true, bold);
    };
    // A sum as the statement shows it, back to the plain number the cell holds.
    const auto plain = [](QString shown) { return shown.remove(QLatin1Char(' ')); };
    for (const PayStatement& s : statements) {
        text(1, kStatementCaption, true);
        text(2, s.month.caption(), true);
        if (!s.closedNote.isEmpty()) text(3, s.closedNote, true);
        ++row;
        text(1, QStringLiteral("Работник:"));
        text(2, s.worker.name, true);
        text(3, QStringLiteral("Табельный номер: ") + s.worker.number);
        ++row;
        const report::TableRows lines = statementLines(s);
        QString section;
        for (int r = 0; r < lines.count(); ++r) {
            // A change in the first column starts a new block: a blank row, the section caption,
            // then the column captions.
            if (lines.value(r, 0).toString() != section) {
                section = lines.value(r, 0).toString();
                ++row;
                text(1, section, true);
                ++row;
                for (int c = 0; c < kLineColumnCount; ++c)
                    text(c + 1, captionOf(kLineColumns[c]), true);
                ++row;
            }
            for (int c = 0; c < kLineColumnCount; ++c) {
                const QString value = lines.value(r, c + 1).toString();
                // Money columns are rewritten from the double with two decimals; right-aligned
                // columns go as numbers from their raw values, and the rest as the print shows
                // them.
                if (kLineColumns[c].money)
                    money(c + 1,
                          data::formatNumber(lines.value(r, c + 1).toDouble(), QStringLiteral("#0.00")));
                else if (kLineColumns[c].align == Align::Right)
                    number(c + 1, value);
                else
                    text(c + 1, shownValue(lines, r, c));
            }
            ++row;
        }
        ++row;
        text(1, kDaysCaption, true);
        ++row;
        if (domain::timesheetLacksHours(s)) {
            text(1, kNotRebuilt, true);
            ++row;
        }
        for (const DayRow& d : dayRows(s)) {
            text(1, d.caption, d.bold);
            for (int day = 1; day <= 31; ++day)
                number(day + 1, d.days[day - 1], d.bold);
            ++row;
        }
        ++row;
        text(1, kTotalsCaption, true);
        ++row;
        bool heading = true;
        for (const TotalRow& t : totalRows(s)) {
            text(1, t.caption, t.bold);
            // The heading row ("Часы", "Сумма", "В час") is written as bold text; the rows after
            // it as numbers and money.
            if (heading) {
                for (int c = 2; c <= 4; ++c)
                    text(c, c == 2 ? t.hours : c == 3 ? t.pay : t.perHour, true);
                heading = false;
            } else {
                number(2, t.hours, t.bold);
                money(3, plain(t.pay), t.bold);
                money(4, plain(t.perHour), t.bold);
            }
            ++row;
        }
        // Two blank rows separate each statement's block from the next.
        row += 2;
    }
    ExcelSetVisible(excel, true);
    return true;
}

} // namespace reports
