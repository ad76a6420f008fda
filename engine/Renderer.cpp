#include "engine/Renderer.h"

#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/DbError.h"
#include "ui/Clock.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace report {

namespace {

// The height of a line of text: 17 pixels for 10 points, as screen-designed layouts have it.
double lineHeight(double points) {
    return px(std::ceil(points * 1.7));
}

// The sums of one level: the whole report (level 0) or a data group (levels 1 and on).
struct Level {
    std::vector<const Expression::Node*> arguments;
    std::vector<double> totals;
    void reset() { std::fill(totals.begin(), totals.end(), 0.0); }
};

struct PlacedItem {
    const Item* item = nullptr;
    QRectF rect; // from the band's top-left corner
    QString family;
    double size = 10;
    int column = -1; // a field's
    std::optional<Expression> expression;
    std::size_t row = 0; // of the band
};

struct PlacedBand {
    const Band* band = nullptr;
    int level = 0;
    double width = 0;
    double height = 0;
    std::vector<PlacedItem> items;
    std::vector<double> rowTops, rowHeights; // as designed, before any wrapped text grows a row
    bool wraps = false;                      // some item wraps its text
    // In a group's header, the item marked on a page the group runs on to: the group's field, or the
    // header's first item when it does not show the field.
    int continuedItem = -1;
};

// A band as printed once: each item's box (its rows grown for wrapped texts) and the lines of its text,
// each with the box it is drawn in, all from the band's top.
struct BandPrint {
    double height = 0;
    std::vector<QRectF> boxes;
    std::vector<std::vector<std::pair<QString, QRectF>>> lines;
};

void markContinuedItem(PlacedBand& header, int groupColumn) {
    if (header.items.empty()) return;
    const auto shown = std::find_if(header.items.begin(), header.items.end(),
                                    [groupColumn](const PlacedItem& p) { return p.column == groupColumn; });
    header.continuedItem = shown == header.items.end() ? 0 : int(shown - header.items.begin());
}

// A dataset's visible rows.
class DatasetRows : public Rows {
public:
    explicit DatasetRows(const data::Dataset& dataset)
        : dataset_(dataset) {}
    int count() const override { return dataset_.recordCount(); }
    int column(const QString& name) const override { return dataset_.fieldIndex(name); }
    QVariant value(int row, int column) const override { return dataset_.value(row, column); }

private:
    const data::Dataset& dataset_;
};

// What follows the text of a group's field in its header on a page the group runs on to.
const QString kContinued = QStringLiteral(" (продолжение)");

void shrink(Page& page, double factor) {
    const auto scaled = [factor](const QRectF& r) {
        return QRectF(r.x() * factor, r.y() * factor, r.width() * factor, r.height() * factor);
    };
    for (Box& box : page.boxes) {
        box.rect = scaled(box.rect);
        box.frame.width *= factor;
    }
    for (TextRun& run : page.texts) {
        run.rect = scaled(run.rect);
        run.size *= factor;
    }
}

} // namespace

class Renderer {
public:
    Renderer(const Layout& layout, const Rows* rows, const QPageLayout& page)
        : layout_(layout)
        , rows_(rows)
        , page_(page) {}
    Document run();

private:
    class BandContext;
    void setUpPage();
    PlacedBand compile(const Band& band, int level, double width);
    int columnOf(const QString& name) const;
    size_t changedGroup(int row, int next) const;
    void accumulate(int row);
    void startPage();
    void continuePage();
    void finishPage();
    void putPageFooters();
    void ensureRoom(double height);
    BandPrint print(const PlacedBand& band, bool continued) const;
    QString textOf(const PlacedItem& placed, const Context& context) const;
    void place(const PlacedBand& band);
    // Puts the band at the top, as printed already when given; returns its height.
    double put(const PlacedBand& band, double top, bool continued = false,
               const BandPrint* printed = nullptr);

    const Layout& layout_;
    const Rows* rows_;
    QPageLayout page_;
    double scale_ = 1;
    int rowCount_ = 0;
    // The printable area in the layout's millimetres (the page's divided by the scale), and the
    // layout's own width in it, that of every band but the page footer.
    QRectF body_;
    double layoutWidth_ = 0;
    std::vector<Level> levels_;
    std::vector<int> groupColumns_;
    size_t openGroups_ = 0; // the outer groups whose header is printed and footer not yet
    PlacedBand reportHeader_, runningHeader_, columnHeader_, detail_, reportFooter_, pageFooter_;
    std::vector<PlacedBand> groupHeaders_, groupFooters_;
    Document document_;
    std::vector<int> pageEndRows_; // the current row when each page was finished
    int pageNumber_ = 0;
    int pageCount_ = 0; // known once every page is laid out
    QDate printDate_;
    int row_ = -1;
    double y_ = 0;
    bool pageHasBody_ = false;
};

