/*
 * Turns a layout and a dataset into a Document of pages holding boxes and text runs. run opens the
 * dataset if it is closed and works out the printable body from paper and margins. It then
 * compiles every band once: field names become columns and each sum argument gets a slot in its
 * level. Next it walks the rows. Where groups change, their sums are reset and their headers
 * placed; then the row is added to every level's sums, the detail is placed, and the footers of
 * groups ending at this row follow. A band that does not fit starts a new page, which repeats the
 * column header, and each finished page gets the page footer at its bottom.
 */
#include "reports/engine/Renderer.h"

#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/DbError.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace report {

namespace {

// The height of a line of text: 17 pixels for 10 points, as screen-designed layouts have it.
double lineHeight(double points) {
    // Example: 10 points gives ceil(17) = 17 before px; 8 points gives ceil(13.6) = 14.
    return px(std::ceil(points * 1.7));
}

// The sums of one level: the whole report (level 0) or a data group (levels 1 and on).
struct Level {
    // The sum arguments found in this level's bands. An argument's index is its slot, and totals
    // keeps one running value per slot.
    std::vector<const Expression::Node*> arguments;
    std::vector<double> totals;
    // Only the totals are cleared; the arguments stay bound from compile time.
    void reset() { std::fill(totals.begin(), totals.end(), 0.0); }
};

struct PlacedItem {
    const Item* item = nullptr;
    QRectF rect; // from the band's top-left corner
    QString family;
    double size = 10;
    // -1 for labels and expressions.
    int column = -1; // a field's
    std::optional<Expression> expression;
};

struct PlacedBand {
    const Band* band = nullptr;
    // 0 for report-wide bands, g + 1 for group g, and the group count for the detail; a band's
    // sums are read from levels_[level].
    int level = 0;
    double height = 0;
    std::vector<PlacedItem> items;
};

} // namespace

class Renderer {
public:
    Renderer(const Layout& layout, data::Dataset* dataset)
        : layout_(layout)
        , dataset_(dataset) {}
    Document run();

private:
    class BandContext;
    PlacedBand compile(const Band& band, int level);
    int columnOf(const QString& name) const;
    size_t changedGroup(int row, int next) const;
    void accumulate(int row);
    void startPage(bool withColumnHeader);
    void finishPage();
    void ensureRoom(double height);
    void place(const PlacedBand& band);
    void put(const PlacedBand& band, double top);

    const Layout& layout_;
    data::Dataset* dataset_;
    int rowCount_ = 0;
    QRectF body_; // the printable area
    std::vector<Level> levels_;
    std::vector<int> groupColumns_;
    PlacedBand reportHeader_, columnHeader_, detail_, reportFooter_, pageFooter_;
    std::vector<PlacedBand> groupHeaders_, groupFooters_;
    Document document_;
    int row_ = -1;
    double y_ = 0;
    bool pageHasBody_ = false;
};

class Renderer::BandContext : public Context {
public:
    BandContext(const Renderer& renderer, int level)
        : renderer_(renderer)
        , level_(level) {}
    // Reads the current row. Before the first row (row_ = -1) this yields an empty value. After
    // the last row row_ stays on that row, so report-footer fields show the last row's values.
    QVariant field(int column) const override {
        return renderer_.row_ >= 0 ? renderer_.dataset_->value(renderer_.row_, column) : QVariant();
    }
    // A negative slot reads as zero.
    double sum(int slot) const override { return slot >= 0 ? renderer_.levels_[level_].totals[slot] : 0; }
    // The page being built is already in the list, so numbering starts at 1.
    int pageNumber() const override { return int(renderer_.document_.pages.size()); }

private:
    const Renderer& renderer_;
    int level_;
};

// A missing dataset or field raises DbError naming the field. This happens at compile time, before
// any page is built.
int Renderer::columnOf(const QString& name) const {
    const int column = dataset_ ? dataset_->fieldIndex(name) : -1;
    if (column < 0) throw data::DbError(QStringLiteral("Поле '%1' не найдено").arg(name));
    return column;
}

