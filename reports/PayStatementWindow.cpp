/*
 * Gathers one month's pay statements, either every worker's or one chosen worker's, and either
 * previews them through the report engine or writes them to a workbook, telling the user when
 * there is nothing to show. The free function previewStatements can be called without the window;
 * the window's two buttons go through the same statementsOf selection, so both paths pick the same
 * statements. The window keeps a reference to the month store it was built with, so the store must
 * outlive it. Its worker list is rebuilt from the store's totals each time the picked month
 * changes.
 */
#include "reports/PayStatementWindow.h"

#include "domain/MonthStore.h"
#include "engine/Preview.h"
#include "reports/PayStatementLayout.h"
#include "ui/Guarded.h"
#include "ui/Messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace reports {

namespace {

// With no worker this returns the whole month from the store. With a worker it returns a vector of
// at most one statement, empty when the store has none for that worker, so callers test emptiness
// the same way in both cases.
std::vector<domain::PayStatement> statementsOf(const domain::MonthStore& store, const domain::Month& month,
                                               std::optional<int> worker) {
    if (!worker) return store.statements(month);
    std::vector<domain::PayStatement> one;
    if (std::optional<domain::PayStatement> statement = store.statement(month, *worker))
        one.push_back(std::move(*statement));
    return one;
}

// The month caption fills %1. Only the wording differs between one worker and all workers.
void tellNothingWorked(const domain::Month& month, std::optional<int> worker) {
    const QString text = worker
                             ? QStringLiteral("У работника нет за %1 ни записей журнала, ни хоз. работ и ср. "
                                              "сдельной.")
                             : QStringLiteral("За %1 нет ни записей журнала, ни хоз. работ и ср. сдельной.");
    ui::information(text.arg(month.caption()), QStringLiteral("Расчётный листок"));
}

} // namespace

void previewStatements(const domain::MonthStore& store, const domain::Month& month,
                       std::optional<int> worker) {
    const std::vector<domain::PayStatement> statements = statementsOf(store, month, worker);
    // An empty selection ends here with the message and no preview, so statementsTitle and
    // layOutStatements always get at least one statement.
    if (statements.empty()) return tellNothingWorked(month, worker);
    const QString title = statementsTitle(month, statements);
    // The layout function takes the page it is given, so the statements can be laid out again for
    // another page layout; statementPage() is only the starting page. It holds the local
    // statements by reference, so it is valid only while this call runs.
    report::preview(
        {[&statements, title](const QPageLayout& page) { return layOutStatements(statements, page, title); },
         statementPage(), title});
}

// The closed-month predicate captures the constructor's store parameter by reference; this is the
// same store month_ refers to, so it stays valid as long as that store does.
PayStatementWindow::PayStatementWindow(const domain::MonthStore& month, QWidget* parent)
    : QDialog(parent)
    , monthPicker(new ui::MonthPicker(month.years(), this))
    , workerBox(new QComboBox(this))
    , previewButton(new QPushButton(QStringLiteral("Просмотр"), this))
    , workbookButton(new QPushButton(QStringLiteral("Excel"), this))
    , closeButton(new QPushButton(QStringLiteral("Закрыть"), this))
    , month_(month)
    , closedTitle_(this, QStringLiteral("Расчётный листок"),
                   [&month](const domain::Month& chosen) { return month.closed(chosen); }) {
    setObjectName(QStringLiteral("payStatementWindow"));
    setWindowTitle(QStringLiteral("Расчётный листок"));
    workerBox->setObjectName(QStringLiteral("workerBox"));
    workerBox->setMinimumWidth(280);
    previewButton->setObjectName(QStringLiteral("previewButton"));
    workbookButton->setObjectName(QStringLiteral("workbookButton"));
    closeButton->setObjectName(QStringLiteral("closeButton"));

    auto* workerRow = new QHBoxLayout;
    workerRow->addWidget(new QLabel(QStringLiteral("Работник:"), this));
    workerRow->addWidget(workerBox, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(previewButton);
    buttons->addWidget(workbookButton);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(monthPicker);
    layout->addLayout(workerRow);
    layout->addLayout(buttons);

    ui::on(previewButton, &QPushButton::clicked, this, &PayStatementWindow::previewChosen);
    ui::on(workbookButton, &QPushButton::clicked, this, &PayStatementWindow::exportChosen);
    ui::on(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Every month change rebuilds the worker list; the direct call below fills it once for the
    // month the picker starts on.
    monthPicker->onChange([this] { listWorkers(); });
    listWorkers();
}

void PayStatementWindow::listWorkers() {
    // The choice is read before clear() wipes it, so the same worker can be selected again in the
    // new month.
    const std::optional<int> chosen = worker();
    workerBox->clear();
    workerBox->addItem(QStringLiteral("Все работники"));
    closedTitle_.show(monthPicker->month(), true);
    for (const domain::WorkerTotals& w : month_.totals(monthPicker->month()))
        workerBox->addItem(QStringLiteral("%1 (таб. № %2)").arg(w.worker.name, w.worker.number), w.worker.id);
    // findData gives -1 when the worker has no totals in the new month, and max(0, …) then falls
    // back to "Все работники". For example, worker id 17 chosen in one month but absent from the
    // next gives index 0. With no earlier choice, the first added item is already current.
    if (chosen) workerBox->setCurrentIndex(std::max(0, workerBox->findData(*chosen)));
}

std::optional<int> PayStatementWindow::worker() const {
    const QVariant id = workerBox->currentData();
    // "Все работники" is added without data, so its QVariant is invalid and means all workers;
    // every other item carries the worker's id.
    return id.isValid() ? std::optional<int>(id.toInt()) : std::nullopt;
}

std::vector<domain::PayStatement> PayStatementWindow::chosenStatements() {
    return statementsOf(month_, monthPicker->month(), worker());
}

void PayStatementWindow::previewChosen() {
    // Reselects the statements itself, through previewStatements, with the currently picked month
    // and worker.
    previewStatements(month_, monthPicker->month(), worker());
}

void PayStatementWindow::exportChosen() {
    const std::vector<domain::PayStatement> statements = chosenStatements();
    if (statements.empty()) return tellNothingWorked(monthPicker->month(), worker());
    // The title is built from the same statements that are exported, so a single statement gets
    // the worker's name.
    exportStatements(statements, statementsTitle(monthPicker->month(), statements));
}

} // namespace reports
