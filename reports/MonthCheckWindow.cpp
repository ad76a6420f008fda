/*
 * Checks a month and lists what the check finds, and can repair the month by rebuilding it. The
 * constructor checks the picker's starting month at once, and each month change or click on
 * "Проверить" calls checkMonth. checkMonth stores the store's result in check_ and hands it to
 * showFindings. repairMonth replaces check_ with what the repair returns and shows that result the
 * same way. The right to repair is asked of mayRepair_ on each showing and again before a repair.
 */
#include "reports/MonthCheckWindow.h"

#include "domain/MonthStore.h"
#include "ui/Guarded.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace reports {

namespace {

// Used both as the window's title and as the caption of the repair's confirmation.
const QString kCaption = QStringLiteral("Проверка табеля");

} // namespace

MonthCheckWindow::MonthCheckWindow(const domain::MonthStore& month, std::function<bool()> mayRepair,
                                   QWidget* parent)
    : QDialog(parent)
    , monthPicker(new ui::MonthPicker(month.years(), this))
    , checkButton(new QPushButton(QStringLiteral("Проверить"), this))
    , findingList(new QTableWidget(0, 2, this))
    , summaryLabel(new QLabel(this))
    , progressBar(new QProgressBar(this))
    , repairButton(new QPushButton(QStringLiteral("Исправить перестройкой"), this))
    , closeButton(new QPushButton(QStringLiteral("Закрыть"), this))
    , month_(month)
    , mayRepair_(std::move(mayRepair)) {
    setObjectName(QStringLiteral("monthCheckWindow"));
    setWindowTitle(kCaption);
    resize(980, 520);
    checkButton->setObjectName(QStringLiteral("checkButton"));
    findingList->setObjectName(QStringLiteral("findingList"));
    findingList->setHorizontalHeaderLabels({QStringLiteral("Расхождение"), QStringLiteral("Где и сколько")});
    findingList->horizontalHeader()->setStretchLastSection(true);
    findingList->setColumnWidth(0, 220);
    findingList->verticalHeader()->setVisible(false);
    findingList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    findingList->setSelectionBehavior(QAbstractItemView::SelectRows);
    summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setVisible(false);
    repairButton->setObjectName(QStringLiteral("repairButton"));
    closeButton->setObjectName(QStringLiteral("closeButton"));

    auto* top = new QHBoxLayout;
    top->addWidget(monthPicker);
    top->addWidget(checkButton);
    top->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(repairButton);
    bottom->addWidget(progressBar, 1);
    bottom->addStretch(0);
    bottom->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(findingList, 1);
    layout->addWidget(summaryLabel);
    layout->addLayout(bottom);

    ui::on(checkButton, &QPushButton::clicked, this, &MonthCheckWindow::checkMonth);
    ui::on(repairButton, &QPushButton::clicked, this, &MonthCheckWindow::repairMonth);
    ui::on(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    findingList->verticalHeader()->setDefaultSectionSize(findingList->fontMetrics().height() + 6);
    // The check is quick: a month is checked as soon as it is chosen; "Проверить" checks it again.
    monthPicker->onChange([this] { checkMonth(); });
    // Runs during construction, so the table is filled before the window first shows.
    checkMonth();
}

void MonthCheckWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Asked on every showing rather than once in the constructor, because the window can be kept
    // and shown again; an empty mayRepair_ hides the button.
    repairButton->setVisible(mayRepair_ && mayRepair_());
}

void MonthCheckWindow::checkMonth() {
    // check_ keeps the month it was made for, and the summary and a later repair use that month.
    check_ = month_.check(monthPicker->month());
    showFindings();
}

void MonthCheckWindow::showFindings() {
    // Setting the count first drops any rows left from an earlier, longer list; an empty list
    // leaves no rows.
    findingList->setRowCount(int(check_.findings.size()));
    int row = 0;
    for (const domain::Finding& f : check_.findings) {
        const QString caption = domain::disagreementCaption(f.what);
        // describe puts the caption and ": " in front of the rest, so "X: day 5" leaves "day 5"
        // for the second column.
        QString where = domain::describe(f);
        where.remove(0, caption.size() + 2); // the caption and ": " are in the first column
        findingList->setItem(row, 0, new QTableWidgetItem(caption));
        findingList->setItem(row, 1, new QTableWidgetItem(where));
        findingList->item(row, 1)->setToolTip(where);
        ++row;
    }
    // For example, 7 findings with 4 of them repairable leave 3, and the third summary names both
    // counts.
    const int repairable = check_.repairable();
    const int left = int(check_.findings.size()) - repairable;
    if (check_.clean())
        summaryLabel->setText(QStringLiteral("Табель за %1 сходится с журналом и записями хоз. работ.")
                                  .arg(check_.month.caption()));
    else if (left == 0)
        summaryLabel->setText(
            QStringLiteral("Расхождений: %1. Все их исправит перестройка.").arg(check_.findings.size()));
    else
        summaryLabel->setText(
            QStringLiteral("Расхождений: %1. Перестройка исправит %2; остальные (%3) — записи, "
                           "которые нужно исправить вручную.")
                .arg(check_.findings.size())
                .arg(repairable)
                .arg(left));
    // When nothing is repairable the button is disabled even for users who may repair; showEvent
    // decides separately whether it shows.
    repairButton->setEnabled(repairable > 0);
}

void MonthCheckWindow::repairMonth() {
    // The slot is public, so it checks the right and the repairable count itself instead of
    // relying on the button's state.
    if (!mayRepair_ || !mayRepair_() || check_.repairable() == 0) return;
    // The month comes from check_, so the question and the repair name the month whose findings
    // are listed.
    const domain::Month month = check_.month;
    if (!ui::question(
            QStringLiteral("Перестроить табель за %1 по журналу и записям хоз. работ? Строки табеля "
                           "этого месяца будут записаны заново.")
                .arg(month.caption()),
            kCaption))
        return;
    progressBar->setVisible(true);
    // showFindings sets the button again from the repair's result.
    repairButton->setEnabled(false);
    // The guard hides the bar on every way out of this method, including an exception from the
    // repair.
    const auto hideProgress = qScopeGuard([this] { progressBar->setVisible(false); });
    // Checked again where the repair wrote: a standby may not have the rows yet.
    check_ = month_.repair(month, [this](int done, int total) {
        progressBar->setRange(0, total);
        progressBar->setValue(done);
        // Lets the bar repaint during a long repair while user input stays excluded, so no click
        // can start another action in the meantime.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    showFindings();
}

} // namespace reports
