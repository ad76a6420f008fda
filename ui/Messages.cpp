#include "ui/Messages.h"

#include <QApplication>
#include <QMessageBox>

namespace ui {
namespace {

class BoxMessages : public Messages {
public:
    bool show(const Message& m) override {
        QWidget* parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                            : QApplication::activeWindow();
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
