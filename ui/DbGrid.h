// A data grid over a dataset: bold centred titles, fixed column widths, whole-row selection, and
// one current row shared with the dataset. Cell painting is set per window with setCellStyle.
#pragma once

#include "data/DatasetModel.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QTableView>
#include <functional>

namespace ui {

struct CellStyle {
    QFont font;
    QColor text;       // invalid: the default
    QColor background; // invalid: the default
    bool hideText = false;
};

class DbGrid : public QTableView {
    Q_OBJECT
public:
    explicit DbGrid(QWidget* parent = nullptr);

    // Binds the grid to a dataset with the given columns (the grid owns the model).
    void bind(data::Dataset& dataset, QVector<data::GridColumn> columns);
    // Binds the grid to a model made by the caller, for grids whose model does more (the grid owns it).
    void bind(data::DatasetModel* model);
    data::DatasetModel* datasetModel() const { return model_; }
    data::Dataset* dataset() const { return model_ ? &model_->dataset() : nullptr; }
    // Re-applies widths and visibility after the columns changed (and whenever the rows are read). A
    // column is as wide as its stated width, or wider when its title, its widest value or a number it
    // holds would not fit in the grid's font: a number is never cut short.
    void applyColumns();
    // The width a column needs for its title, its widest value and the numbers it holds (0 for a hidden
    // column).
    int fittedWidth(int column) const;
    // The width the grid needs to show every visible column without scrolling sideways.
    int contentWidth() const;

    // Called for every painted cell: row is the visible row, column the grid column.
    using CellStyler = std::function<void(int row, int column, CellStyle& style)>;
    void setCellStyle(CellStyler styler);
    const CellStyler& cellStyler() const { return styler_; }

    // Selects the dataset's current row in the grid (also done on every dataset move).
    void syncToDataset();

    // Shown over the grid while its rows are not current (the last read failed): what is shown, and
    // since when. The rows are then drawn grey.
    QLabel* staleNote() const { return staleNote_; }

Q_SIGNALS:
    void rowDoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showStale();
    void placeStaleNote();
    // The width a cell needs for the text, drawn bold (the widest way a cell paints it), with the grid line.
    int cellWidth(const QString& text) const;

    data::DatasetModel* model_ = nullptr;
    CellStyler styler_;
    bool syncing_ = false;
    QMetaObject::Connection datasetMoves_;
    QMetaObject::Connection datasetStale_;
    QLabel* staleNote_;
};

} // namespace ui
