/*
 * Lets the user edit a page layout and returns the result. The paper list holds a fixed set of
 * sizes, plus the page's own size when it is not among them. Orientation is chosen with two radio
 * buttons, and each of the four margins has its own spin box in millimetres. pageLayout reads
 * these widgets back into a QPageLayout; the selected paper comes from the item data, not from its
 * text.
 */
#include "reports/engine/PageSetupDialog.h"
#include "ui/Guarded.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace report {

namespace {

// The papers offered; a page on another paper keeps it as one more choice.
const QPageSize::PageSizeId kPapers[] = {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::Letter,
                                         QPageSize::Legal};

// No margin is wider than this, so that even the smallest paper keeps room for the report.
constexpr double kWidestMargin = 40;

QDoubleSpinBox* marginBox(double millimetres, const QString& name, QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, kWidestMargin);
    box->setDecimals(1);
    box->setSingleStep(1);
    box->setSuffix(QStringLiteral(" мм"));
    box->setValue(millimetres);
    return box;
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

    // Each item stores its QPageSize as data, so pageLayout can rebuild the size without parsing
    // the name.
    for (const QPageSize::PageSizeId id : kPapers)
        paperBox->addItem(QPageSize::name(id), QVariant::fromValue(QPageSize(id)));
    const QPageSize paper = page.pageSize();
    // Papers are matched by name. A page on a paper outside the list has that paper appended as
    // the last item and selected, so accepting the dialog keeps it.
    int current = paperBox->findText(paper.name());
    if (current < 0) {
        paperBox->addItem(paper.name(), QVariant::fromValue(paper));
        current = paperBox->count() - 1;
    }
    paperBox->setCurrentIndex(current);
    (page.orientation() == QPageLayout::Landscape ? landscapeButton : portraitButton)->setChecked(true);

    // Margins are read in millimetres whatever units the page uses, matching the " мм" suffix of
    // the boxes.
    const QMarginsF margins = page.margins(QPageLayout::Millimeter);
    auto* marginsGroup = new QGroupBox(QStringLiteral("Поля"), this);
    leftMargin = marginBox(margins.left(), QStringLiteral("leftMargin"), marginsGroup);
    rightMargin = marginBox(margins.right(), QStringLiteral("rightMargin"), marginsGroup);
    topMargin = marginBox(margins.top(), QStringLiteral("topMargin"), marginsGroup);
    bottomMargin = marginBox(margins.bottom(), QStringLiteral("bottomMargin"), marginsGroup);
    auto* marginsForm = new QFormLayout(marginsGroup);
    marginsForm->addRow(QStringLiteral("Левое"), leftMargin);
    marginsForm->addRow(QStringLiteral("Правое"), rightMargin);
    marginsForm->addRow(QStringLiteral("Верхнее"), topMargin);
    marginsForm->addRow(QStringLiteral("Нижнее"), bottomMargin);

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
    // OK accepts the dialog and Cancel rejects it.
    ui::on(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    ui::on(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// QMarginsF takes left, top, right, bottom, so the boxes are read in that order, not in the order
// the form shows them.
QPageLayout PageSetupDialog::pageLayout() const {
    return QPageLayout(
        paperBox->currentData().value<QPageSize>(),
        landscapeButton->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(leftMargin->value(), topMargin->value(), rightMargin->value(), bottomMargin->value()),
        QPageLayout::Millimeter);
}

} // namespace report
