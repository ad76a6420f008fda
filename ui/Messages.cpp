#include "ui/Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace ui {
namespace {

class BoxMessages : public Messages {
public:
    bool show(const Message& m) override {
        QWidget* parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                            : QApplication::activeWindow();
        if (!m.detail.isEmpty() || !m.action.isEmpty()) return showWithDetail(parent, m);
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
        if (asking) box.setDefaultButton(QMessageBox::No);
        QPushButton* action = m.action.isEmpty() || asking ? nullptr : box.addButton(m.action, QMessageBox::ActionRole);
        if (action) box.setDefaultButton(QMessageBox::Ok);
        const int answer = box.exec();
        if (action) return box.clickedButton() == action;
        return answer == QMessageBox::Yes || !asking;
    }
};

BoxMessages boxMessages;
Messages* installed = &boxMessages;

} // namespace

Messages* Messages::install(Messages* messages) {
    Messages* previous = installed;
    installed = messages ? messages : &boxMessages;
    return previous;
}

Messages& Messages::current() {
    return *installed;
}

void error(const QString& text, const QString& caption) {
    Messages::current().show({MessageKind::Error, text, caption});
}

bool show(const Message& message) {
    return Messages::current().show(message);
}

void information(const QString& text, const QString& caption) {
    Messages::current().show({MessageKind::Information, text, caption});
}

void warning(const QString& text, const QString& caption) {
    Messages::current().show({MessageKind::Warning, text, caption});
}

bool question(const QString& text, const QString& caption) {
    return Messages::current().show({MessageKind::Question, text, caption});
}

} // namespace ui
