#include "timesheets/ShiftTimesheetLayout.h"

#include "domain/TimesheetStore.h"

using report::expr;
using report::field;
using report::grey;
using report::label;
using report::LineStyle;
using report::px;
using report::Side;

namespace timesheets {

int printedDayLeft(int day) {
    static const int firstNine[] = {307, 332, 354, 378, 401, 425, 449, 474, 498};
    return day < 10 ? firstNine[day - 1] : 520 + (day - 10) * 21;
}

QString shiftTimesheetTitle(const QString& month) {
    return QStringLiteral("Табель по сменам — ") + month;
}

namespace {

// Every element of the layout is 17 pixels high on white.
report::Item element(const report::Item& item, double left, double width, double top) {
    return item.at(px(left)).width(px(width)).height(px(17)).top(px(top)).background(Qt::white);
}

const QColor kLineGrey = grey(128);

} // namespace

ShiftTimesheetLayout::ShiftTimesheetLayout(data::Dataset& summary)
    : summary(summary)
    , report(report::PageSetup{.orientation = QPageLayout::Landscape}) {
    buildLayout();
}

void ShiftTimesheetLayout::buildLayout() {
    report.setDataset(&summary);
    report.setTitle(QStringLiteral("Табель по времени"));
    const QString sansSerif = QStringLiteral("Microsoft Sans Serif");

    // Column header: the month, the day numbers and the total's title, on every page.
    report::Band& header = report.columnHeader().height(px(25)).frame(Side::Top | Side::Bottom);
    header.add(label(QStringLiteral("Данные за:"))
                   .named(QStringLiteral("monthLabel"))
                   .bold()
                   .at(0)
                   .height(px(17))
                   .top(px(4))
                   .background(Qt::white));
    // Detail: one worker's month.
    report::Band& detail =
        report.detail().height(px(24)).frame(Side::Top | Side::Bottom, LineStyle::Dotted, kLineGrey);
    detail.add(element(field(QStringLiteral("fio")).named(QStringLiteral("nameField")), 0, 304, 3));
    QStringList total;
    for (int d = 1; d <= 31; ++d) {
        const int left = printedDayLeft(d);
        header.add(element(label(QString::number(d)), left, 20, 4)
                       .named(QStringLiteral("day%1Title").arg(d))
                       .bold()
                       .center()
                       .frame(Side::Left | Side::Right, LineStyle::Dotted, kLineGrey));
        report::Item day = element(field(QStringLiteral("sd%1").arg(d)), left, 20, 3)
                               .named(QStringLiteral("day%1Field").arg(d))
                               .center()
                               .font(sansSerif, 9);
        if (d % 2 == 1) day = day.frame(Side::Left | Side::Right, LineStyle::Dotted, kLineGrey);
        detail.add(day);
        total << QStringLiteral("sd%1").arg(d);
    }
    // The total's title takes the room to the band's end (1047 pixels): 37 pixels are the width of
    // "Итого" in some fonts only, and a text is cut short at its item's edge.
    header.add(
        element(label(QStringLiteral("Итого")), 1000, 47, 4).named(QStringLiteral("totalTitle")).bold());
    detail.add(element(expr(total.join(QLatin1Char('+'))), 1000, 39, 3)
                   .named(QStringLiteral("totalField"))
                   .center()
                   .bold()
                   .font(sansSerif, 9));
    // Page footer: the date of printing and the page number, on every page.
    report.numberPages(10).height(px(17));
}

} // namespace timesheets
