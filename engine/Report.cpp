/*
 * Binds a layout to its dataset. Every output first lays the report out through render, on the
 * report's page or a given one, then passes the resulting document to the preview, the printer or
 * a PDF file.
 */
#include "engine/Report.h"

#include "engine/Preview.h"
#include "engine/Renderer.h"
#include "ui/Modal.h"

#include <QApplication>
#include <QPrinter>

namespace report {

QString defaultPreviewTitle() {
    return QStringLiteral("Предварительный просмотр");
}

Report::Report(const PageSetup& page)
    : Layout(page) {}

Document Report::prepare() const {
    return render(*this, dataset_);
}

Document Report::prepare(const QPageLayout& page) const {
    return render(*this, dataset_, page);
}

int Report::preview() const {
    return report::preview(printoutOf(*this));
}

// The document is laid out before the printer is set up, because setUpPrinter takes its page from
// that document.
bool Report::print(QPrinter& printer) const {
    const Document document = prepare();
    setUpPrinter(printer, document);
    return paintDocument(document, printer);
}

bool Report::exportPdf(const QString& fileName) const {
    return savePdf(prepare(), fileName);
}

bool Report::exportPdf(const QString& fileName, const QPageLayout& page) const {
    return savePdf(prepare(page), fileName);
}

} // namespace report
