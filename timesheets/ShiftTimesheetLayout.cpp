#include "timesheets/ShiftTimesheetLayout.h"

#include "data/Sql.h"
#include "startup/DataModule.h"
#include "startup/Forms.h"

using report::expr;
using report::field;
using report::grey;
using report::label;
using report::LineStyle;
using report::px;
using report::Side;

namespace timesheets {

QStringList monthSummaryStatement() {
    QStringList sums;
    for (int d = 1; d <= 31; ++d)
        sums << QStringLiteral("sum(d%1) as sd%1").arg(d);
    return {
        QStringLiteral("select person.s_caption fio,"),
        sums.join(QLatin1Char(',')) +
            QStringLiteral(" from accounts_dep.h_tabel, cmn_contractor.person person where"),
        QStringLiteral("h_tabel.w_id=") + data::sql::workerNumber(QStringLiteral("person.s_code")) +
            QStringLiteral(" and month=:mnth and"),
        QStringLiteral("year=:yea group by fio order by fio"),
    };
}

int printedDayLeft(int day) {
    static const int firstNine[] = {307, 332, 354, 378, 401, 425, 449, 474, 498};
    return day < 10 ? firstNine[day - 1] : 520 + (day - 10) * 21;
}

QString shiftTimesheetTitle(const QString& month) {
    return QStringLiteral("Табель по сменам — ") + month;
}

} // namespace timesheets

namespace {

// Every element of the layout is 17 pixels high on white.
report::Item element(const report::Item& item, double left, double width, double top) {
    return item.at(px(left)).width(px(width)).height(px(17)).top(px(top)).background(Qt::white);
}

const QColor kLineGrey = grey(128);

} // namespace

ShiftTimesheetLayout::ShiftTimesheetLayout(Forms& forms, QObject* parent)
    : QObject(parent)
    , H_Tabel(forms.module.connection)
    , QuickRep1(report::PageSetup{.orientation = QPageLayout::Landscape})
    , forms_(forms) {
    setObjectName(QStringLiteral("Form15"));
    for (const QString& line : timesheets::monthSummaryStatement())
        H_Tabel.add(line);
    buildLayout();
}

void ShiftTimesheetLayout::buildLayout() {
    QuickRep1.setDataset(&H_Tabel);
    QuickRep1.setTitle(QStringLiteral("Табель по времени"));
    const QString sansSerif = QStringLiteral("Microsoft Sans Serif");

    // Column header (QRGroup1): the month, the day numbers and the total's title, on every page.
    report::Band& header = QuickRep1.columnHeader().height(px(25)).frame(Side::Top | Side::Bottom);
    header.add(label(QStringLiteral("Данные за:"))
                   .named(QStringLiteral("QRLabel33"))
                   .bold()
                   .at(0)
                   .height(px(17))
                   .top(px(4))
                   .background(Qt::white));
    // Detail (QRBand1): one worker's month.
    report::Band& detail =
        QuickRep1.detail().height(px(24)).frame(Side::Top | Side::Bottom, LineStyle::Dotted, kLineGrey);
    detail.add(element(field(QStringLiteral("fio")).named(QStringLiteral("QRDBText32")), 0, 304, 3));
    QStringList total;
    for (int d = 1; d <= 31; ++d) {
        const int left = timesheets::printedDayLeft(d);
        header.add(element(label(QString::number(d)), left, 20, 4)
                       .named(QStringLiteral("QRLabel%1").arg(d))
                       .bold()
                       .center()
                       .frame(Side::Left | Side::Right, LineStyle::Dotted, kLineGrey));
        report::Item day = element(field(QStringLiteral("sd%1").arg(d)), left, 20, 3)
                               .named(QStringLiteral("QRDBText%1").arg(d))
                               .center()
                               .font(sansSerif, 9);
        if (d % 2 == 1) day = day.frame(Side::Left | Side::Right, LineStyle::Dotted, kLineGrey);
        detail.add(day);
        total << QStringLiteral("sd%1").arg(d);
    }
    // The total's title takes the room to the band's end (1047 pixels): 37 pixels are the width of
    // "Итого" in some fonts only, and a text is cut short at its item's edge.
    header.add(
        element(label(QStringLiteral("Итого")), 1000, 47, 4).named(QStringLiteral("QRLabel32")).bold());
    detail.add(element(expr(total.join(QLatin1Char('+'))), 1000, 39, 3)
                   .named(QStringLiteral("QRExpr1"))
                   .center()
                   .bold()
                   .font(sansSerif, 9));
    // Page footer (QRBand2): the date of printing and the page number, on every page.
    QuickRep1.numberPages(10).height(px(17));
}
