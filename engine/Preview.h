// The print preview of a report: its pages laid out for the printer's page, which the user sets up
// (paper, orientation, margins) and prints, or saves as a PDF file in the documents folder. The
// preview stays open after printing until the user closes it.
#pragma once

#include "engine/Document.h"

#include <QDialog>
#include <QPrinter>
#include <functional>

class QAction;
class QLabel;
class QPrintPreviewWidget;

namespace report {

class Report;

// What a preview shows: pages laid out for a given page (the printer's), the page first shown, and
// the name a saved copy is proposed under (without extension).
struct Printout {
    std::function<Document(const QPageLayout& page)> layOut;
    QPageLayout page;
    QString fileName;
};

// The printout of a report, which must outlive it.
Printout printoutOf(const Report& report);
// Shows the printout in the preview, modally; returns when it closes.
int preview(const Printout& printout);

class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    // The report's dataset must stay open while the preview is shown: a new page set-up lays the
    // report out again.
    explicit PreviewDialog(const Report& report, QWidget* parent = nullptr);
    explicit PreviewDialog(Printout printout, QWidget* parent = nullptr);
    ~PreviewDialog() override;

    QPrintPreviewWidget* view() const { return view_; }
    QPrinter& printer() { return printer_; }
    // The pages as laid out for the printer's page last shown or printed.
    const Document& document() const { return document_; }
    // The file "Сохранить в PDF" proposes: the report's name in the documents folder.
    QString proposedPdfPath() const;

    QAction* printAction;
    QAction* pageSetupAction;
    QAction* savePdfAction;
    QAction* portraitAction;
    QAction* landscapeAction;
    QAction* closeAction;

public Q_SLOTS:
    // The print dialog, then the pages on the chosen printer, laid out for its page.
    void print();
    // The page set-up dialog (paper, orientation, margins); the report is laid out again for it.
    void setUpPage();
    // A file dialog proposing proposedPdfPath(), then the pages as shown into that PDF file.
    void saveAsPdf();
    void setOrientation(QPageLayout::Orientation orientation);

private:
    void paint(QPrinter* printer);
    void pageLayoutChanged();
    void showPageNumber();

    Printout printout_;
    QPrinter printer_;
    Document document_;
    QPrintPreviewWidget* view_;
    QLabel* pageNumber_;
    bool printing_ = false; // painting onto the printer rather than into the preview
};

} // namespace report
