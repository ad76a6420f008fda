/*
 * Every message goes through show, which counts open messages for messageOpen and hands the
 * message to the installed Messages, BoxMessages by default. BoxMessages uses QMessageBox's static
 * calls for plain messages. It builds its own box when a message carries a detail, a yes text or
 * an action. install swaps the implementation and returns the previous one, so the caller can put
 * it back.
 */
#include "ui/Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>

namespace ui {
namespace {

class BoxMessages : public Messages {
public:
    bool show(const Message& m) override {
        // The active modal dialog comes first, so the box stacks above a dialog that is already
        // open.
        QWidget* parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                            : QApplication::activeWindow();
        if (!m.detail.isEmpty() || !m.yes.isEmpty() || !m.action.isEmpty()) return showWithDetail(parent, m);
        switch (m.kind) {
        case MessageKind::Question:
            return QMessageBox::question(parent, m.caption, m.text, QMessageBox::Yes | QMessageBox::No,
                                         QMessageBox::No) == QMessageBox::Yes;
        case MessageKind::Error:
            QMessageBox::critical(parent, m.caption, m.text);
            break;
        case MessageKind::Warning:
            QMessageBox::warning(parent, m.caption, m.text);
            break;
        case MessageKind::Information:
            QMessageBox::information(parent, m.caption, m.text);
            break;
        }
        // Every message that is not a question reports true.
        return true;
    }

private:
    static bool showWithDetail(QWidget* parent, const Message& m) {
        const bool asking = m.kind == MessageKind::Question;
        QMessageBox box(asking                           ? QMessageBox::Question
                        : m.kind == MessageKind::Error   ? QMessageBox::Critical
                        : m.kind == MessageKind::Warning ? QMessageBox::Warning
                                                         : QMessageBox::Information,
                        m.caption, m.text, asking ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                        parent);
        if (!m.detail.isEmpty()) box.setInformativeText(m.detail);
        if (asking) {
            if (!m.yes.isEmpty()) box.button(QMessageBox::Yes)->setText(m.yes);
            if (!m.no.isEmpty()) box.button(QMessageBox::No)->setText(m.no);
            box.setDefaultButton(m.yesIsDefault ? QMessageBox::Yes : QMessageBox::No);
            box.setEscapeButton(QMessageBox::No);
        }
        // An action button is added only to messages that are not questions.
        QPushButton* action =
            m.action.isEmpty() || asking ? nullptr : box.addButton(m.action, QMessageBox::ActionRole);
        // Ok stays the default, so Enter does not trigger the action.
        if (action) box.setDefaultButton(QMessageBox::Ok);
        const int answer = box.exec();
        // With an action, the result is true only when the action button was clicked. Ok or
        // closing the box gives false.
        if (action) return box.clickedButton() == action;
        return answer == QMessageBox::Yes || !asking;
    }
};

BoxMessages boxMessages;
Messages* installed = &boxMessages;
int openMessages = 0;

} // namespace

Messages* Messages::install(Messages* messages) {
    Messages* previous = installed;
    // Passing null restores the message boxes.
    installed = messages ? messages : &boxMessages;
    return previous;
}

Messages& Messages::current() {
    return *installed;
}

bool messageOpen() {
    return openMessages > 0;
}

bool show(const Message& message) {
    ++openMessages;
    // The guard decrements even when show throws, so messageOpen does not stay true.
    const auto closed = qScopeGuard([] { --openMessages; });
    return Messages::current().show(message);
}

void error(const QString& text, const QString& caption) {
    show({MessageKind::Error, text, caption});
}

void information(const QString& text, const QString& caption) {
    show({MessageKind::Information, text, caption});
}

void warning(const QString& text, const QString& caption) {
    show({MessageKind::Warning, text, caption});
}

bool question(const QString& text, const QString& caption) {
    return show({MessageKind::Question, text, caption});
}

} // namespace ui
