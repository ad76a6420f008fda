// A grid's view of a dataset: the columns it shows, their titles, widths and alignments. The grid's
// current row and the dataset's current row are one thing (see ui::DbGrid).
#pragma once

#include "data/Dataset.h"

#include <QAbstractTableModel>
#include <QVector>

namespace data {

struct GridColumn {
    GridColumn() = default;
    GridColumn(QString field, QString title, int width = 64,
               Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, bool visible = true,
               QString mask = {})
        : field(std::move(field))
        , title(std::move(title))
        , width(width)
        , alignment(alignment)
        , visible(visible)
        , mask(std::move(mask)) {}
    QString field;
    QString title;
    int width = 64;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool visible = true;
    QString mask; // number display mask such as "#0.00#"; empty shows the value as it is
    // The widest value the column must show whole ("24" for a day's hours); the grid widens the
    // column past `width` when that value, drawn bold, or the title would not fit.
    QString widest;
};

// Formats a number with a mask of the forms "#0", "#0.00", "#0.000", "#0.00#": the zeros after the
// point are always written, each "#" after them only when it is not a trailing zero. A blank before the
// point ("# ##0.00") writes the whole part in groups of three digits: "36 673 373.95".
QString formatNumber(double value, const QString& mask);
// Money wherever the program shows or prints it: two decimals, digit groups ("36 673 373.95"). Stored
// values, statements and the numbers of exports are written without groups.
inline const QString kMoneyMask = QStringLiteral("# ##0.00");
QString money(double value);
// How a grid shows a value: dates DD.MM.YYYY, numbers without needless zeros.
QString displayText(const QVariant& value, const QString& mask = QString());
// A number as the program writes it wherever it is shown, sent or exported: general format (up to 15
// significant digits, no needless zeros), "." as the point and no digit grouping, whatever the locale.
QString plainNumber(double value);

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DatasetModel(Dataset& dataset, QVector<GridColumn> columns, QObject* parent = nullptr);

    Dataset& dataset() const { return dataset_; }
    const QVector<GridColumn>& columns() const { return columns_; }
    GridColumn& column(int i) { return columns_[i]; }
    void setColumns(QVector<GridColumn> columns);
    int columnOf(const QString& field) const;
    // The dataset's column index behind a grid column (-1 when the dataset lacks it).
    int datasetColumn(int gridColumn) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The raw value of a cell.
    QVariant rawValue(int row, int gridColumn) const;

private:
    void resolve();
    Dataset& dataset_;
    QVector<GridColumn> columns_;
    QVector<int> datasetColumns_;
};

} // namespace data
