// What the print layouts of the period reports share: the rows a layout prints (the reports store's),
// the report with its title label, and the bands and expressions every layout declares
// alike.
#pragma once

#include "engine/Report.h"

#include "data/Dataset.h"
#include "data/DatasetModel.h"

#include <QDate>
#include <QString>
#include <initializer_list>

namespace reports {

// Sums of money in the reports: two decimals, or three where the layouts print three, with digit groups.
inline const QString kMoney = data::kMoneyMask;
inline const QString kMoney3 = QStringLiteral("# ##0.000");

// "Готовая продукция" for naimen 0, "Заготовки" otherwise.
extern const QString kindOfProduction;
// Nothing but a blank for colour 0, " (грунт)" for 1, " (RAL: <colour>)" for any other.
extern const QString colourNote;

// A layout: never shown itself; its report is previewed and printed.
class PeriodLayout {
public:
    // rows: what the report prints, read by the reports store (domain/ReportStore.h).
    explicit PeriodLayout(data::Dataset& rows);
    virtual ~PeriodLayout() = default;

    data::Dataset& rows;
    report::Report report;
    // The title label's caption, set before each run; it is also the title of the preview and of a
    // PDF (without its leading blanks) and heads every page after the first.
    void setTitle(const QString& caption);
    QString title();

protected:
    // The report group header on light grey: the title label (bold, at the left edge) and the given
    // labels (column captions), then an empty spacer 0.5 mm high. The same heads every page after the
    // first.
    void declareTitle(double titleSize, std::initializer_list<report::Item> labels = {});
    // The header of a data group on grey: the group's field in bold 10 pt at the left edge.
    report::Band& declareGroupHeader(const QString& field);
    // The date of printing and "Стр. N из M", 9 pt, on every page.
    void declarePageNumber();
    // The report group footer: the report totals, 11 pt, framed (on grey when asked).
    report::Band& declareTotals(bool onGrey);
};

} // namespace reports
