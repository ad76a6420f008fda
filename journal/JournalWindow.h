// The journal window: the day's entries of each shift, the row actions and the main menu.
#pragma once

#include "data/Dataset.h"
#include "ui/DbGrid.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

class Forms;
class ListWindow;
class DataModule;

namespace journal {

// The statement of a shift's journal list (shift 1 to 4), line by line.
QStringList shiftListStatement(int shift);

} // namespace journal

class JournalWindow : public QDialog {
    Q_OBJECT
public:
    explicit JournalWindow(Forms& forms, QWidget* parent = nullptr);

    // The running build's stamp, stored by every version gate run.
    int buildDate = 0;
    int buildTime = 0;

    // The shown shift: 1, 2, 3 or 4 (overtime); 0 until the login sets it.
    int currentShift = 0;
    // The list the entry actions last worked on (set by the confirmation toggle and the entry
    // editor's openers).
    data::Query* currentJournal = nullptr;
    // The trimmed access code the operator logged in with.
    QString profile;

    // The list of a shift: Smena2, Smena3, Smena4 for 2 to 4, Smena1 for any other number.
    data::Query& shiftList(int shift) const;
    data::Query& shiftList() const { return shiftList(currentShift); }

    // Runs the version gate every 30 s for the whole run, logged in or not.
    QTimer* Timer1;

    QMenuBar* MainMenu1;
    QMenu* N2; // "Справочники"
    QAction* N1;
    QAction* N3;
    QAction* N4;
    QAction* N6;
    QAction* N8;
    QMenu* N11; // "Табель"
    QAction* N9;
    QAction* N13;
    QAction* N14;
    QAction* N15;
    QAction* N17;
    QMenu* N7; // "Отчеты"
    QAction* N10;
    QAction* N5;        // "Выход"
    QAction* aboutItem; // "О программе": name, version, build and licence

    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QRadioButton* RadioButton4;
    QDateEdit* DateT;
    QCheckBox* CBox1;
    ui::DbGrid* DBGrid2;
    QPushButton* Button1; // "Добавить"
    QPushButton* Button2; // "Изменить"
    QPushButton* Button3; // "Удалить"
    QPushButton* Button8; // "Обновить"
    QPushButton* Button5; // "Ср.сд./хоз. работы"
    QPushButton* Button4; // "Выход"

    // Sets an entry's confirmation mark.
    data::Command updtOK;

    // Shows a window opened from the journal and, once it has closed, runs the activation routine.
    int openChild(QDialog* window);

public Q_SLOTS:
    void Timer1Timer();
    void FormActivate();
    void DateTChange();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void CBox1Click();
    void Button8Click();
    void Button3Click();
    void DBGrid2DblClick();
    void Button1Click();
    void Button2Click();
    void Button5Click();
    void Button4Click();
    void N1Click();
    void N3Click();
    void N4Click();
    void N6Click();
    void N9Click();
    void N13Click();
    void N14Click();
    void N15Click();
    void N17Click();
    void N10Click();
    void N5Click();
    void showAbout();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DataModule& module() const;
    void buildMenu();
    void buildClientArea();
    void reopenShiftLists();
    void showShift(int shift);
    void switchShift(int shift);
    // Opens a reference list for looking up and maintaining entries (tag 0).
    void openDirectory(ListWindow& window, data::Dataset& list);

    Forms& forms_;
    QWidget* calendar_ = nullptr; // the date picker's calendar popup
};
