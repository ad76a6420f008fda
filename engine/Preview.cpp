/*
 * Shows a print preview for a Printout, which holds a function that lays a Document out for a
 * given page, a starting page and a file name. The dialog keeps one QPrinter whose page layout is
 * the one in force. The preview widget asks for painting, and paint() lays the document out again
 * whenever the printer's page differs from the page document_ was made for. Toolbar actions change
 * that page (set-up, orientation), print through the printer or save a PDF, and most of them
 * finish with pageLayoutChanged(), which refreshes the preview. The printing_ flag tells a real
 * print from a preview repaint, so that only a failed print is reported.
 */
#include "engine/Preview.h"

#include "engine/PageSetupDialog.h"
#include "engine/Report.h"
#include "engine/SavedFiles.h"
#include "ui/Guarded.h"
#include "ui/Messages.h"
#include "ui/Modal.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace report {

Printout printoutOf(const Report& report) {
    // The lambda holds report by reference, so the Printout may be used only while that report
    // exists.
    return {[&report](const QPageLayout& page) { return report.prepare(page); }, report.page().pageLayout(),
            report.fileName()};
}

int preview(const Printout& printout) {
    // Opened over whatever window is active; the dialog's result code is returned.
    PreviewDialog dialog(printout, QApplication::activeWindow());
    return ui::showModal(&dialog);
}

PreviewDialog::PreviewDialog(const Report& report, QWidget* parent)
    : PreviewDialog(printoutOf(report), parent) {}

