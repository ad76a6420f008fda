/*
 * Turns dataset values into grid text and presents a dataset to Qt views as a flat table model.
 * formatNumber reads a mask's decimals to choose fixed and optional digits, and groups thousands
 * when the whole part of the mask holds a blank; money and displayText build on it. DatasetModel
 * keeps the grid's column list and, in datasetColumns_, each column's index in the dataset. That
 * mapping is recomputed whenever the dataset emits reset or the columns are replaced. Model rows
 * are the dataset's visible 0-based positions.
 */
#include "data/DatasetModel.h"

#include <QDate>
#include <QFont>
#include <cmath>

namespace data {

QString formatNumber(double value, const QString& mask) {
    // Only the characters after the point count: each '0' is a decimal that is always written,
    // each '#' one more that may be dropped, and anything else is ignored. "#0.00#" gives a
    // minimum of 2 and a maximum of 3.
    const int point = mask.indexOf(QLatin1Char('.'));
    int minDecimals = 0, maxDecimals = 0;
    if (point >= 0) {
        for (int i = point + 1; i < mask.size(); ++i) {
            if (mask[i] == QLatin1Char('0')) {
                ++minDecimals;
                ++maxDecimals;
            } else if (mask[i] == QLatin1Char('#')) {
                ++maxDecimals;
            }
        }
    }
    // The value is rounded to the maximum first, then trailing zeros are trimmed down to the
    // minimum: 1.5 with "#0.00#" becomes "1.500", then "1.50".
    QString text = QString::number(value, 'f', maxDecimals);
    if (maxDecimals > minDecimals) {
        int keep = text.size();
        int dropped = 0;
        while (dropped < maxDecimals - minDecimals && text[keep - 1] == QLatin1Char('0')) {
            --keep;
            ++dropped;
        }
        // When every decimal was optional and all were zeros, the point goes too: 3 with "#0.##"
        // gives "3.00", trimmed to "3".
        if (minDecimals == 0 && dropped == maxDecimals) --keep; // the point itself
        text.truncate(keep);
    }
    // A negative value that rounds to zero would read "-0.00"; its sign is removed.
    if (text.startsWith(QLatin1Char('-')) && text.toDouble() == 0.0) text.remove(0, 1);
    const int wholeMask = point >= 0 ? point : int(mask.size());
    if (mask.left(wholeMask).contains(QLatin1Char(' '))) {
        const qsizetype first = text.startsWith(QLatin1Char('-')) ? 1 : 0;
        qsizetype end = text.indexOf(QLatin1Char('.'));
        if (end < 0) end = text.size();
        // A blank is inserted every three digits left of the point, never before the first digit
        // or right after a minus: "36673373.95" becomes "36 673 373.95".
        for (qsizetype at = end - 3; at > first; at -= 3)
            text.insert(at, QLatin1Char(' '));
    }
    return text;
}

QString money(double value) {
    return formatNumber(value, kMoneyMask);
}

QString displayText(const QVariant& value, const QString& mask) {
    if (value.isNull()) return QString();
    switch (value.typeId()) {
    // Without a mask, doubles use plainNumber and integers keep their own text; with a mask, both
    // go through formatNumber.
    case QMetaType::Double:
    case QMetaType::Float:
        if (!mask.isEmpty()) return formatNumber(value.toDouble(), mask);
        return plainNumber(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
        if (!mask.isEmpty()) return formatNumber(value.toDouble(), mask);
        return value.toString();
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0)) return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
        return dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    default:
        // Other types, such as numeric text from the driver, are formatted with the mask when
        // their text parses as a number; otherwise they show as their text.
        if (!mask.isEmpty()) {
            bool ok = false;
            const double d = value.toString().toDouble(&ok);
            if (ok) return formatNumber(d, mask);
        }
        return value.toString();
    }
}

QString plainNumber(double value) {
    return QString::number(value, 'g', 15);
}

DatasetModel::DatasetModel(Dataset& dataset, QVector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent)
    , dataset_(dataset)
    , columns_(std::move(columns)) {
    // Indices are resolved again on each reset, inside the model reset, because a reopened dataset
    // may have other columns; rowChanged refreshes one row across every grid column.
    resolve();
    connect(&dataset_, &Dataset::reset, this, [this] {
        beginResetModel();
        resolve();
        endResetModel();
    });
    connect(&dataset_, &Dataset::rowChanged, this, [this](int row) {
        if (row >= 0) Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

void DatasetModel::setColumns(QVector<GridColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    resolve();
    endResetModel();
}

void DatasetModel::resolve() {
    // A field the dataset lacks maps to -1, and its cells then read as null and show empty.
    datasetColumns_.clear();
    for (const GridColumn& c : columns_)
        datasetColumns_ << dataset_.fieldIndex(c.field);
}

int DatasetModel::columnOf(const QString& field) const {
    // The lookup ignores case, and the first matching grid column wins.
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int DatasetModel::datasetColumn(int gridColumn) const {
    // A grid column past the resolved list also gives -1.
    return datasetColumns_.value(gridColumn, -1);
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: only the invalid root index has rows.
    return parent.isValid() ? 0 : dataset_.recordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_.size();
}

QVariant DatasetModel::rawValue(int row, int gridColumn) const {
    return dataset_.value(row, datasetColumn(gridColumn));
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const GridColumn& c = columns_[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        // Cells give the mask-formatted text and the column's alignment; every other role is left
        // to the view.
        return displayText(rawValue(index.row(), index.column()), c.mask);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(c.alignment);
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal headers are served: the title, centred and in bold.
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size()) return {};
    switch (role) {
    case Qt::DisplayRole:
        return columns_[section].title;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
    case Qt::FontRole: {
        QFont f;
        f.setBold(true);
        return f;
    }
    default:
        return {};
    }
}

} // namespace data