// Stacks the band's rows. A row's line height is its own height if set, otherwise taken from the
// largest font among the band and its items, and the row grows to fit its tallest item. An item
// without a width stretches to the nearest left edge to its right, or to the body's right edge:
// items at 0 and 43 in a 190-wide body get widths 43 and 147. body_ and levels_ must be set before
// this is called.
PlacedBand Renderer::compile(const Band& band, int level) {
    PlacedBand placed;
    placed.band = &band;
    placed.level = level;
    const PageSetup& page = layout_.page();
    const QString family = band.family_.isEmpty() ? page.fontFamily : band.family_;
    const double size = band.size_ > 0 ? band.size_ : page.fontSize;
    double top = 0;
    for (const Band::Row& row : band.rows_) {
        double largest = size;
        for (const Item& item : row.items)
            largest = std::max(largest, item.size_ > 0 ? item.size_ : size);
        const double line = row.height > 0 ? row.height : lineHeight(largest);
        double rowHeight = line;
        for (const Item& item : row.items) {
            const double height = item.height_ > 0 ? item.height_ : line;
            rowHeight = std::max(rowHeight, item.top_ + height);
            double width = item.width_;
            if (width <= 0) {
                double end = body_.width();
                for (const Item& other : row.items)
                    if (other.left_ > item.left_) end = std::min(end, other.left_);
                width = end - item.left_;
            }
            PlacedItem& p = placed.items.emplace_back();
            p.item = &item;
            p.rect = QRectF(item.left_, top + item.top_, width, height);
            p.family = item.family_.isEmpty() ? family : item.family_;
            p.size = item.size_ > 0 ? item.size_ : size;
            if (item.kind_ == Item::Kind::Field) p.column = columnOf(item.text_);
            if (item.kind_ == Item::Kind::Expression) {
                // Expression fields resolve through columnOf. Each sum argument appends a zeroed
                // slot to the band's level and gets back its index. The reference into levels_
                // holds because levels_ is sized once, before any compile.
                p.expression.emplace(item.text_);
                Level& sums = levels_[level];
                p.expression->bind([this](const QString& name) { return columnOf(name); },
                                   [&sums](const Expression::Node& argument) {
                                       sums.arguments.push_back(&argument);
                                       sums.totals.push_back(0);
                                       return int(sums.arguments.size()) - 1;
                                   });
            }
        }
        top += rowHeight;
    }
    // The band's declared height is a minimum.
    placed.height = std::max(top, band.height_);
    return placed;
}

// The outermost group whose field differs between two rows; the number of groups when none does.
size_t Renderer::changedGroup(int row, int next) const {
    // Group 0 is the outermost. Example with groups fio and nom: rows (A, 1) then (A, 2) give 1,
    // and identical rows give 2.
    for (size_t g = 0; g < groupColumns_.size(); ++g)
        if (dataset_->value(row, groupColumns_[g]) != dataset_->value(next, groupColumns_[g])) return g;
    return groupColumns_.size();
}

// Adds the row's value of every argument to its slot on every level, so the report total and each
// open group's total all include the row.
void Renderer::accumulate(int row) {
    row_ = row;
    const BandContext context(*this, 0);
    for (Level& level : levels_)
        for (size_t i = 0; i < level.arguments.size(); ++i)
            level.totals[i] += Expression::evaluate(*level.arguments[i], context).toNumber();
}

// pageHasBody_ starts false, so the first band is placed even if it is too tall. The column header
// does not count as body. On the first page run places the column header itself, after the report
// header.
void Renderer::startPage(bool withColumnHeader) {
    document_.pages.emplace_back();
    y_ = body_.top();
    pageHasBody_ = false;
    if (withColumnHeader) {
        put(columnHeader_, y_);
        y_ += columnHeader_.height;
    }
}

void Renderer::finishPage() {
    // Placed at the body's bottom, so the footer sits there however little the page holds.
    put(pageFooter_, body_.bottom() - pageFooter_.height);
}

// A band that does not fit goes to the next page, unless the page has nothing else (a band taller
// than a page is printed as it is rather than forever moved on).
void Renderer::ensureRoom(double height) {
    const double bottom = body_.bottom() - pageFooter_.height;
    // The small tolerance keeps a band that exactly fills the remaining space, up to rounding, on
    // the current page.
    if (pageHasBody_ && y_ + height > bottom + 1e-6) {
        finishPage();
        startPage(true);
    }
}

void Renderer::place(const PlacedBand& band) {
    // Empty bands take no room and cause no page break.
    if (band.height <= 0) return;
    ensureRoom(band.height);
    put(band, y_);
    y_ += band.height;
    pageHasBody_ = true;
}

