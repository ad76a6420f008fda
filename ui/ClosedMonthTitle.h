// A closed month's windows say so in their title: "<caption> — Месяц закрыт 13.12.2026 12:30".
#pragma once

#include "domain/ClosedMonths.h"

#include <QLabel>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace ui {

class ClosedMonthTitle {
public:
    using Read = std::function<std::optional<domain::ClosedMonth>(const domain::Month&)>;
    // The window's caption when its month is open; read tells whether a month is closed.
    ClosedMonthTitle(QWidget* window, const QString& caption, Read read);

    // Another caption (a window of several modes), shown with the note of the month shown.
    void setCaption(const QString& caption);
    // A label of the window that shows the note as well (hidden for an open month), for a main window
    // whose title bar may be out of sight.
    void showAlsoIn(QLabel* label);
    // Shows the month's state; read again only for another month, or when again (a refresh).
    void show(const domain::Month& month, bool again = false);
    // "Месяц закрыт <дата>" for a closed month shown, empty for an open one.
    const QString& note() const { return note_; }

private:
    void showTitle();

    QWidget* window_;
    QLabel* label_ = nullptr;
    QString caption_;
    Read read_;
    std::optional<domain::Month> shown_;
    QString note_;
};

} // namespace ui
