// The frame the list windows share (workers, products, prices, operation kinds, nomenclature groups):
// a grid over the window's own list, a bottom row "Добавить" / "Изменить"-"Выбрать" / "Удалить", a
// search box and "Выход". A list is opened either as a directory, to look rows up and maintain them,
// or as a picker, which hands the chosen row back to its opener.
//
// What the frame does for every list: the search box filters the fetched rows as the user types; Up
// and Down in the box move the list while the box keeps its text; a double click on the grid is
// "Изменить"/"Выбрать"; "Изменить" and "Удалить" do nothing on an empty list; in picker mode
// "Выбрать" takes the current row's name and id and closes. A list window states its statement, its
// columns, its search column and match, its name and id fields, and its add, change and delete.
#pragma once

#include "ui/DbGrid.h"

#include "data/Dataset.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

namespace ui {

class ListWindow : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Directory, Picker };

    // What a pick hands back: the row's name (trimmed) and id.
    struct Choice {
        QString name;
        int id = 0;
        bool operator==(const Choice&) const = default;
    };

    // The list is a store's (domain/), which reads and writes it; the window shows it and moves in it.
    explicit ListWindow(data::Dataset& list, QWidget* parent = nullptr);

    // The rows the window lists; open while the window is.
    data::Dataset& list() { return list_; }
    const data::Dataset& list() const { return list_; }
    Mode mode() const { return mode_; }

    // The journal's menu opening: "Изменить" (not the default), "Добавить" and "Удалить" shown, the
    // list read for the opening (prepareDirectory) and closed once the window has closed.
    void openDirectory();
    void prepareDirectory();
    // The opening every editor's picker makes: "Выбрать" the default button, "Добавить" and "Удалить"
    // hidden, the search box shown and cleared (which switches the filter off). The choice made, none
    // when the window was closed without one.
    std::optional<Choice> pick();

    ui::DbGrid* grid;
    QPushButton* addButton;
    QPushButton* changeButton; // "Изменить", in picker mode "Выбрать"
    QPushButton* deleteButton;
    QLineEdit* searchBox;
    QPushButton* exitButton;

public Q_SLOTS:
    void addRow();
    void changeOrChooseRow();
    void deleteRow();
    // A double click on the grid.
    virtual void useRow();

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

    // The steps around a showing: before a directory opening; before a picker's showing (by default
    // the picker opening above) and after it (by default the list is closed).
    virtual void beforeDirectory() {}
    virtual void preparePicker();
    virtual void afterPick() { list_.close(); }
    // The button Enter presses in the window's mode: "Добавить" in directory mode, "Выбрать" in
    // picker mode.
    virtual QPushButton* enterButton() const;

    // The window's own actions; change and remove run only when the list has a current row.
    virtual void add() {}
    virtual void change() {}
    virtual void remove() {}
    // The picker's choice of the current row; the default takes the name and id fields and closes.
    virtual void choose();
    // Takes the choice and closes the window.
    void chooseAndClose(const Choice& choice);
    // The picker's hiding of its search box and of "Выбрать" as the default, once a pick is over.
    void endPicker();

    // When the list has rows, go back to a remembered row number (the last row when it is shorter).
    void backTo(int recNo);
    // Close and reopen the list, then go back to the row number (0: the first row).
    void reopenAt(int recNo);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void filterBySearch(const QString& text);

private:
    bool searchKey(class QKeyEvent* key);

    data::Dataset& list_;
    Mode mode_ = Mode::Directory;
    QHBoxLayout* bottom_;
    QString searchColumn_;
    Match match_ = Match::Prefix;
    QString nameField_;
    QString idField_;
    bool handsBackEmpty_ = false;
    std::optional<Choice> chosen_;
};

} // namespace ui
