// A report: a layout bound to the dataset it prints, with preview, printing and PDF output.
#pragma once

#include "engine/Document.h"
#include "engine/Layout.h"

class QPrinter;

namespace data {
class Dataset;
}

namespace report {

class Report : public Layout {
public:
    explicit Report(const PageSetup& page = {});

    void setDataset(data::Dataset* dataset) { dataset_ = dataset; }
    data::Dataset* dataset() const { return dataset_; }

    // Lays the report out over the dataset's rows, on its own page or on the given one.
    Document prepare() const;
    Document prepare(const QPageLayout& page) const;
    // Shows the pages in the print preview (maximised, whole page in view, titled with title()),
    // from which the user sets the page up, prints and saves a PDF; returns when it closes.
    int preview() const;
    // Prints onto a printer (paper or PDF) set to the report's page; false when it cannot be opened.
    bool print(QPrinter& printer) const;
    // A PDF file titled with title(), on the report's page or on the given one.
    bool exportPdf(const QString& fileName) const;
    bool exportPdf(const QString& fileName, const QPageLayout& page) const;

private:
    data::Dataset* dataset_ = nullptr;
};

// The preview's text when a report has no title.
QString defaultPreviewTitle();

} // namespace report
