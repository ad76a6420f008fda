/*
 * Builds the shared list frame and routes its actions. The buttons and the grid's double click go
 * through Button1Click to Button3Click, which call the subclass's addRow, changeRow, removeRow or
 * pickRow depending on Tag and on whether the dataset has rows. The search box drives the
 * dataset's filter through Edit1Change, and an event filter on it turns Up and Down into moves of
 * the current row. preparePicker and showEvent reset the hand-back state that pickRow later sets.
 */
#include "directories/ListWindow.h"

#include "data/Filter.h"
#include "ui/EnterKeys.h"

#include <QKeyEvent>
#include <QVBoxLayout>

ListWindow::ListWindow(Forms& forms, data::Dataset& dataset, QWidget* parent)
    : QDialog(parent)
    , DBGrid1(new ui::DbGrid(this))
    , Button1(new QPushButton(QStringLiteral("Добавить"), this))
    , Button2(new QPushButton(QStringLiteral("Изменить"), this))
    , Button3(new QPushButton(QStringLiteral("Удалить"), this))
    , Edit1(new QLineEdit(this))
    , Button4(new QPushButton(QStringLiteral("Выход"), this))
    , forms_(forms)
    , dataset_(dataset) {
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3->setObjectName(QStringLiteral("Button3"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button4->setObjectName(QStringLiteral("Button4"));
    // Enter means "Добавить" in directory mode and "Выбрать" in picker mode; the search box, when
    // shown, has the focus.
    ui::handleEnter(this, {[this] { return enterButton(); },
                           [this]() -> QWidget* {
                               // The box counts only while it is visible to the window; with the
                               // box hidden, as in directory mode, Enter's field is the grid.
                               return Edit1->isVisibleTo(this) ? static_cast<QWidget*>(Edit1) : DBGrid1;
                           }});

    bottom_ = new QHBoxLayout;
    bottom_->addWidget(Button1);
    bottom_->addWidget(Button2);
    bottom_->addWidget(Button3);
    bottom_->addSpacing(8);
    bottom_->addWidget(Edit1);
    bottom_->addStretch();
    bottom_->addWidget(Button4);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(bottom_);

    connect(Button1, &QPushButton::clicked, this, &ListWindow::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &ListWindow::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &ListWindow::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &ui::DbGrid::rowDoubleClicked, this, &ListWindow::DBGrid1DblClick);
    connect(Edit1, &QLineEdit::textChanged, this, &ListWindow::Edit1Change);
    // The filter sees the box's key presses before the box does, so searchKey can take Up and Down
    // away from it.
    Edit1->installEventFilter(this);
}

void ListWindow::setSearch(const QString& column, Match match) {
    searchColumn_ = column;
    match_ = match;
}

void ListWindow::placeSearchUnderGrid() {
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // Index 1 puts the search box between the grid and the bottom row.
    layout->insertWidget(1, Edit1);
}

void ListWindow::setPickFields(const QString& nameField, const QString& idField, bool handsBackEmpty) {
    nameField_ = nameField;
    idField_ = idField;
    handsBackEmpty_ = handsBackEmpty;
}

void ListWindow::setHandBack(int tag, HandBack handBack) {
    handBacks_.insert(tag, std::move(handBack));
}

void ListWindow::preparePicker(int tag) {
    Tag = tag;
    // Reset so that handedBack() reports only picks made since this opening.
    handedBack_ = false;
    dataset_.open();
    Button2->setText(QStringLiteral("Выбрать"));
    Button2->setDefault(true);
    Button2->setVisible(true);
    Button1->setVisible(false);
    Button3->setVisible(false);
    Edit1->setVisible(true);
    Edit1->clear();
}

void ListWindow::endPicker() {
    Button2->setDefault(false);
    Edit1->setVisible(false);
}

void ListWindow::FormActivate() {
    if (Edit1->isVisible()) Edit1->setFocus();
}

void ListWindow::Button1Click() {
    addRow();
}

void ListWindow::Button2Click() {
    // Any nonzero Tag is picker mode, where the pick runs even on an empty list and pickRow
    // decides what to hand back.
    if (Tag != 0) {
        pickRow();
        return;
    }
    if (!dataset_.isEmpty()) changeRow();
}

void ListWindow::Button3Click() {
    if (!dataset_.isEmpty()) removeRow();
}

void ListWindow::DBGrid1DblClick() {
    Button2Click();
}

void ListWindow::pickRow() {
    // With no rows and handsBackEmpty_ false nothing is handed back and handedBack_ stays false,
    // but the window still closes through accept.
    if (!dataset_.isEmpty() || handsBackEmpty_) {
        const bool row = !dataset_.isEmpty();
        choice_.name = row ? dataset_.fieldByName(nameField_).asString().trimmed() : QString();
        choice_.id = row ? dataset_.fieldByName(idField_).asInteger() : 0;
        handedBack_ = true;
        // handedBack_ and choice_ are set even when no hand-back is registered for the Tag, or the
        // registered one is empty; then no callback runs.
        if (const auto it = handBacks_.constFind(Tag); it != handBacks_.constEnd() && *it) (*it)(choice_);
    }
    accept();
}

void ListWindow::Edit1Change(const QString& text) {
    // With Prefix a single space still filters (rows starting with a space); with Anywhere a blank
    // text switches the filter off.
    const bool off = match_ == Match::Prefix ? text.isEmpty() : text.trimmed().isEmpty();
    if (off) {
        dataset_.setFiltered(false);
        return;
    }
    dataset_.setFilter(match_ == Match::Prefix ? data::Filter::likePrefix(searchColumn_, text)
                                               : data::Filter::likeAnywhere(searchColumn_, text));
    dataset_.setFiltered(true);
}

void ListWindow::backTo(int recNo) {
    // Example: recNo 12 on a list of 8 rows goes to row 8; recNo 0, or an empty list, leaves the
    // position as it is.
    if (dataset_.recordCount() > 0 && recNo > 0) dataset_.setRecNo(std::min(recNo, dataset_.recordCount()));
}

void ListWindow::reopenAt(int recNo) {
    dataset_.close();
    dataset_.open();
    backTo(recNo);
}

bool ListWindow::searchKey(QKeyEvent* key) {
    switch (key->key()) {
    case Qt::Key_Up:
        dataset_.prior();
        return true;
    case Qt::Key_Down:
        dataset_.next();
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
    if (watched == Edit1 && event->type() == QEvent::KeyPress)
        return searchKey(static_cast<QKeyEvent*>(event));
    return QDialog::eventFilter(watched, event);
}

bool ListWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) FormActivate();
    return QDialog::event(event);
}

QPushButton* ListWindow::enterButton() const {
    return Tag == 0 ? Button1 : Button2;
}

void ListWindow::showEvent(QShowEvent* event) {
    // Reset again on each show in picker mode, so a window shown again without preparePicker does
    // not report an earlier pick.
    if (Tag != 0) handedBack_ = false;
    QDialog::showEvent(event);
}
