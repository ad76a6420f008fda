/*
 * Serves as one dialog class for both closing and reopening a month; the mode given at
 * construction fixes the button's text, the title and whether the reason widgets show. Each
 * showing clears the reason and reads the chosen month's state, and each change of month reads it
 * again. act sends the work to closeMonth, which checks the month and asks before closing past any
 * findings, or to reopenMonth, which requires an accepted reason. Either one accepts the dialog
 * once the store has acted.
 */
#include "reports/MonthCloseDialog.h"

#include "domain/MonthStore.h"
#include "ui/Guarded.h"
#include "ui/Messages.h"
#include "ui/MonthChoice.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace reports {

namespace {

// The findings a confirmation lists before "…" stands for the rest.
constexpr int kFindingsShown = 5;

// With 8 findings this gives 5 lines and "… и ещё 3". With exactly 5 there is no tail line,
// because the count is tested only when a sixth finding comes.
QString findingsText(const domain::MonthCheck& check) {
    QStringList lines;
    for (const domain::Finding& finding : check.findings) {
        if (lines.size() == kFindingsShown) {
            lines << QStringLiteral("… и ещё %1").arg(check.findings.size() - kFindingsShown);
            break;
        }
        lines << domain::describe(finding);
    }
    return lines.join(u'\n');
}

} // namespace

MonthCloseDialog::MonthCloseDialog(const domain::MonthStore& month, Mode mode, QWidget* parent)
    : QDialog(parent)
    , monthPicker(new ui::MonthPicker(month.years(), this))
    , stateLabel(new QLabel(this))
    , reasonEdit(new QPlainTextEdit(this))
    , reasonNote(new QLabel(this))
    , actButton(new QPushButton(
          mode == Mode::Close ? QStringLiteral("Закрыть месяц") : QStringLiteral("Открыть месяц"), this))
    , cancelButton(new QPushButton(QStringLiteral("Отмена"), this))
    , month_(month)
    , mode_(mode) {
    setObjectName(mode == Mode::Close ? QStringLiteral("closeMonthDialog")
                                      : QStringLiteral("reopenMonthDialog"));
    setWindowTitle(mode == Mode::Close ? QStringLiteral("Закрыть месяц") : QStringLiteral("Открыть месяц"));
    stateLabel->setObjectName(QStringLiteral("stateLabel"));
    stateLabel->setWordWrap(true);
    reasonEdit->setObjectName(QStringLiteral("reasonEdit"));
    reasonEdit->setTabChangesFocus(true);
    reasonNote->setObjectName(QStringLiteral("reasonNote"));
    reasonNote->setStyleSheet(QStringLiteral("color: #b00000"));
    actButton->setObjectName(QStringLiteral("actButton"));
    actButton->setDefault(true);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));

    auto* reasonLabel = new QLabel(
        QStringLiteral("Причина открытия (не короче %1 символов):").arg(domain::kLeastReasonLength), this);
    reasonLabel->setBuddy(reasonEdit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(actButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(monthPicker);
    layout->addWidget(stateLabel);
    layout->addWidget(reasonLabel);
    layout->addWidget(reasonEdit, 1);
    layout->addWidget(reasonNote);
    layout->addLayout(buttons);
    const bool reopening = mode == Mode::Reopen;
    for (QWidget* w : std::initializer_list<QWidget*>{reasonLabel, reasonEdit, reasonNote})
        w->setVisible(reopening);
    // The reason widgets exist in both modes but show only for a reopening, and the dialog starts
    // taller, 260 rather than 140 pixels, to hold them.
    resize(460, reopening ? 260 : 140);

    monthPicker->onChange([this] { showState(); });
    // Any edit wipes the rejection note, so the note only ever speaks of the reason just refused.
    ui::on(reasonEdit, &QPlainTextEdit::textChanged, this, [this] { reasonNote->clear(); });
    ui::on(actButton, &QPushButton::clicked, this, &MonthCloseDialog::act);
    ui::on(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void MonthCloseDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The dialog can be kept between openings, so each showing starts from an empty reason and the
    // month's current state.
    reasonEdit->clear();
    showState();
}

void MonthCloseDialog::showState() {
    const domain::Month month = monthPicker->month();
    const std::optional<domain::ClosedMonth> closed = month_.closed(month);
    stateLabel->setText(closed ? QStringLiteral("Месяц %1 закрыт %2 (%3).")
                                     .arg(month.caption(), closed->closedAt, closed->closedBy)
                               : QStringLiteral("Месяц %1 открыт.").arg(month.caption()));
    // A close is for an open month, a reopening for a closed one.
    actButton->setEnabled(closed.has_value() == (mode_ == Mode::Reopen));
}

void MonthCloseDialog::act() {
    if (mode_ == Mode::Close)
        closeMonth();
    else
        reopenMonth();
}

void MonthCloseDialog::closeMonth() {
    const domain::Month month = monthPicker->month();
    // The check is made at the moment of closing, for the chosen month.
    const domain::MonthCheck check = month_.check(month);
    // A clean check closes without a question. Otherwise the question gives the count and up to
    // five findings, and a refusal leaves the month open.
    if (!check.clean() &&
        !ui::show(
            {ui::MessageKind::Question,
             QStringLiteral("Проверка табеля за %1 нашла расхождений: %2.\n%3\n\nЗакрыть месяц всё равно?")
                 .arg(month.caption())
                 .arg(check.findings.size())
                 .arg(findingsText(check)),
             windowTitle(),
             {},
             QStringLiteral("Закрыть"),
             QStringLiteral("Отмена")}))
        return;
    // The returned record supplies the closing time that the notice shows.
    const domain::ClosedMonth closed = month_.close(month);
    ui::information(QStringLiteral("Месяц %1 закрыт %2.").arg(month.caption(), closed.closedAt),
                    windowTitle());
    accept();
}

void MonthCloseDialog::reopenMonth() {
    const QString reason = reasonEdit->toPlainText();
    // A refused reason keeps the dialog open. The note gives the required length and the trimmed
    // length typed, so "  abc  " counts 3, and focus goes back to the edit.
    if (!domain::reasonAccepted(reason)) {
        reasonNote->setText(QStringLiteral("Причина — не короче %1 символов (сейчас %2).")
                                .arg(domain::kLeastReasonLength)
                                .arg(reason.trimmed().size()));
        reasonEdit->setFocus();
        return;
    }
    const domain::Month month = monthPicker->month();
    // The reason reaches the store as typed; only the count in the note is trimmed.
    month_.reopen(month, reason);
    ui::information(QStringLiteral("Месяц %1 открыт.").arg(month.caption()), windowTitle());
    accept();
}

} // namespace reports
