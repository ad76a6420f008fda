/*
 * Keeps a window's caption and its month's closed note, and writes "caption — note" into the
 * title, or the caption alone for an open month. A label, if set, mirrors the note. The read
 * callback is asked only when the month changes or when a refresh passes again.
 */
#include "ui/ClosedMonthTitle.h"

namespace ui {

ClosedMonthTitle::ClosedMonthTitle(QWidget* window, const QString& caption, Read read)
    : window_(window)
    , caption_(caption)
    , read_(std::move(read)) {}

void ClosedMonthTitle::setCaption(const QString& caption) {
    caption_ = caption;
    showTitle();
}

void ClosedMonthTitle::showAlsoIn(QLabel* label) {
    label_ = label;
    showTitle();
}

void ClosedMonthTitle::showTitle() {
    window_->setWindowTitle(note_.isEmpty() ? caption_ : caption_ + QStringLiteral(" — ") + note_);
    if (!label_) return;
    label_->setText(note_);
    label_->setVisible(!note_.isEmpty());
}

void ClosedMonthTitle::show(const domain::Month& month, bool again) {
    // Showing the same month again costs no read unless again is set. The first call always reads,
    // because shown_ starts empty.
    if (!again && shown_ == month) return;
    const std::optional<domain::ClosedMonth> closed = read_(month);
    shown_ = month;
    note_ = closed ? domain::closedNote(*closed) : QString();
    showTitle();
}

} // namespace ui