// A band's background or frame spans the full body width. Items are offset from the body's left
// and the band's top. Texts that come out empty, such as null fields or expressions with no value,
// are not emitted.
void Renderer::put(const PlacedBand& placed, double top) {
    if (placed.height <= 0) return;
    Page& page = document_.pages.back();
    const Band& band = *placed.band;
    if (band.background_.isValid() || band.frame_.sides)
        page.boxes.push_back(
            Box{QRectF(body_.left(), top, body_.width(), placed.height), band.background_, band.frame_});
    const BandContext context(*this, placed.level);
    for (const PlacedItem& p : placed.items) {
        const Item& item = *p.item;
        const QRectF rect = p.rect.translated(body_.left(), top);
        if (item.background_.isValid() || item.frame_.sides)
            page.boxes.push_back(Box{rect, item.background_, item.frame_});
        QString text;
        switch (item.kind_) {
        case Item::Kind::Label:
            text = item.text_;
            break;
        case Item::Kind::Field:
            text = data::displayText(context.field(p.column), item.mask_);
            break;
        case Item::Kind::Expression:
            text = p.expression->evaluate(context).format(item.mask_);
            break;
        }
        if (!text.isEmpty())
            page.texts.push_back(TextRun{rect, text, p.family, p.size, item.bold_, item.alignment_});
    }
}

Document Renderer::run() {
    if (dataset_ && !dataset_->active()) dataset_->open();
    rowCount_ = dataset_ ? dataset_->recordCount() : 0;
    const PageSetup& page = layout_.page();
    document_.pageSize = page.size;
    document_.orientation = page.orientation;
    document_.title = layout_.title_;
    const QSizeF paper = document_.paperSize();
    const QMarginsF& m = page.margins;
    body_ = QRectF(m.left(), m.top(), paper.width() - m.left() - m.right(),
                   paper.height() - m.top() - m.bottom());

    const auto& groups = layout_.groups_;
    const size_t n = groups.size();
    // One level for the report plus one per group. The detail is compiled at level n, so it shares
    // the innermost group's level, or the report level when there are no groups.
    levels_.resize(n + 1);
    for (const Group& group : groups)
        groupColumns_.push_back(columnOf(group.field()));
    // Every band is compiled before the first row, so all sum slots exist before accumulate runs.
    reportHeader_ = compile(layout_.reportHeader_, 0);
    columnHeader_ = compile(layout_.columnHeader_, 0);
    pageFooter_ = compile(layout_.pageFooter_, 0);
    reportFooter_ = compile(layout_.reportFooter_, 0);
    detail_ = compile(layout_.detail_, int(n));
    for (size_t g = 0; g < n; ++g) {
        groupHeaders_.push_back(compile(groups[g].header(), int(g) + 1));
        groupFooters_.push_back(compile(groups[g].footer(), int(g) + 1));
    }

    startPage(false);
    place(reportHeader_);
    place(columnHeader_);
    for (int row = 0; row < rowCount_; ++row) {
        row_ = row;
        // The first row opens every group; later rows reopen groups from the outermost changed one
        // inwards.
        const size_t first = row == 0 ? 0 : changedGroup(row - 1, row);
        // A group's headers stay on the page of its first row.
        double headers = detail_.height;
        for (size_t g = first; g < n; ++g)
            headers += groupHeaders_[g].height;
        // Example: two headers of 20 and a detail of 17 need 57 free above the page footer,
        // otherwise the page breaks before the first header.
        ensureRoom(headers);
        for (size_t g = first; g < n; ++g) {
            // Reset before the header is placed, so a group header's sums read zero; none of the
            // group's rows has been added yet.
            levels_[g + 1].reset();
            place(groupHeaders_[g]);
        }
        accumulate(row);
        place(detail_);
        // The last row closes every group. Otherwise the groups from the outermost changed one
        // inwards close.
        const size_t last = row + 1 == rowCount_ ? 0 : changedGroup(row, row + 1);
        // Counts down from n - 1 to last, so inner footers come before outer ones. With n = 2 and
        // last = 1, only the inner footer is placed.
        for (size_t g = n; g-- > last;)
            place(groupFooters_[g]);
    }
    // Follows the loop, so the report footer always comes after every group footer.
    place(reportFooter_);
    finishPage();
    return std::move(document_);
}

// Each call uses a fresh Renderer, so no page or sum state carries over between renders.
Document render(const Layout& layout, data::Dataset* dataset) {
    return Renderer(layout, dataset).run();
}

} // namespace report
