// The journal window: the day's entries of each shift, the row actions and the main menu, into which
// the program puts the other windows.
#pragma once

#include "journal/EntryEditor.h"
#include "ui/ClosedMonthTitle.h"
#include "ui/DbGrid.h"

#include "data/Dataset.h"
#include "domain/Access.h"
#include "domain/JournalStore.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <functional>

namespace timesheets {
class ExtraWorkRegister;
}

namespace journal {

class FastEntryWindow;

class JournalWindow : public QDialog {
    Q_OBJECT
public:
    JournalWindow(domain::JournalStore& journal, directories::WorkerList& workers,
                  directories::PriceList& prices, timesheets::ExtraWorkRegister& extraWork,
                  QWidget* parent = nullptr);

    // The menus other windows are opened from.
    enum class Menu { Directories, Timesheets, Reports };
    // Adds an item (named for tests and style sheets) that runs the opening; once it returns, the
    // journal's lists are read again as when the journal becomes active.
    QAction* addMenuItem(Menu menu, const QString& name, const QString& caption, std::function<void()> open);

    // The login's opening for a profile: shift 1, every entry listed, the controls the profile may not
    // use switched off; shown modally.
    int open(login::Profile profile);

    login::Profile profile() const { return profile_; }
    // The shown shift: 1, 2, 3 or 4 (overtime); 0 until the login sets it.
    int shift() const { return shift_; }
    QDate date() const { return dateEdit->date(); }
    JournalPlace place() const;
    // The list of a shift (1 to 4; any other number is shift 1), and of the shown shift.
    data::Dataset& shiftList(int shift) { return journal_.shiftList(shift); }
    data::Dataset& shiftList() { return shiftList(shift_); }
    EntryEditor& entryEditor() { return editor_; }

    QMenuBar* menuBar;
    QMenu* directoriesMenu; // "Справочники"
    QMenu* timesheetMenu;   // "Табель"
    QMenu* reportsMenu;     // "Отчеты"
    QAction* exitItem;      // "Выход"
    QAction* aboutItem;     // "О программе": name, version, build and licence
    QAction* fastEntryItem; // "Быстрый ввод", open where "Добавить" is

    std::array<QRadioButton*, 4> shiftButtons; // "Смена №1" … "Переработка"
    QDateEdit* dateEdit;
    QCheckBox* dayOffBox; // "Выходной"
    ui::DbGrid* entryGrid;
    QPushButton* addButton;       // "Добавить"
    QPushButton* changeButton;    // "Изменить"
    QPushButton* deleteButton;    // "Удалить"
    QPushButton* refreshButton;   // "Обновить"
    QPushButton* extraWorkButton; // "Ср.сд./хоз. работы"
    QPushButton* exitButton;      // "Выход"
    QPushButton* fastEntryButton; // "Быстрый ввод"

public Q_SLOTS:
    // The journal becomes active: today's lists are read, a weekend marked as a day off.
    void activate();
    // A day chosen in the date box: its lists are read.
    void showDate();
    void showShift(int shift);
    void markDayOff();
    // The lists are read again for the day they were last read for, not a day typed since.
    void refresh();
    void addEntry();
    void changeEntry();
    void deleteEntry();
    void toggleConfirmation();
    // The extra-work register of the journal's day; once it has closed the journal becomes active.
    void openExtraWork();
    void showAbout();
    // The fast entry window on the journal's day, shift and day-off mark; the journal then shows the
    // day and shift the rows were entered for.
    void openFastEntry();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    void buildClientArea();
    void readShiftLists();
    // The grid shows the shift's list (as it was last read) and the shift's button is marked.
    void markShift(int shift);
    // Runs an opening of another window; the journal becomes active again once it returns.
    void openChild(const std::function<void()>& open);
    void restrictTo(login::Profile profile);

    domain::JournalStore& journal_;
    timesheets::ExtraWorkRegister& extraWork_;
    EntryEditor editor_;
    ui::ClosedMonthTitle closedTitle_;
    login::Profile profile_ = login::Profile::None;
    int shift_ = 0;
    QWidget* calendar_ = nullptr; // the date picker's calendar popup
    FastEntryWindow* fastEntry_ = nullptr;
};

} // namespace journal
