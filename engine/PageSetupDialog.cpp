/*
 * Provides a modal dialog that edits a QPageLayout: a paper chosen from a short list, an
 * orientation, and four margins in millimetres. The constructor fills the widgets from the page it
 * is given, and pageLayout() reads them back into a new QPageLayout. accept() closes the dialog
 * only once the margin boxes pass the program's field check, so pageLayout() is meant to be read
 * after the dialog was accepted.
 */
#include "engine/PageSetupDialog.h"
#include "ui/Guarded.h"

#include "ui/FieldGuard.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace report {

namespace {

// The papers offered; a page on another paper keeps it as one more choice.
const QPageSize::PageSizeId kPapers[] = {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::Letter,
                                         QPageSize::Legal};

// A margin's box: millimetres with one decimal at most, as the page held them.
QLineEdit* marginBox(double millimetres, const QString& name, QWidget* parent) {
    // The box is a child of the given parent, which owns it.
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    // The box takes the program's number rules for page margins, which set its accepted range.
    ui::numberField(box, data::fields::kPageMargin);
    // Rounded to a tenth, then printed with up to six significant digits and no trailing zeros:
    // 12.345 becomes round(123.45) / 10 = 12.3, and 10.0 prints as "10".
    box->setText(QString::number(std::round(millimetres * 10) / 10, 'g', 6));
    // Wide enough for "000.0" in the box's own font, plus 16 pixels for its frame and padding.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("000.0")) + 16);
    return box;
}

// A margin box with "мм" after it.
QWidget* withUnit(QLineEdit* box, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    layout->addWidget(new QLabel(QStringLiteral("мм"), row));
    layout->addStretch();
    return row;
}

double millimetres(const QLineEdit* box) {
    // When numberIn gives no value the margin reads as 0 mm; accept() keeps OK from taking such a
    // box.
    return ui::numberIn(box).value_or(QStringLiteral("0")).toDouble();
}

} // namespace

PageSetupDialog::PageSetupDialog(const QPageLayout& page, QWidget* parent)
    : QDialog(parent)
    , paperBox(new QComboBox(this))
    , portraitButton(new QRadioButton(QStringLiteral("Книжная"), this))
    , landscapeButton(new QRadioButton(QStringLiteral("Альбомная"), this))
    , buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
    setObjectName(QStringLiteral("pageSetup"));
    setWindowTitle(QStringLiteral("Параметры страницы"));
    paperBox->setObjectName(QStringLiteral("paperBox"));
    portraitButton->setObjectName(QStringLiteral("portraitButton"));
    landscapeButton->setObjectName(QStringLiteral("landscapeButton"));

    // Each entry carries its QPageSize as data, so pageLayout() reads the size back directly
    // instead of looking it up by name.
    for (const QPageSize::PageSizeId id : kPapers)
        paperBox->addItem(QPageSize::name(id), QVariant::fromValue(QPageSize(id)));
    const QPageSize paper = page.pageSize();
    // Matched by name. A paper that is not on the list is appended and selected, so reopening the
    // dialog on such a page keeps its paper.
    int current = paperBox->findText(paper.name());
    if (current < 0) {
        paperBox->addItem(paper.name(), QVariant::fromValue(paper));
        current = paperBox->count() - 1;
    }
    paperBox->setCurrentIndex(current);
    (page.orientation() == QPageLayout::Landscape ? landscapeButton : portraitButton)->setChecked(true);

    // Converted to millimetres whatever units the page itself holds its margins in.
    const QMarginsF margins = page.margins(QPageLayout::Millimeter);
    auto* marginsGroup = new QGroupBox(QStringLiteral("Поля"), this);
    leftMargin = marginBox(margins.left(), QStringLiteral("leftMargin"), marginsGroup);
    rightMargin = marginBox(margins.right(), QStringLiteral("rightMargin"), marginsGroup);
    topMargin = marginBox(margins.top(), QStringLiteral("topMargin"), marginsGroup);
    bottomMargin = marginBox(margins.bottom(), QStringLiteral("bottomMargin"), marginsGroup);
    auto* marginsForm = new QFormLayout(marginsGroup);
    marginsForm->addRow(QStringLiteral("Левое"), withUnit(leftMargin, marginsGroup));
    marginsForm->addRow(QStringLiteral("Правое"), withUnit(rightMargin, marginsGroup));
    marginsForm->addRow(QStringLiteral("Верхнее"), withUnit(topMargin, marginsGroup));
    marginsForm->addRow(QStringLiteral("Нижнее"), withUnit(bottomMargin, marginsGroup));

    auto* orientationGroup = new QGroupBox(QStringLiteral("Ориентация"), this);
    auto* orientation = new QHBoxLayout(orientationGroup);
    orientation->addWidget(portraitButton);
    orientation->addWidget(landscapeButton);

    auto* paperForm = new QFormLayout;
    paperForm->addRow(QStringLiteral("Бумага"), paperBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(paperForm);
    layout->addWidget(orientationGroup);
    layout->addWidget(marginsGroup);
    layout->addWidget(buttons);
    // OK goes through the accept() override below, so the margin check runs before the dialog
    // closes.
    ui::on(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    ui::on(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QPageLayout PageSetupDialog::pageLayout() const {
    // QMarginsF takes left, top, right, bottom, unlike the order of the form's rows.
    return QPageLayout(paperBox->currentData().value<QPageSize>(),
                       landscapeButton->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(millimetres(leftMargin), millimetres(topMargin), millimetres(rightMargin),
                                 millimetres(bottomMargin)),
                       QPageLayout::Millimeter);
}

void PageSetupDialog::accept() {
    // Every margin box is checked together; on any failure the dialog stays open.
    if (ui::fieldsAcceptable({leftMargin, rightMargin, topMargin, bottomMargin}, true)) QDialog::accept();
}

} // namespace report
