#include "reports/PayStatementLayout.h"

#include "reports/engine/Renderer.h"
#include "reports/workbook/Excel.h"

namespace reports {

using domain::moneyText;
using domain::PayStatement;
using report::field;
using report::label;

namespace {

const QString kStatementCaption = QStringLiteral("Расчётный листок");
const QString kJournalSection = QStringLiteral("Работы по журналу");
const QString kExtraWorkSection = QStringLiteral("Хоз. работы и ср. сдельная");

// The line columns, left to right: where each starts and how wide it is (mm), and its caption.
struct LineColumn {
    const char* field;
    double left;
    double width;
    const char* caption;
    bool number;
};
constexpr LineColumn kLineColumns[] = {
    {"day", 0, 17, "Дата", false},
    {"shift", 17, 9, "Смена", false},
    {"product", 26, 38, "Изделие / работа", false},
    {"operation", 64, 43, "Операция", false},
    {"output", 107, 25, "Вид продукции", false},
    {"quantity", 132, 12, "Кол-во", true},
    {"rejects", 144, 9, "Брак", true},
    {"hours", 153, 9, "Часы", true},
    {"price", 162, 13, "Цена", true},
    {"sum", 175, 15, "Сумма", true},
};
constexpr double kWidth = 190;

QStringList lineFields() {
    QStringList fields{QStringLiteral("section")};
    for (const LineColumn& c : kLineColumns)
        fields << QString::fromLatin1(c.field);
    return fields;
}

QString extraWorkKindName(int kind) {
    if (kind == 7777) return QStringLiteral("хоз. работы");
    if (kind == 7778) return QStringLiteral("ср. сдельная");
    return QString::number(kind);
}

QString dayNight(int night) {
    return night ? QStringLiteral("ночь") : QStringLiteral("день");
}

QString hoursText(const std::optional<qint64>& hours) {
    return hours ? QString::number(*hours) : QString();
}

QString workerLine(const domain::MonthWorker& worker) {
    return QStringLiteral("%1, таб. № %2").arg(worker.name, worker.number);
}

void declareHeader(report::Layout& layout, const PayStatement& s) {
    layout.reportHeader()
        .row({label(kStatementCaption).bold().font(14), label(s.month.caption()).bold().font(12).right()})
        .row({label(QStringLiteral("Работник:")), label(s.worker.name).bold().at(22).width(110),
              label(QStringLiteral("Табельный номер: ") + s.worker.number).right().at(132).width(58)})
        .spacer(2);
    layout.runningHeader()
        .font(8)
        .row({label(kStatementCaption + QStringLiteral(": ") + workerLine(s.worker)).bold(),
              label(s.month.caption()).right()})
        .spacer(1);
}

// A section's caption and its column captions, repeated on a page the section runs on to.
void declareLines(report::Layout& layout) {
    report::Band& header = layout.group(QStringLiteral("section")).header();
    header.font(8).row({field(QStringLiteral("section")).bold().font(10)});
    header.row();
    for (const LineColumn& c : kLineColumns) {
        report::Item caption = label(QString::fromUtf8(c.caption)).bold().at(c.left).width(c.width);
        header.add((c.number ? caption.right() : caption)
                       .frame(report::Sides(report::Side::Bottom) | report::Side::Top)
                       .background(report::grey(235)));
    }
    report::Band& detail = layout.detail().font(8);
    detail.row();
    for (const LineColumn& c : kLineColumns) {
        report::Item item = field(QString::fromLatin1(c.field)).at(c.left).width(c.width);
        detail.add((c.number ? item.right() : item)
                       .frame(report::Side::Bottom, report::LineStyle::Dotted, report::grey(160)));
    }
    layout.group(QStringLiteral("section")).footer().spacer(2);
}

// The hours of each day from the timesheet rows: the piecework rows, the extra-work rows, all.
void declareDays(report::Band& band, const PayStatement& s) {
    constexpr double captionWidth = 22;
    const double dayWidth = (kWidth - captionWidth) / 31;
    const auto dayRow = [&](const QString& caption, bool bold, auto text) {
        band.row({label(caption).bold(bold).frame(report::Side::Bottom, report::LineStyle::Dotted)});
        for (int day = 1; day <= 31; ++day)
            band.add(label(day <= s.month.days() ? text(s.days[day - 1], day) : QString())
                         .bold(bold)
                         .center()
                         .at(captionWidth + (day - 1) * dayWidth)
                         .width(dayWidth)
                         .frame(report::Sides(report::Side::Bottom) | report::Side::Left,
                                report::LineStyle::Dotted));
    };
    band.row({label(QStringLiteral("Часы по дням (табель)")).bold().font(10)});
    dayRow(QStringLiteral("День"), true,
           [](const domain::StatementDay&, int day) { return QString::number(day); });
    dayRow(QStringLiteral("Сделка"), false,
           [](const domain::StatementDay& d, int) { return hoursText(d.piecework); });
    dayRow(QStringLiteral("Доп. работы"), false,
           [](const domain::StatementDay& d, int) { return hoursText(d.extraWork); });
    dayRow(QStringLiteral("Всего"), true,
           [](const domain::StatementDay& d, int) { return hoursText(d.total()); });
}

// The month's figures as the pay timesheet shows them.
void declareTotals(report::Band& band, const PayStatement& s) {
    const domain::StatementTotals& t = s.totals;
    const auto row = [&](const QString& caption, const QString& hours, const QString& pay,
                         const QString& perHour, bool bold) {
        const report::Sides line(report::Side::Bottom);
        band.row({label(caption).bold(bold).width(90).frame(line),
                  label(hours).bold(bold).right().at(90).width(25).frame(line),
                  label(pay).bold(bold).right().at(115).width(40).frame(line),
                  label(perHour).bold(bold).right().at(155).width(35).frame(line)});
    };
    band.spacer(3).row({label(QStringLiteral("Итоги месяца")).bold().font(10)});
    row(QString(), QStringLiteral("Часы"), QStringLiteral("Сумма"), QStringLiteral("В час"), true);
    row(QStringLiteral("Сделка"), QString::number(t.pieceworkHours), moneyText(t.piecework),
        moneyText(t.pieceworkPerHour), false);
    for (const domain::ExtraWorkFigures& e : t.extraWork)
        row(QStringLiteral("%1, %2").arg(extraWorkKindName(e.kind), dayNight(e.night)),
            QString::number(e.hours), moneyText(e.pay), moneyText(e.perHour), false);
    row(QStringLiteral("Доп. работы всего"), QString::number(t.extraWorkHours), moneyText(t.extraWorkPay),
        QString(), false);
    row(QStringLiteral("Итого начислено"), QString::number(t.hours), moneyText(t.total), moneyText(t.perHour),
        true);
}

} // namespace

QString statementsTitle(const domain::Month& month, const std::vector<PayStatement>& statements) {
    if (statements.size() == 1)
        return QStringLiteral("%1 — %2 — %3")
            .arg(kStatementCaption, statements.front().worker.name, month.caption());
    return QStringLiteral("%1 — %2").arg(kStatementCaption, month.caption());
}

QString priceText(double price) {
    QString text = QString::number(price, 'f', 4);
    while (text.endsWith(QLatin1Char('0')) && text.indexOf(QLatin1Char('.')) < text.size() - 3)
        text.chop(1);
    return text;
}

QPageLayout statementPage() {
    return report::PageSetup().pageLayout();
}

report::Layout statementLayout(const PayStatement& statement) {
    report::PageSetup page;
    page.fontFamily = QStringLiteral("DejaVu Sans");
    page.fontSize = 9;
    report::Layout layout(page);
    declareHeader(layout, statement);
    declareLines(layout);
    report::Band& footer = layout.reportFooter().font(8);
    declareDays(footer, statement);
    declareTotals(footer, statement);
    layout.numberPages(8);
    return layout;
}

report::TableRows statementLines(const PayStatement& s) {
    report::TableRows rows(lineFields());
    for (const domain::StatementJournalLine& j : s.journal)
        rows.append({kJournalSection, j.day.toString(QStringLiteral("dd.MM.yyyy")), j.shift, j.product,
                     j.operation + j.colour, j.output, j.quantity, j.rejects, j.hours, priceText(j.price),
                     moneyText(j.sum)});
    for (const domain::StatementExtraWorkLine& e : s.extraWork)
        rows.append({kExtraWorkSection, e.day.toString(QStringLiteral("dd.MM.yyyy")), dayNight(e.night),
                     e.kindName.isEmpty() ? extraWorkKindName(e.kind) : e.kindName, QString(), QString(),
                     QVariant(), QVariant(), e.hours, priceText(e.price), moneyText(e.sum)});
    return rows;
}

report::Document layOutStatements(const std::vector<PayStatement>& statements, const QPageLayout& page,
                                  const QString& title) {
    report::Document all;
    all.page = page;
    all.title = title;
    for (const PayStatement& statement : statements) {
        report::Layout layout = statementLayout(statement);
        const report::TableRows lines = statementLines(statement);
        report::Document one = report::render(layout, &lines, page);
        all.scale = one.scale;
        for (report::Page& p : one.pages)
            all.pages.push_back(std::move(p));
    }
    return all;
}

bool exportStatements(const std::vector<PayStatement>& statements, const QString& title) {
    ExcelHandle excel;
    if (ExcelOpen(excel, QString()) == -1) return false;
    ExcelSetVisible(excel, false);
    ExcelNameWorkbook(excel, title);
    int row = 1;
    const auto write = [&](int column, const QString& value, bool bold = false, bool asText = false) {
        ExcelWriteCell(excel, 1, column, row, value, asText, true, bold);
    };
    for (const PayStatement& s : statements) {
        write(1, kStatementCaption, true);
        write(2, s.month.caption(), true);
        ++row;
        write(1, s.worker.name, true);
        write(2, QStringLiteral("таб. № ") + s.worker.number, false, true);
        ++row;
        int column = 1;
        for (const LineColumn& c : kLineColumns)
            write(column++, QString::fromUtf8(c.caption), true);
        ++row;
        const report::TableRows lines = statementLines(s);
        for (int r = 0; r < lines.count(); ++r, ++row)
            for (int c = 0; c < int(std::size(kLineColumns)); ++c) {
                const QVariant value = lines.value(r, c + 1);
                // Dates and the shift stay text; quantities, hours and money become numbers.
                write(c + 1, value.toString(), false, !kLineColumns[c].number);
            }
        const domain::StatementTotals& t = s.totals;
        const auto total = [&](const QString& caption, qint64 hours, domain::Kopecks pay) {
            write(1, caption, true);
            write(8, QString::number(hours));
            write(10, moneyText(pay), true);
            ++row;
        };
        total(QStringLiteral("Сделка"), t.pieceworkHours, t.piecework);
        total(QStringLiteral("Доп. работы всего"), t.extraWorkHours, t.extraWorkPay);
        total(QStringLiteral("Итого начислено"), t.hours, t.total);
        row += 1;
    }
    ExcelSetVisible(excel, true);
    return true;
}

} // namespace reports
