#include "directories/ProductEditor.h"

#include "data/Sql.h"
#include "startup/DataModule.h"
#include "startup/Forms.h"
#include "ui/Messages.h"
#include "ui/TextFields.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QRegularExpression>

using data::sql::escaped;
using data::sql::integer;
using data::sql::quoted;

ProductEditor::ProductEditor(Forms& forms, QWidget* parent)
    : EditorWindow(QStringLiteral("Данные об изделии"), parent)
    , Label2(new QLabel(QStringLiteral("Марка"), GroupBox1))
    , Edit1(new QLineEdit(GroupBox1))
    , Label1(new QLabel(QStringLiteral("Расценка"), GroupBox1))
    , Edit2(new QLineEdit(GroupBox1))
    , cb_item(new ui::LookupCombo(GroupBox1))
    , item(forms.module.connection, QStringLiteral("cmn_classifier.item"))
    , forms_(forms) {
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("Изделие"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit2->setObjectName(QStringLiteral("Edit2"));
    cb_item->setObjectName(QStringLiteral("cb_item"));

    item.setFilter(QStringLiteral("id_level=2"));
    item.setFiltered(true);
    item.setOrder(QStringLiteral("s_caption"));
    cb_item->bind(item, QStringLiteral("id"), QStringLiteral("s_caption"));
    ui::limitLength(Edit1, 254); // the width of the marka
    for (QLineEdit* typed : {Edit1, Edit2})
        ui::selectWholeOnFocus(typed);
    Edit2->installEventFilter(this);

    auto* fields = new QGridLayout(GroupBox1);
    fields->addWidget(Label2, 0, 0);
    fields->addWidget(Edit1, 0, 1);
    fields->addWidget(Label1, 1, 0);
    fields->addWidget(Edit2, 1, 1);
    fields->addWidget(cb_item, 2, 0, 1, 2);
    setFirstField(Edit1);
    setFixedSize(sizeHint());
}

bool ProductEditor::isRate(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^([0-9]+[.,]?[0-9]*|[.,][0-9]+)$"));
    return number.match(text).hasMatch();
}

QString ProductEditor::duplicateStatement(const QString& upperMarka) {
    return QStringLiteral("select count(*) as cnt from accounts_dep.izdel where upper(marka)='") +
           escaped(upperMarka) + QStringLiteral("'");
}

QString ProductEditor::duplicateStatement(const QString& upperMarka, int productId) {
    return duplicateStatement(upperMarka) + QStringLiteral("and id<>") + integer(productId);
}

QString ProductEditor::insertStatement(const QString& marka, const QString& rate, qint64 group) {
    return QStringLiteral(
               "INSERT INTO cmn_gds_and_srv.gds_and_srv(s_caption, s_description, id_msm_bs, massa, "
               "id_class_item)VALUES(") +
           quoted(marka) + QStringLiteral(", '', 6, ") + rate + QStringLiteral(",") + integer(group) +
           QStringLiteral(")");
}

QString ProductEditor::updateStatement(const QString& marka, const QString& rate, qint64 group,
                                       int productId) {
    return QStringLiteral("UPDATE cmn_gds_and_srv.gds_and_srv SET s_caption=") + quoted(marka) +
           QStringLiteral(", s_description='', id_msm_bs=6, massa=") + rate +
           QStringLiteral(", id_class_item=") + integer(group) + QStringLiteral(" where id=") +
           integer(productId);
}

void ProductEditor::Button1Click() {
    DataModule& module = forms_.module;
    const QString marka = Edit1->text().trimmed();
    const QString rate = Edit2->text().trimmed();
    const qint64 group = cb_item->keyInteger();
    // A rate that is not a number (several points, a pasted text) is refused like a missing one.
    if (marka.isEmpty() || !isRate(rate) || group == 0) {
        ui::error(QStringLiteral("Все поля должны быть заполнены!"));
        return;
    }
    const QString message = QStringLiteral("Такая марка изделия уже заведена!");
    const int productId = Tag == 1 ? 0 : module.Izdel.fieldByName(QStringLiteral("id")).asInteger();
    if (Tag == 1 ? module.IsDuplicate(duplicateStatement(marka.toUpper()), message)
                 : module.IsDuplicate(duplicateStatement(marka.toUpper(), productId), message))
        return;
    if (Tag == 1) {
        // A rate typed here has "." as its point; one set from a stored value may carry ",".
        QString typed = rate;
        typed.replace(QLatin1Char(','), QLatin1Char('.'));
        module.SQL_exec.setText(insertStatement(marka, typed, group));
    } else {
        module.SQL_exec.setText(updateStatement(marka, module.ReplaceDecimalDelim(rate), group, productId));
    }
    module.SQL_exec.execute();
    module.Izdel.close();
    module.Izdel.open();
    accept();
}

// The rate box takes digits and Backspace; "," and "." both enter "."; other typed keys are
// discarded (caret keys still move).
bool ProductEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Edit2 || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const QString text = static_cast<QKeyEvent*>(event)->text();
    if (text.isEmpty()) return false;
    const QChar c = text.at(0);
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('\b') ||
        c == QLatin1Char('\r') || c == QLatin1Char('\x1b') || c == QLatin1Char('\t'))
        return false;
    if (c == QLatin1Char(',') || c == QLatin1Char('.')) Edit2->insert(QStringLiteral("."));
    return true;
}
