/*
 * Gives the period-report layouts their shared pieces: binding the report to its dataset, the
 * title bands, the group headers, the page numbers and the totals footer, declared from subclass
 * constructors. The caption goes into two named labels, one in the report header and one in the
 * running header, so setTitle must write both, and title() reads it back from the first.
 */
#include "reports/PeriodLayout.h"

using namespace report;

namespace reports {

// Report-engine expressions, evaluated for each printed row rather than in C++.
const QString kindOfProduction = QStringLiteral("IF(naimen=0,'Готовая продукция','Заготовки')");
const QString colourNote = QStringLiteral("if(color>0,if(color=1,' (грунт)',' (RAL: '+STR(color)+')'),' ')");

namespace {
// These names tie the labels created in declareTitle to the ones setTitle and title() look up.
const QString kTitleLabel = QStringLiteral("titleLabel");
const QString kRunningTitle = QStringLiteral("runningTitle");
} // namespace

PeriodLayout::PeriodLayout(data::Dataset& rows)
    : rows(rows) {
    report.setDataset(&rows);
}

void PeriodLayout::setTitle(const QString& caption) {
    report.item(kTitleLabel).setText(caption);
    report.item(kRunningTitle).setText(caption);
    // Leading blanks in the caption indent the printed label, but trimming keeps them out of the
    // preview and PDF title.
    report.setTitle(caption.trimmed());
}

QString PeriodLayout::title() {
    return report.item(kTitleLabel).text();
}

void PeriodLayout::declareTitle(double titleSize, std::initializer_list<Item> labels) {
    // Both headers are built by the same steps, so later pages carry the same title and column
    // captions as the first.
    const auto declare = [&](Band& header, const QString& titleName) {
        header.background(grey(244)).row({label(QString()).named(titleName).bold().font(titleSize)});
        for (const Item& item : labels)
            header.add(item);
        header.spacer(0.5);
    };
    declare(report.reportHeader(), kTitleLabel);
    declare(report.runningHeader(), kRunningTitle);
}

Band& PeriodLayout::declareGroupHeader(const QString& field) {
    return report.group(field).header().background(grey(224)).row({report::field(field).bold().font(10)});
}

void PeriodLayout::declarePageNumber() {
    report.numberPages(9);
}

Band& PeriodLayout::declareTotals(bool onGrey) {
    Band& totals = report.reportFooter().frame(allSides()).font(11);
    if (onGrey) totals.background(grey(220));
    return totals;
}

} // namespace reports
