#include "reports/PeriodLayout.h"

#include <QRegularExpression>

using namespace report;

namespace reports {

const QString kindOfProduction = QStringLiteral("IF(naimen=0,'Готовая продукция','Заготовки')");
const QString colourNote = QStringLiteral("if(color>0,if(color=1,' (грунт)',' (RAL: '+STR(color)+')'),' ')");

void setPeriod(data::Query& query, const QDate& from, const QDate& to) {
    static const QRegularExpression periodBound(QStringLiteral("^data(\\d+)$"));
    for (const QString& name : query.sql().paramNames()) {
        const QRegularExpressionMatch match = periodBound.match(name);
        if (match.hasMatch()) query.setParam(name, match.captured(1).toInt() % 2 == 1 ? from : to);
    }
}

} // namespace reports

namespace {
const QString kTitleLabel = QStringLiteral("QRLabel1");
const QString kRunningTitle = QStringLiteral("runningTitle");
} // namespace

PeriodLayout::PeriodLayout(const QString& objectName, QObject* parent)
    : QObject(parent) {
    setObjectName(objectName);
}

void PeriodLayout::setTitle(const QString& caption) {
    QuickRep1.item(kTitleLabel).setText(caption);
    QuickRep1.item(kRunningTitle).setText(caption);
    QuickRep1.setTitle(caption.trimmed());
}

QString PeriodLayout::title() {
    return QuickRep1.item(kTitleLabel).text();
}

void PeriodLayout::declareTitle(double titleSize, std::initializer_list<Item> labels) {
    const auto declare = [&](Band& header, const QString& titleName) {
        header.background(grey(244)).row({label(QString()).named(titleName).bold().font(titleSize)});
        for (const Item& item : labels)
            header.add(item);
        header.spacer(0.5);
    };
    declare(QuickRep1.reportHeader(), kTitleLabel);
    declare(QuickRep1.runningHeader(), kRunningTitle);
}

Band& PeriodLayout::declareGroupHeader(const QString& field) {
    return QuickRep1.group(field).header().background(grey(224)).row({report::field(field).bold().font(10)});
}

void PeriodLayout::declarePageNumber() {
    QuickRep1.numberPages(9);
}

Band& PeriodLayout::declareTotals(bool onGrey) {
    Band& totals = QuickRep1.reportFooter().frame(allSides()).font(11);
    if (onGrey) totals.background(grey(220));
    return totals;
}
