#include "directories/ProductEditor.h"

#include "domain/DataModule.h"
#include "ui/Messages.h"
#include "ui/TextFields.h"

#include <QGridLayout>
#include <QKeyEvent>

namespace directories {

ProductEditor::ProductEditor(domain::DataModule& module, QWidget* parent)
    : EditorWindow(QStringLiteral("Данные об изделии"), parent)
    , markLabel(new QLabel(QStringLiteral("Марка"), fields))
    , markBox(new QLineEdit(fields))
    , rateLabel(new QLabel(QStringLiteral("Расценка"), fields))
    , rateBox(new QLineEdit(fields))
    , groupBox(new ui::LookupCombo(fields))
    , module_(module)
    , groups_(module.connection, QLatin1String(domain::kClassifierTable)) {
    setObjectName(QStringLiteral("productEditor"));
    setWindowTitle(QStringLiteral("Изделие"));
    markLabel->setObjectName(QStringLiteral("markLabel"));
    markBox->setObjectName(QStringLiteral("markBox"));
    rateLabel->setObjectName(QStringLiteral("rateLabel"));
    rateBox->setObjectName(QStringLiteral("rateBox"));
    groupBox->setObjectName(QStringLiteral("groupBox"));

    groups_.setFilter(QStringLiteral("id_level=2"));
    groups_.setFiltered(true);
    groups_.setOrder(QStringLiteral("s_caption"));
    groupBox->bind(groups_, QStringLiteral("id"), QStringLiteral("s_caption"));
    ui::limitLength(markBox, 254); // the width of the mark
    for (QLineEdit* typed : {markBox, rateBox})
        ui::selectWholeOnFocus(typed);
    rateBox->installEventFilter(this);

    auto* grid = new QGridLayout(fields);
    grid->addWidget(markLabel, 0, 0);
    grid->addWidget(markBox, 0, 1);
    grid->addWidget(rateLabel, 1, 0);
    grid->addWidget(rateBox, 1, 1);
    grid->addWidget(groupBox, 2, 0, 1, 2);
    setFirstField(markBox);
    setFixedSize(sizeHint());
}

bool ProductEditor::editWithGroups(Mode mode, const QString& title) {
    const bool saved = edit(mode, title);
    groups_.close();
    return saved;
}

bool ProductEditor::add() {
    markBox->clear();
    rateBox->clear();
    productId_ = 0;
    groups_.open();
    return editWithGroups(Mode::Add, QStringLiteral("Заведение нового изделия (7)"));
}

bool ProductEditor::change(const Product& product) {
    markBox->setText(product.mark);
    // The rate as stored, with "." as the point like every number the program shows.
    rateBox->setText(product.rate);
    productId_ = product.id;
    groups_.open();
    groupBox->setKeyValue(product.group);
    return editWithGroups(Mode::Change, QStringLiteral("Изменение данных изделия (7)"));
}

void ProductEditor::save() {
    const QString mark = markBox->text().trimmed();
    const QString rate = rateBox->text().trimmed();
    const qint64 group = groupBox->keyInteger();
    // A rate that is not a number (several points, a pasted text) is refused like a missing one.
    if (mark.isEmpty() || !domain::DirectoryStore::isRate(rate) || group == 0) {
        ui::error(QStringLiteral("Все поля должны быть заполнены!"));
        return;
    }
    if (module_.directories.markTaken(mark, mode() == Mode::Add ? 0 : productId_)) {
        ui::error(QStringLiteral("Такая марка изделия уже заведена!"));
        return;
    }
    if (mode() == Mode::Add) {
        // A rate typed here has "." as its point; one set from a stored value may carry ",".
        QString typed = rate;
        typed.replace(QLatin1Char(','), QLatin1Char('.'));
        module_.directories.addProduct(mark, typed, group);
    } else {
        module_.directories.changeProduct(productId_, mark, module_.withDecimalDelimiter(rate), group);
    }
    accept();
}

// The rate box takes digits and Backspace; "," and "." both enter "."; other typed keys are
// discarded (caret keys still move).
bool ProductEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched != rateBox || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const QString text = static_cast<QKeyEvent*>(event)->text();
    if (text.isEmpty()) return false;
    const QChar c = text.at(0);
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('\b') ||
        c == QLatin1Char('\r') || c == QLatin1Char('\x1b') || c == QLatin1Char('\t'))
        return false;
    if (c == QLatin1Char(',') || c == QLatin1Char('.')) rateBox->insert(QStringLiteral("."));
    return true;
}

} // namespace directories
