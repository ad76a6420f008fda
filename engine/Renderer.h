// Lays a layout's bands out over a dataset's rows into pages of text runs and boxes.
#pragma once

#include "engine/Document.h"
#include "engine/Layout.h"
#include "engine/Rows.h"

namespace data {
class Dataset;
}

namespace report {

// Reads every row of the dataset in order (opening it first when it is closed) without moving its
// current row. Without a dataset or over no rows the report still prints its header, its footer
// with zero totals and the page footer. A name the dataset lacks raises data::DbError.
//
// The pages are those of the given page layout (paper, orientation, margins), the layout's own when
// none is given. A layout wider than the page's printable width is shrunk to it. Every page after
// the first starts with the running header and the column header, then the headers of the groups
// that run on from the page before, their group's field followed by " (продолжение)". Page footers
// are laid out last, when the number of pages (PAGECOUNT) is known; PRINTDATE is ui::Clock's today.
Document render(const Layout& layout, data::Dataset* dataset);
Document render(const Layout& layout, data::Dataset* dataset, const QPageLayout& page);
// The same over rows held elsewhere (none: no rows).
Document render(const Layout& layout, const Rows* rows, const QPageLayout& page);

} // namespace report
