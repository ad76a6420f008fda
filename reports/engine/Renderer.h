// Lays a layout's bands out over a dataset's rows into pages of text runs and boxes.
#pragma once

#include "reports/engine/Document.h"
#include "reports/engine/Layout.h"

namespace data {
class Dataset;
}

namespace report {

// Reads every row of the dataset in order (opening it first when it is closed) without moving its
// current row. Without a dataset or over no rows the report still prints its header, its footer
// with zero totals and the page footer. A name the dataset lacks raises data::DbError.
Document render(const Layout& layout, data::Dataset* dataset);

} // namespace report
