/*
 * Adds output to a layout. prepare renders the layout over its dataset into a Document. preview,
 * print and exportPdf each prepare a fresh document, set up a printer for it and paint it, so
 * every output reads the dataset again.
 */
#include "reports/engine/Report.h"

#include "reports/engine/Renderer.h"
#include "ui/Modal.h"

#include <QAction>
#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

namespace report {

namespace {

// The preview opens with the whole page in view; through the dialog's own action when it has one, so
// that its toolbar shows the same.
void zoomToWholePage(QPrintPreviewDialog& dialog) {
    if (auto* fitPage = dialog.findChild<QAction*>(QStringLiteral("fitPageAction")))
        fitPage->trigger();
    else if (auto* widget = dialog.findChild<QPrintPreviewWidget*>())
        widget->fitInView();
}

} // namespace

QString defaultPreviewTitle() {
    return QStringLiteral("Предварительный просмотр");
}

Report::Report(const PageSetup& page)
    : Layout(page) {}

Document Report::prepare() const {
    return render(*this, dataset_);
}

int Report::preview() const {
    // Rendered once. Each paintRequested repaints this same document without reading the dataset
    // again, and the capture by reference holds because the dialog is closed before document goes
    // out of scope.
    const Document document = prepare();
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, document);
    QPrintPreviewDialog dialog(&printer, QApplication::activeWindow());
    // An empty layout title falls back to the default preview title.
    dialog.setWindowTitle(title().isEmpty() ? defaultPreviewTitle() : title());
    dialog.setWindowState(Qt::WindowMaximized);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                     [&document](QPrinter* target) { paintDocument(document, *target); });
    zoomToWholePage(dialog);
    return ui::showModal(&dialog);
}

bool Report::print(QPrinter& printer) const {
    const Document document = prepare();
    setUpPrinter(printer, document);
    // The result is paintDocument's own success value.
    return paintDocument(document, printer);
}

bool Report::exportPdf(const QString& fileName) const {
    QPrinter printer(QPrinter::HighResolution);
    // The PDF goes through print, so the report is rendered again for the file.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    return print(printer);
}

} // namespace report
