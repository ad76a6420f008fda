// The month's closing and reopening ("Закрыть месяц…", "Открыть месяц…" in the timesheet menu): a month
// picker with the month's state; a close shows the month's check first and goes on past findings only
// when confirmed; a reopening asks for its reason.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace domain {
class MonthStore;
}
namespace ui {
class MonthPicker;
}

namespace reports {

class MonthCloseDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Close, Reopen };
    MonthCloseDialog(const domain::MonthStore& month, Mode mode, QWidget* parent = nullptr);

    ui::MonthPicker* monthPicker;
    QLabel* stateLabel;         // whether the chosen month is closed, since when and by whom
    QPlainTextEdit* reasonEdit; // a reopening's reason (hidden for a close)
    QLabel* reasonNote;         // why the reason is not taken yet
    QPushButton* actButton;     // "Закрыть месяц" or "Открыть месяц"
    QPushButton* cancelButton;

public Q_SLOTS:
    // Reads the chosen month's state again.
    void showState();
    // Closes or reopens the chosen month, as the dialog is for.
    void act();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void closeMonth();
    void reopenMonth();

    const domain::MonthStore& month_;
    Mode mode_;
};

} // namespace reports
