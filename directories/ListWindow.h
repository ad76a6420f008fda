// The list windows (workers, products, prices, operation kinds) share this frame: a grid over a
// shared dataset, a bottom row "Добавить" / "Изменить"-"Выбрать" / "Удалить", a search box and
// "Выход". Directory mode is tag 0; any other tag names the picker's opener.
//
// What the frame does for every list: the search box filters the fetched rows as the user types;
// Up and Down in the box move the list while the box keeps its text; a double click on the grid is
// "Изменить"/"Выбрать"; "Изменить" and "Удалить" do nothing on an empty list; in picker mode
// "Выбрать" hands the current row's name and id to the opener registered for the tag and closes.
// A list window states its columns, its search column and match, its name and id fields, and its
// add, change and delete.
#pragma once

#include "ui/DbGrid.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

class Forms;

class ListWindow : public QDialog {
    Q_OBJECT
public:
    ListWindow(Forms& forms, data::Dataset& dataset, QWidget* parent = nullptr);

    // The window's mode: 0 directory, otherwise the opener's code.
    int Tag = 0;

    ui::DbGrid* DBGrid1;
    QPushButton* Button1; // "Добавить"
    QPushButton* Button2; // "Изменить" / "Выбрать"
    QPushButton* Button3; // "Удалить"
    QLineEdit* Edit1;     // search box
    QPushButton* Button4; // "Выход"

    data::Dataset& dataset() const { return dataset_; }

    // What a pick hands back: the row's name (trimmed) and id.
    struct Choice {
        QString name;
        int id = 0;
    };
    using HandBack = std::function<void(const Choice&)>;
    // An opener registers, once, where a pick made for its tag goes (its name box and id).
    void setHandBack(int tag, HandBack handBack);
    // The last pick of this window: whether one was handed back since the picker opened, and what.
    bool handedBack() const { return handedBack_; }
    QString chosenName() const { return choice_.name; }

    // The picker opening every editor makes: the tag, the list opened, "Выбрать" as the default
    // button, "Добавить" and "Удалить" hidden, the search box shown and cleared (which switches the
    // filter off). The opener then shows the window through ui::showModal.
    void preparePicker(int tag);
    // What the product, kind and price pickers undo afterwards: "Выбрать" no longer the default
    // button and the search box hidden.
    void endPicker();

public Q_SLOTS:
    void FormActivate();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Edit1Change(const QString& text);
    // A double click on the grid acts as "Изменить"/"Выбрать".
    virtual void DBGrid1DblClick();

protected:
    // How the search box text becomes a filter.
    enum class Match {
        Prefix,  // "{column} like '{text}%'"; off when the text is empty
        Anywhere // "{column} like '%{text}%'"; off when the text is blank
    };
    void setSearch(const QString& column, Match match);
    void placeSearchUnderGrid();
    // The bottom row of buttons, for a list with more controls there.
    QHBoxLayout* bottomRow() const { return bottom_; }
    // The fields a pick hands back, and whether an empty list hands back an empty name and id 0
    // (otherwise it hands back nothing).
    void setPickFields(const QString& nameField, const QString& idField, bool handsBackEmpty);

    // The button Enter presses in the window's mode: "Добавить" in directory mode, "Выбрать" in
    // picker mode.
    virtual QPushButton* enterButton() const;

    // The window's own actions; change and remove run only when the list has a current row.
    virtual void addRow() {}
    virtual void changeRow() {}
    virtual void removeRow() {}
    // The picker's hand-back; the default writes the name and id fields to the opener.
    virtual void pickRow();

    // When the list has rows, go back to a remembered row number (the last row when it is shorter).
    void backTo(int recNo);
    // Close and reopen the list, then go back to the row number (0: the first row).
    void reopenAt(int recNo);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

    Forms& forms_;

private:
    bool searchKey(QKeyEvent* key);

    QHBoxLayout* bottom_;
    data::Dataset& dataset_;
    QString searchColumn_;
    Match match_ = Match::Prefix;
    QString nameField_;
    QString idField_;
    bool handsBackEmpty_ = false;
    QHash<int, HandBack> handBacks_;
    bool handedBack_ = false;
    Choice choice_;
};
