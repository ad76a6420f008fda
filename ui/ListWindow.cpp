/*
 * Implements the frame the list windows share. The constructor builds the grid, the buttons and
 * the search box, connects each through ui::on, and hands Enter to the button of the current mode.
 * openDirectory and pick set the mode, run their preparing step, show the window modally and then
 * close the list; pick does this through afterPick. The subclass hooks beforeDirectory,
 * preparePicker, afterPick, add, change, remove and choose are all called from here. Keys pressed
 * in the search box are filtered, so Up and Down move the list while printable characters edit the
 * text that drives the filter.
 */
#include "ui/ListWindow.h"

#include "data/Filter.h"
#include "ui/EnterKeys.h"
#include "ui/Guarded.h"
#include "ui/Modal.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace ui {

ListWindow::ListWindow(data::Dataset& list, QWidget* parent)
    : QDialog(parent)
    , grid(new ui::DbGrid(this))
    , addButton(new QPushButton(QStringLiteral("Добавить"), this))
    , changeButton(new QPushButton(QStringLiteral("Изменить"), this))
    , deleteButton(new QPushButton(QStringLiteral("Удалить"), this))
    , searchBox(new QLineEdit(this))
    , exitButton(new QPushButton(QStringLiteral("Выход"), this))
    , list_(list) {
    grid->setObjectName(QStringLiteral("grid"));
    addButton->setObjectName(QStringLiteral("addButton"));
    changeButton->setObjectName(QStringLiteral("changeButton"));
    deleteButton->setObjectName(QStringLiteral("deleteButton"));
    searchBox->setObjectName(QStringLiteral("searchBox"));
    exitButton->setObjectName(QStringLiteral("exitButton"));
    // Enter means "Добавить" in directory mode and "Выбрать" in picker mode; the search box, when
    // shown, has the focus.
    ui::handleEnter(this, {[this] { return enterButton(); },
                           [this]() -> QWidget* {
                               // isVisibleTo(this) asks whether the box would show along with the
                               // window, so the answer holds even before the window itself is
                               // shown.
                               return searchBox->isVisibleTo(this) ? static_cast<QWidget*>(searchBox) : grid;
                           }});

    // Kept as a member so that subclasses can add their own controls to it through bottomRow().
    bottom_ = new QHBoxLayout;
    bottom_->addWidget(addButton);
    bottom_->addWidget(changeButton);
    bottom_->addWidget(deleteButton);
    bottom_->addSpacing(8);
    bottom_->addWidget(searchBox);
    bottom_->addStretch();
    bottom_->addWidget(exitButton);
    auto* layout = new QVBoxLayout(this);
    // Stretch factor 1 gives the grid all the extra height; the bottom row keeps its natural size.
    layout->addWidget(grid, 1);
    layout->addLayout(bottom_);

    // Every handler goes through ui::on, so an exception it raises is reported and the window
    // stays open.
    ui::on(addButton, &QPushButton::clicked, this, &ListWindow::addRow);
    ui::on(changeButton, &QPushButton::clicked, this, &ListWindow::changeOrChooseRow);
    ui::on(deleteButton, &QPushButton::clicked, this, &ListWindow::deleteRow);
    ui::on(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    ui::on(grid, &ui::DbGrid::rowDoubleClicked, this, &ListWindow::useRow);
    ui::on(searchBox, &QLineEdit::textChanged, this, &ListWindow::filterBySearch);
    // The filter sees each key press before the line edit does; searchKey decides which ones reach
    // the box.
    searchBox->installEventFilter(this);
}

void ListWindow::setSearch(const QString& column, Match match) {
    searchColumn_ = column;
    match_ = match;
}

void ListWindow::placeSearchUnderGrid() {
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // Index 1 puts the box between the grid, at index 0, and the bottom row.
    layout->insertWidget(1, searchBox);
}

void ListWindow::setPickFields(const QString& nameField, const QString& idField, bool handsBackEmpty) {
    nameField_ = nameField;
    idField_ = idField;
    handsBackEmpty_ = handsBackEmpty;
}

void ListWindow::openDirectory() {
    prepareDirectory();
    ui::showModal(this);
    list_.close();
}

void ListWindow::prepareDirectory() {
    mode_ = Mode::Directory;
    beforeDirectory();
    list_.open();
    // The same window may have served as a picker before, so the picker's default button and
    // "Выбрать" text are undone here.
    changeButton->setDefault(false);
    changeButton->setText(QStringLiteral("Изменить"));
    addButton->setVisible(true);
    deleteButton->setVisible(true);
}

std::optional<ListWindow::Choice> ListWindow::pick() {
    mode_ = Mode::Picker;
    // Reset first, so a window closed with "Выход" or Escape (reject) hands back none.
    chosen_.reset();
    preparePicker();
    ui::showModal(this);
    afterPick();
    return chosen_;
}

void ListWindow::preparePicker() {
    list_.open();
    changeButton->setText(QStringLiteral("Выбрать"));
    changeButton->setDefault(true);
    changeButton->setVisible(true);
    addButton->setVisible(false);
    deleteButton->setVisible(false);
    searchBox->setVisible(true);
    // Clearing a box that held text emits textChanged, and filterBySearch then switches the filter
    // off.
    searchBox->clear();
}

void ListWindow::endPicker() {
    changeButton->setDefault(false);
    searchBox->setVisible(false);
}

void ListWindow::addRow() {
    add();
}

void ListWindow::changeOrChooseRow() {
    // In picker mode choose runs even on an empty list, because choose itself decides what an
    // empty list hands back.
    if (mode_ == Mode::Picker) {
        choose();
        return;
    }
    if (!list_.isEmpty()) change();
}

void ListWindow::deleteRow() {
    if (!list_.isEmpty()) remove();
}

void ListWindow::useRow() {
    changeOrChooseRow();
}

void ListWindow::choose() {
    // Empty list with handsBackEmpty_: hands back {"", 0} and closes. Empty list without it: falls
    // through to accept with chosen_ unset, so pick returns none.
    if (!list_.isEmpty() || handsBackEmpty_) {
        const bool row = !list_.isEmpty();
        chooseAndClose({row ? list_.fieldByName(nameField_).asString().trimmed() : QString(),
                        row ? list_.fieldByName(idField_).asInteger() : 0});
        return;
    }
    accept();
}

void ListWindow::chooseAndClose(const Choice& choice) {
    chosen_ = choice;
    accept();
}

void ListWindow::filterBySearch(const QString& text) {
    // Prefix is off only for empty text, so "  " still filters on leading spaces. Anywhere is off
    // for blank text, so "  " shows every row.
    const bool off = match_ == Match::Prefix ? text.isEmpty() : text.trimmed().isEmpty();
    if (off) {
        list_.setFiltered(false);
        return;
    }
    list_.setFilter(match_ == Match::Prefix ? data::Filter::likePrefix(searchColumn_, text)
                                            : data::Filter::likeAnywhere(searchColumn_, text));
    list_.setFiltered(true);
}

void ListWindow::backTo(int recNo) {
    // Example: recNo 12 with 5 rows goes to row 5. A recNo of 0 leaves the list at the row open
    // put it on.
    if (list_.recordCount() > 0 && recNo > 0) list_.setRecNo(std::min(recNo, list_.recordCount()));
}

void ListWindow::reopenAt(int recNo) {
    list_.close();
    list_.open();
    backTo(recNo);
}

bool ListWindow::searchKey(QKeyEvent* key) {
    switch (key->key()) {
    case Qt::Key_Up:
        // Returning true eats the key, so the caret stays put and the text, and with it the
        // filter, is kept.
        list_.prior();
        return true;
    case Qt::Key_Down:
        list_.next();
        return true;
    // Keys the window acts on (default button, cancel, focus order) and Backspace still pass.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Backspace:
        return false;
    default:
        // Typed characters edit the text; every other key (caret moves, Delete, shortcuts) is consumed.
        return key->text().isEmpty() || !key->text().at(0).isPrint();
    }
}

bool ListWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on the search box are intercepted; every other event goes on to QDialog.
    if (watched == searchBox && event->type() == QEvent::KeyPress)
        return searchKey(static_cast<QKeyEvent*>(event));
    return QDialog::eventFilter(watched, event);
}

// The search box, when shown, takes the focus whenever the window becomes active.
bool ListWindow::event(QEvent* event) {
    // This runs on each activation, for example when a child editor closes, so typing goes back to
    // the search.
    if (event->type() == QEvent::WindowActivate && searchBox->isVisible()) searchBox->setFocus();
    return QDialog::event(event);
}

QPushButton* ListWindow::enterButton() const {
    return mode_ == Mode::Directory ? addButton : changeButton;
}

} // namespace ui