PreviewDialog::PreviewDialog(Printout printout, QWidget* parent)
    : QDialog(parent)
    , printout_(std::move(printout))
    , printer_(QPrinter::HighResolution)
    , document_(printout_.layOut(printout_.page)) {
    setObjectName(QStringLiteral("reportPreview"));
    setWindowTitle(document_.title.isEmpty() ? defaultPreviewTitle() : document_.title);
    // The printer is prepared before the preview widget is created, since that widget paints
    // through it.
    setUpPrinter(printer_, document_);

    view_ = new QPrintPreviewWidget(&printer_, this);
    view_->setObjectName(QStringLiteral("pageView"));
    // paintRequested comes on every updatePreview() and on view_->print(), so paint() serves both
    // the preview and the printer.
    ui::on(view_, &QPrintPreviewWidget::paintRequested, this, &PreviewDialog::paint);
    ui::on(view_, &QPrintPreviewWidget::previewChanged, this, &PreviewDialog::showPageNumber);

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    printAction = bar->addAction(QStringLiteral("Печать"), this, &PreviewDialog::print);
    printAction->setShortcut(QKeySequence::Print);
    pageSetupAction = bar->addAction(QStringLiteral("Параметры страницы"), this, &PreviewDialog::setUpPage);
    savePdfAction = bar->addAction(QStringLiteral("Сохранить в PDF"), this, &PreviewDialog::saveAsPdf);
    bar->addSeparator();
    auto* orientation = new QActionGroup(this);
    portraitAction =
        bar->addAction(QStringLiteral("Книжная"), [this] { setOrientation(QPageLayout::Portrait); });
    landscapeAction =
        bar->addAction(QStringLiteral("Альбомная"), [this] { setOrientation(QPageLayout::Landscape); });
    for (QAction* action : {portraitAction, landscapeAction}) {
        action->setCheckable(true);
        orientation->addAction(action);
    }
    bar->addSeparator();
    bar->addAction(QStringLiteral("Страница целиком"), view_, &QPrintPreviewWidget::fitInView);
    bar->addAction(QStringLiteral("По ширине"), view_, &QPrintPreviewWidget::fitToWidth);
    bar->addAction(QStringLiteral("Крупнее"), [this] { view_->zoomIn(); })->setShortcut(QKeySequence::ZoomIn);
    bar->addAction(QStringLiteral("Мельче"), [this] { view_->zoomOut(); })
        ->setShortcut(QKeySequence::ZoomOut);
    bar->addSeparator();
    // The view tells nobody when its page is set: the number beside the arrows follows it here.
    bar->addAction(QStringLiteral("◀"),
                   [this] {
                       view_->setCurrentPage(view_->currentPage() - 1);
                       showPageNumber();
                   })
        ->setToolTip(QStringLiteral("Предыдущая страница"));
    pageNumber_ = new QLabel(bar);
    pageNumber_->setContentsMargins(6, 0, 6, 0);
    bar->addWidget(pageNumber_);
    bar->addAction(QStringLiteral("▶"),
                   [this] {
                       view_->setCurrentPage(view_->currentPage() + 1);
                       showPageNumber();
                   })
        ->setToolTip(QStringLiteral("Следующая страница"));
    bar->addSeparator();
    closeAction = bar->addAction(QStringLiteral("Закрыть"), this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(view_, 1);
    // Sets the orientation check and makes the first paint of the preview.
    pageLayoutChanged();
    // Maximised; as large as the screen where no window manager maximises it.
    setGeometry(screen()->availableGeometry());
    setWindowState(Qt::WindowMaximized);
    view_->fitInView();
}

PreviewDialog::~PreviewDialog() = default;

QString PreviewDialog::proposedPdfPath() const {
    return freePath(documentsFolder(), fileNameOf(printout_.fileName), QStringLiteral("pdf"));
}

// Paints the pages for the preview and for printing; a page set up anew (here, in the print dialog
// or by the preview itself) lays the report out again first.
void PreviewDialog::paint(QPrinter* printer) {
    const QPageLayout page = printer->pageLayout();
    // isEquivalentTo compares paper, orientation and margins; an unchanged page reuses document_
    // instead of laying it out again.
    if (!page.isEquivalentTo(document_.page)) document_ = printout_.layOut(page);
    // A failure is reported only while printing_ is set; a failed preview paint stays silent.
    if (!paintDocument(document_, *printer) && printing_)
        ui::error(QStringLiteral("Не удалось напечатать отчёт."));
}

void PreviewDialog::print() {
    // Printing to a file proposes the report's name in the documents folder.
    if (printer_.outputFormat() == QPrinter::PdfFormat) printer_.setOutputFileName(proposedPdfPath());
    QPrintDialog dialog(&printer_, this);
    if (ui::showModal(&dialog) != QDialog::Accepted) return;
    // view_->print() paints through paint() before it returns, so the flag covers exactly that
    // print.
    printing_ = true;
    view_->print();
    printing_ = false;
    // The print dialog may have changed paper or orientation, so the preview follows the printer
    // again.
    pageLayoutChanged();
    // Printed into a file: where it went.
    if (printer_.outputFormat() == QPrinter::PdfFormat && !printer_.outputFileName().isEmpty() &&
        QFileInfo::exists(printer_.outputFileName()))
        announceSaved(QStringLiteral("Отчёт сохранён"), printer_.outputFileName());
}

void PreviewDialog::setUpPage() {
    PageSetupDialog dialog(printer_.pageLayout(), this);
    if (ui::showModal(&dialog) != QDialog::Accepted) return;
    if (!printer_.setPageLayout(dialog.pageLayout()))
        ui::warning(QStringLiteral("Принтер не принял эти параметры страницы; оставлены прежние."),
                    QStringLiteral("Параметры страницы"));
    // Lets painting cover the whole sheet rather than the device's printable area. It runs even
    // when the printer refused the new layout.
    printer_.setFullPage(true);
    pageLayoutChanged();
}

void PreviewDialog::setOrientation(QPageLayout::Orientation orientation) {
    // The printer may not take the orientation; pageLayoutChanged() reads the orientation back
    // from the printer, so the checked button shows what it actually holds.
    printer_.setPageOrientation(orientation);
    pageLayoutChanged();
}

void PreviewDialog::saveAsPdf() {
    QFileDialog dialog(this, QStringLiteral("Сохранить в PDF"), QString(),
                       QStringLiteral("Документы PDF (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(proposedPdfPath());
    // A cancelled dialog or an empty selection leaves everything unchanged.
    if (ui::showModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().constFirst();
    const QPageLayout page = printer_.pageLayout();
    // The PDF is laid out for the printer's current page, the same page the preview shows.
    if (!page.isEquivalentTo(document_.page)) document_ = printout_.layOut(page);
    // savePdf writes from the document and the path alone, so the printer's output format and file
    // name stay as they were.
    if (!savePdf(document_, path)) {
        ui::error(
            QStringLiteral("Не удалось сохранить отчёт в файл %1.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    announceSaved(QStringLiteral("Отчёт сохранён"), path);
}

// The preview follows the printer's page: pages laid out anew, the orientation shown.
void PreviewDialog::pageLayoutChanged() {
    const bool landscape = printer_.pageLayout().orientation() == QPageLayout::Landscape;
    (landscape ? landscapeAction : portraitAction)->setChecked(true);
    view_->updatePreview();
}

void PreviewDialog::showPageNumber() {
    // Shows, for example, "3 из 12": the current page over the page count, both taken from the
    // view.
    pageNumber_->setText(QStringLiteral("%1 из %2").arg(view_->currentPage()).arg(view_->pageCount()));
}

} // namespace report
