// The page set-up of the print preview: paper, orientation and margins in millimetres.
#pragma once

#include <QDialog>
#include <QPageLayout>

class QComboBox;
class QDialogButtonBox;
class QLineEdit;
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
    // Millimetres, typed like every number of the program (ui/FieldGuard.h).
    QLineEdit* leftMargin;
    QLineEdit* rightMargin;
    QLineEdit* topMargin;
    QLineEdit* bottomMargin;
    QDialogButtonBox* buttons;

public Q_SLOTS:
    // "OK" takes the page once every margin is a number of its range; otherwise the margin is named.
    void accept() override;
};

} // namespace report