class Renderer::BandContext : public Context {
public:
    BandContext(const Renderer& renderer, int level)
        : renderer_(renderer)
        , level_(level) {}
    QVariant field(int column) const override {
        return renderer_.row_ >= 0 ? renderer_.rows_->value(renderer_.row_, column) : QVariant();
    }
    double sum(int slot) const override { return slot >= 0 ? renderer_.levels_[level_].totals[slot] : 0; }
    int pageNumber() const override { return renderer_.pageNumber_; }
    int pageCount() const override { return renderer_.pageCount_; }
    QDate printDate() const override { return renderer_.printDate_; }

private:
    const Renderer& renderer_;
    int level_;
};

int Renderer::columnOf(const QString& name) const {
    const int column = rows_ ? rows_->column(name) : -1;
    if (column < 0) throw data::DbError(QStringLiteral("Поле '%1' не найдено").arg(name));
    return column;
}

PlacedBand Renderer::compile(const Band& band, int level, double width) {
    PlacedBand placed;
    placed.band = &band;
    placed.level = level;
    placed.width = width;
    const PageSetup& page = layout_.page();
    const QString family = band.family_.isEmpty() ? page.fontFamily : band.family_;
    const double size = band.size_ > 0 ? band.size_ : page.fontSize;
    double top = 0;
    for (const Band::Row& row : band.rows_) {
        placed.rowTops.push_back(top);
        double largest = size;
        for (const Item& item : row.items)
            largest = std::max(largest, item.size_ > 0 ? item.size_ : size);
        const double line = row.height > 0 ? row.height : lineHeight(largest);
        double rowHeight = line;
        for (const Item& item : row.items) {
            const double height = item.height_ > 0 ? item.height_ : line;
            rowHeight = std::max(rowHeight, item.top_ + height);
            double itemWidth = item.width_;
            if (itemWidth <= 0) {
                double end = width;
                for (const Item& other : row.items)
                    if (other.left_ > item.left_) end = std::min(end, other.left_);
                itemWidth = end - item.left_;
            }
            PlacedItem& p = placed.items.emplace_back();
            p.item = &item;
            p.row = placed.rowTops.size() - 1;
            placed.wraps = placed.wraps || item.wrap_;
            p.rect = QRectF(item.left_, top + item.top_, itemWidth, height);
            p.family = item.family_.isEmpty() ? family : item.family_;
            p.size = item.size_ > 0 ? item.size_ : size;
            if (item.kind_ == Item::Kind::Field) p.column = columnOf(item.text_);
            if (item.kind_ == Item::Kind::Expression) {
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
        placed.rowHeights.push_back(rowHeight);
        top += rowHeight;
    }
    placed.height = std::max(top, band.height_);
    return placed;
}

// The outermost group whose field differs between two rows; the number of groups when none does.
size_t Renderer::changedGroup(int row, int next) const {
    for (size_t g = 0; g < groupColumns_.size(); ++g)
        if (rows_->value(row, groupColumns_[g]) != rows_->value(next, groupColumns_[g])) return g;
    return groupColumns_.size();
}

void Renderer::accumulate(int row) {
    row_ = row;
    const BandContext context(*this, 0);
    for (Level& level : levels_)
        for (size_t i = 0; i < level.arguments.size(); ++i)
            level.totals[i] += Expression::evaluate(*level.arguments[i], context).toNumber();
}

void Renderer::startPage() {
    document_.pages.emplace_back();
    pageNumber_ = int(document_.pages.size());
    y_ = body_.top();
    pageHasBody_ = false;
}

// A page after the first: the running header, the column header, and the headers of the groups that
// run on from the page before.
void Renderer::continuePage() {
    startPage();
    for (const PlacedBand* band : {&runningHeader_, &columnHeader_})
        y_ += put(*band, y_);
    for (size_t g = 0; g < openGroups_; ++g)
        y_ += put(groupHeaders_[g], y_, true);
}

void Renderer::finishPage() {
    pageEndRows_.push_back(row_);
}

// Each page's footer, with the row that was current when the page was finished.
void Renderer::putPageFooters() {
    pageCount_ = int(document_.pages.size());
    for (int i = 0; i < pageCount_; ++i) {
        pageNumber_ = i + 1;
        row_ = pageEndRows_[size_t(i)];
        put(pageFooter_, body_.bottom() - pageFooter_.height);
    }
}

// A band that does not fit goes to the next page, unless the page has nothing else (a band taller
// than a page is printed as it is rather than forever moved on).
void Renderer::ensureRoom(double height) {
    const double bottom = body_.bottom() - pageFooter_.height;
    if (pageHasBody_ && y_ + height > bottom + 1e-6) {
        finishPage();
        continuePage();
    }
}

void Renderer::place(const PlacedBand& band) {
    if (band.height <= 0) return;
    const BandPrint printed = print(band, false);
    ensureRoom(printed.height);
    y_ += put(band, y_, false, &printed);
    pageHasBody_ = true;
}

QString Renderer::textOf(const PlacedItem& p, const Context& context) const {
    const Item& item = *p.item;
    switch (item.kind_) {
    case Item::Kind::Label:
        return item.text_;
    case Item::Kind::Field:
        return data::displayText(context.field(p.column), item.mask_);
    case Item::Kind::Expression:
        return p.expression->evaluate(context).format(item.mask_);
    }
    return QString();
}

// The band's texts for the current row, with the rows of wrapped texts grown to hold their lines. An
// item of a grown row keeps its first line where it was and its box (frame, background) reaches down
// to the row's end.
BandPrint Renderer::print(const PlacedBand& placed, bool continued) const {
    BandPrint printed;
    const BandContext context(*this, placed.level);
    const std::size_t count = placed.items.size();
    std::vector<QStringList> texts(count);
    std::vector<double> rowHeights = placed.rowHeights;
    for (std::size_t i = 0; i < count; ++i) {
        const PlacedItem& p = placed.items[i];
        QString text = textOf(p, context);
        if (continued && int(i) == placed.continuedItem) text += kContinued;
        if (text.isEmpty()) continue;
        if (!p.item->wrap_) {
            texts[i] = QStringList{text};
            continue;
        }
        texts[i] = wrappedLines(text, p.family, p.size, p.item->bold_, p.rect.width());
        if (texts[i].size() > 1) {
            const double needed = p.rect.top() - placed.rowTops[p.row] + texts[i].size() * lineHeight(p.size);
            rowHeights[p.row] = std::max(rowHeights[p.row], needed);
        }
    }
    std::vector<double> rowTops(rowHeights.size());
    double top = 0;
    for (std::size_t r = 0; r < rowHeights.size(); ++r) {
        rowTops[r] = top;
        top += rowHeights[r];
    }
    printed.height = std::max(top, placed.band->height_);
    printed.boxes.resize(count);
    printed.lines.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const PlacedItem& p = placed.items[i];
        const double shift = rowTops[p.row] - placed.rowTops[p.row];
        const double grown = rowHeights[p.row] - placed.rowHeights[p.row];
        QRectF box = p.rect.translated(0, shift);
        const QRectF firstLine = box;
        if (grown > 0 && p.item->height_ <= 0) box.setHeight(box.height() + grown);
        printed.boxes[i] = box;
        if (texts[i].size() == 1) {
            printed.lines[i].push_back({texts[i].front(), firstLine});
            continue;
        }
        const double line = lineHeight(p.size);
        for (qsizetype k = 0; k < texts[i].size(); ++k)
            printed.lines[i].push_back(
                {texts[i][k], QRectF(box.left(), box.top() + k * line, box.width(), line)});
    }
    return printed;
}

// Puts a band onto the current page; a group's header on a page the group runs on to is marked as
// continued.
double Renderer::put(const PlacedBand& placed, double top, bool continued, const BandPrint* given) {
    if (placed.height <= 0) return 0;
    Page& page = document_.pages[size_t(pageNumber_ - 1)];
    const Band& band = *placed.band;
    const BandPrint printed = given ? *given : print(placed, continued);
    if (band.background_.isValid() || band.frame_.sides)
        page.boxes.push_back(
            Box{QRectF(body_.left(), top, placed.width, printed.height), band.background_, band.frame_});
    for (size_t i = 0; i < placed.items.size(); ++i) {
        const PlacedItem& p = placed.items[i];
        const Item& item = *p.item;
        if (item.background_.isValid() || item.frame_.sides)
            page.boxes.push_back(
                Box{printed.boxes[i].translated(body_.left(), top), item.background_, item.frame_});
        for (const auto& [text, rect] : printed.lines[i])
            page.texts.push_back(TextRun{rect.translated(body_.left(), top), text, p.family, p.size,
                                         item.bold_, item.alignment_});
    }
    return printed.height;
}

// The layout keeps its size on a page at least as wide as the one it was designed for and is shrunk
// to the printable width of a narrower one.
void Renderer::setUpPage() {
    // The area inside the margins, whatever the layout's mode (a full-page one has no paint rect).
    const auto printable = [](const QPageLayout& page) {
        return page.fullRect(QPageLayout::Millimeter).marginsRemoved(page.margins(QPageLayout::Millimeter));
    };
    layoutWidth_ = printable(layout_.page().pageLayout()).width();
    const QRectF area = printable(page_);
    // A page with next to no room between its margins still gets a layout that can be read.
    scale_ = std::clamp(area.width() / layoutWidth_, 0.1, 1.0);
    body_ = QRectF(area.left() / scale_, area.top() / scale_, area.width() / scale_, area.height() / scale_);
    document_.page = page_;
    document_.scale = scale_;
    document_.title = layout_.title_;
}

Document Renderer::run() {
    rowCount_ = rows_ ? rows_->count() : 0;
    printDate_ = ui::Clock::today();
    setUpPage();

    const auto& groups = layout_.groups_;
    const size_t n = groups.size();
    levels_.resize(n + 1);
    for (const Group& group : groups)
        groupColumns_.push_back(columnOf(group.field()));
    reportHeader_ = compile(layout_.reportHeader_, 0, layoutWidth_);
    runningHeader_ = compile(layout_.runningHeader_, 0, layoutWidth_);
    columnHeader_ = compile(layout_.columnHeader_, 0, layoutWidth_);
    pageFooter_ = compile(layout_.pageFooter_, 0, body_.width());
    reportFooter_ = compile(layout_.reportFooter_, 0, layoutWidth_);
    detail_ = compile(layout_.detail_, int(n), layoutWidth_);
    for (size_t g = 0; g < n; ++g) {
        markContinuedItem(groupHeaders_.emplace_back(compile(groups[g].header(), int(g) + 1, layoutWidth_)),
                          groupColumns_[g]);
        groupFooters_.push_back(compile(groups[g].footer(), int(g) + 1, layoutWidth_));
    }

    startPage();
    place(reportHeader_);
    place(columnHeader_);
    for (int row = 0; row < rowCount_; ++row) {
        row_ = row;
        const size_t first = row == 0 ? 0 : changedGroup(row - 1, row);
        // A group's headers stay on the page of its first row.
        double headers = detail_.wraps ? print(detail_, false).height : detail_.height;
        for (size_t g = first; g < n; ++g)
            headers += groupHeaders_[g].height;
        ensureRoom(headers);
        for (size_t g = first; g < n; ++g) {
            levels_[g + 1].reset();
            place(groupHeaders_[g]);
            openGroups_ = g + 1;
        }
        accumulate(row);
        place(detail_);
        const size_t last = row + 1 == rowCount_ ? 0 : changedGroup(row, row + 1);
        for (size_t g = n; g-- > last;) {
            place(groupFooters_[g]);
            openGroups_ = g;
        }
    }
    place(reportFooter_);
    finishPage();
    putPageFooters();
    if (scale_ < 1)
        for (Page& page : document_.pages)
            shrink(page, scale_);
    return std::move(document_);
}

Document render(const Layout& layout, data::Dataset* dataset) {
    return render(layout, dataset, layout.page().pageLayout());
}

Document render(const Layout& layout, data::Dataset* dataset, const QPageLayout& page) {
    if (!dataset) return render(layout, static_cast<const Rows*>(nullptr), page);
    if (!dataset->active()) dataset->open();
    const DatasetRows rows(*dataset);
    return render(layout, &rows, page);
}

Document render(const Layout& layout, const Rows* rows, const QPageLayout& page) {
    return Renderer(layout, rows, page).run();
}

} // namespace report
