// The change history window ("История изменений"): the history's records newest first, filtered by
// period, month of the data, worker, table, action, workstation or one row, paged in as the grid
// scrolls to its end, and exported to a workbook.
#pragma once

#include "domain/History.h"
#include "ui/MonthChoice.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <memory>
#include <optional>

namespace domain {
class HistoryStore;
}

namespace directories {
class WorkerList;
}

namespace reports {

// Before and after as the grid shows them: for a change, only the columns whose values differ; for
// an add or a delete, every column ("column: value; …"); a list of rows (a rebuild) as its count.
struct CompactChange {
    QString before, after;
};
CompactChange compactChange(const QString& before, const QString& after);

// The records read so far of one filter; the next page is read when the view asks for more.
class HistoryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPage = 200;

    explicit HistoryModel(domain::HistoryStore& history, QObject* parent = nullptr);

    // Reads the first page of the filter.
    void showFilter(const domain::HistoryFilter& filter);
    const domain::HistoryFilter& filter() const { return filter_; }
    const QList<domain::HistoryRecord>& records() const { return records_; }
    // Whether older records of the filter may remain unread.
    bool hasMore() const { return more_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

Q_SIGNALS:
    void pageRead();

private:
    domain::HistoryStore& history_;
    domain::HistoryFilter filter_;
    QList<domain::HistoryRecord> records_;
    // Made when a row is first painted: a page is read without parsing its values.
    mutable QList<std::optional<CompactChange>> compact_;
    const CompactChange& compact(int row) const;
    bool more_ = false;
};

class HistoryWindow : public QDialog {
    Q_OBJECT
public:
    HistoryWindow(domain::HistoryStore& history, directories::WorkerList& workers, QWidget* parent = nullptr);
    ~HistoryWindow() override;

    // The menu's opening: the filters as they were left, the lists and the records read again.
    void openAll();
    // The history of one row (its table and id), every other filter cleared.
    void openRecord(const QString& table, qint64 rowId);

    // The filter the controls make.
    domain::HistoryFilter filter() const;
    HistoryModel& model() { return *model_; }

    QCheckBox* periodBox; // "Период с"
    QDateEdit* sinceEdit;
    QDateEdit* untilEdit;
    QCheckBox* monthBox; // "Месяц данных"
    QComboBox* monthList;
    QComboBox* yearList;
    QLineEdit* workerEdit;     // the worker number
    QPushButton* workerButton; // "…": the worker list's pick
    QLabel* workerLabel;
    QComboBox* tableBox; // "" is every table
    QComboBox* actionBox;
    QComboBox* workstationBox;
    QLabel* rowLabel;           // the one row shown, when one is
    QPushButton* allRowsButton; // "Все записи": drops the one row
    QPushButton* showButton;    // "Показать"
    QPushButton* exportButton;  // "Excel"
    QPushButton* closeButton;   // "Закрыть"
    QTableView* recordGrid;
    QPlainTextEdit* detailPane; // the current record's before and after in full
    QLabel* countLabel;

public Q_SLOTS:
    // Reads the records of the filter again from the newest.
    void showRecords();
    void pickWorker();
    void showAllRows();
    // Writes every record of the filter (page by page) to a workbook.
    void exportRecords();

private:
    void layOut();
    void readChoices();
    void showDetail();
    void showCount();

    domain::HistoryStore& history_;
    directories::WorkerList& workers_;
    HistoryModel* model_;
    std::unique_ptr<ui::MonthChoice> monthChoice_;
    std::optional<qint64> rowId_;
    bool reading_ = false; // the controls are being set: no reads meanwhile
};

} // namespace reports
