/*
 * Builds report layouts as plain data. Items are values: each setter copies the item, changes the
 * copy and returns it, so one item can be reused as the base of several. Bands gather items into
 * rows, and a Layout owns its fixed bands plus a deque of groups. Expression items are parsed when
 * they are created or given new text, so a syntax fault throws LayoutError while the layout is
 * being declared rather than while it is printed. A lookup by name searches every band in a fixed
 * order and returns the first match.
 */
#include "engine/Layout.h"

namespace report {

// ---- items ----

Item::Item(Kind kind, const QString& text)
    : kind_(kind)
    , text_(text) {}

// Each setter returns a changed copy, so that an item is declared in one expression.
template <typename Change> Item Item::with(Change change) const {
    // The copy carries every setting (name, fonts, frame, mask), so the item this is called on
    // stays as it was.
    Item item(*this);
    change(item);
    return item;
}

Item Item::at(double left) const {
    // The lambda captures left by reference; with runs it before this call returns.
    return with([&](Item& i) { i.left_ = left; });
}
Item Item::width(double width) const {
    return with([&](Item& i) { i.width_ = width; });
}
Item Item::top(double top) const {
    return with([&](Item& i) { i.top_ = top; });
}
Item Item::height(double height) const {
    return with([&](Item& i) { i.height_ = height; });
}
Item Item::center() const {
    return with([](Item& i) { i.alignment_ = Qt::AlignHCenter; });
}
Item Item::right() const {
    return with([](Item& i) { i.alignment_ = Qt::AlignRight; });
}
Item Item::bold(bool on) const {
    return with([&](Item& i) { i.bold_ = on; });
}
Item Item::font(double points) const {
    return with([&](Item& i) { i.size_ = points; });
}
Item Item::mask(const QString& mask) const {
    return with([&](Item& i) { i.mask_ = mask; });
}
Item Item::wrap() const {
    return with([](Item& i) { i.wrap_ = true; });
}
Item Item::background(const QColor& color) const {
    return with([&](Item& i) { i.background_ = color; });
}
Item Item::named(const QString& name) const {
    return with([&](Item& i) { i.name_ = name; });
}

Item Item::font(const QString& family, double points) const {
    return with([&](Item& i) {
        i.family_ = family;
        i.size_ = points;
    });
}

Item Item::frame(Sides sides, LineStyle style, const QColor& color) const {
    return with([&](Item& i) { i.frame_ = Frame{sides, style, color}; });
}

void Item::setText(const QString& text) {
    // The temporary is built only to parse the text. A text that does not parse throws before the
    // assignment, so text_ keeps its old value; labels and fields take any text.
    if (kind_ == Kind::Expression) Expression check(text);
    text_ = text;
}

Item label(const QString& text) {
    return Item(Item::Kind::Label, text);
}
Item field(const QString& name) {
    return Item(Item::Kind::Field, name);
}

Item expr(const QString& expression) {
    // Parsed only for its syntax; names are bound and sums given slots later, through
    // Expression::bind.
    Expression check(expression);
    return Item(Item::Kind::Expression, expression);
}

// ---- bands ----

Band& Band::row(std::initializer_list<Item> items, double height) {
    rows_.push_back(Row{std::vector<Item>(items), height});
    return *this;
}

Band& Band::add(const Item& item) {
    // Adding to a band that has no rows opens a default row of height 0, which by Band::row's rule
    // is a line of its largest font.
    if (rows_.empty()) rows_.emplace_back();
    rows_.back().items.push_back(item);
    return *this;
}

Band& Band::height(double least) {
    height_ = least;
    return *this;
}

Band& Band::font(double points) {
    size_ = points;
    return *this;
}

Band& Band::font(const QString& family, double points) {
    family_ = family;
    size_ = points;
    return *this;
}

Band& Band::background(const QColor& color) {
    background_ = color;
    return *this;
}

Band& Band::frame(Sides sides, LineStyle style, const QColor& color) {
    frame_.sides = sides;
    frame_.style = style;
    frame_.color = color;
    return *this;
}

// Returns the first item of that name in row order; an unnamed item has an empty name, so find("")
// matches the first unnamed item. The pointer points into rows_, so a later row() or add() may
// invalidate it.
Item* Band::find(const QString& name) {
    for (Row& row : rows_)
        for (Item& item : row.items)
            if (item.name() == name) return &item;
    return nullptr;
}

// ---- layouts ----

PageSetup PageSetup::of(const QPageLayout& page) {
    PageSetup setup;
    // Only paper, orientation and margins are taken; the font family and size keep their defaults.
    setup.paper = page.pageSize();
    setup.orientation = page.orientation();
    setup.margins = page.margins(QPageLayout::Millimeter);
    return setup;
}

QPageLayout PageSetup::pageLayout() const {
    return QPageLayout(paper, orientation, margins, QPageLayout::Millimeter);
}

double PageSetup::printableWidth() const {
    const QPageLayout page = pageLayout();
    // The full width follows paper and orientation: A4 portrait gives 210 − 10 − 10 = 190 mm.
    return page.fullRect(QPageLayout::Millimeter).width() - margins.left() - margins.right();
}

Layout::Layout(const PageSetup& page)
    : page_(page) {}

Band& Layout::numberPages(double points) {
    // Both items span the footer: the date keeps to its left end, the page number to its right.
    pageFooter_ = Band();
    // The two items name no size, so both take the band's size given here.
    return pageFooter_.font(points).row(
        {expr(QStringLiteral("PRINTDATE")),
         expr(QStringLiteral("'Стр. ' + STR(PAGENUMBER) + ' из ' + STR(PAGECOUNT)")).right()});
}

Group& Layout::group(const QString& field) {
    // Matched without case, so "FIO" and "fio" are one group. A deque keeps references returned
    // earlier valid when emplace_back adds a group.
    for (Group& group : groups_)
        if (group.field().compare(field, Qt::CaseInsensitive) == 0) return group;
    return groups_.emplace_back(field);
}

Item& Layout::item(const QString& name) {
    // Fixed bands are searched first, then each group's header and footer in group order; when
    // names repeat, the first found wins.
    std::vector<Band*> bands{&reportHeader_, &runningHeader_, &columnHeader_,
                             &detail_,       &reportFooter_,  &pageFooter_};
    for (Group& group : groups_)
        bands.insert(bands.end(), {&group.header(), &group.footer()});
    for (Band* band : bands)
        if (Item* item = band->find(name)) return *item;
    throw LayoutError(QStringLiteral("В макете нет элемента «%1»").arg(name));
}

} // namespace report
