// The page set-up of the print preview: paper, orientation and margins in millimetres.
#pragma once

#include <QDialog>
#include <QPageLayout>

class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QRadioButton;

namespace report {

class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageSetupDialog(const QPageLayout& page, QWidget* parent = nullptr);

    // The page as chosen, margins in millimetres.
    QPageLayout pageLayout() const;

    QComboBox* paperBox;
    QRadioButton* portraitButton;
    QRadioButton* landscapeButton;
    QDoubleSpinBox* leftMargin;
    QDoubleSpinBox* rightMargin;
    QDoubleSpinBox* topMargin;
    QDoubleSpinBox* bottomMargin;
    QDialogButtonBox* buttons;
};

} // namespace report
