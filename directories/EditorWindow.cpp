/*
 * Builds the frame every directory editor shares: the group box on top and a right-aligned row of
 * "Записать" and "Отмена" below it, with "Записать" wired to the editor's own Button1Click and
 * "Отмена" to reject.
 */
#include "directories/EditorWindow.h"

#include "ui/EnterKeys.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

EditorWindow::EditorWindow(const QString& groupCaption, QWidget* parent)
    : QDialog(parent)
    , GroupBox1(new QGroupBox(groupCaption, this))
    , Button1(new QPushButton(QStringLiteral("Записать"), this))
    , Button2(new QPushButton(QStringLiteral("Отмена"), this)) {
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);
    // Both lambdas are read each time Enter is handled, so a first field a subclass sets later
    // through setFirstField still counts.
    ui::handleEnter(this, {[this] { return Button1; }, [this] { return firstField_; }});
    connect(Button1, &QPushButton::clicked, this, &EditorWindow::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void EditorWindow::FormActivate() {
    if (firstField_) firstField_->setFocus();
}

bool EditorWindow::event(QEvent* event) {
    // WindowActivate comes each time the editor becomes the active window, so the focus returns to
    // the first field then, not only on the first show.
    if (event->type() == QEvent::WindowActivate) FormActivate();
    return QDialog::event(event);
}
