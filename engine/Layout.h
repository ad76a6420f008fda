// Report layouts as data: page setup, bands of rows of items, nested data groups. A layout is
// declared in a few lines that read like a layout table:
//
//   Layout layout;                                          // A4 portrait, 10 mm margins, Arial 10
//   layout.reportHeader().background(grey(244)).row({label("").named("title").bold()});
//   layout.group("fio").header().row({field("fio").bold(), label("Сумма").bold().at(163)});
//   layout.detail().font(9).row({field("vid").center().at(44).width(39),
//                                field("summa").mask("#0.000").center().at(138).width(24)});
//   layout.group("fio").footer().font(9).row({expr("sum(summa)").mask("#0.00").center().bold().at(138)});
//   layout.numberPages(9);                                  // printing date, "Стр. N из M"
//
// Lengths are millimetres from the left margin (px() converts pixels at 96 per inch). A layout is
// designed for its page; printed on another one it keeps its size where it fits the page's width
// and is shrunk to that width where it does not.
#pragma once

#include "engine/Document.h"
#include "engine/Expression.h"

#include <QColor>
#include <QMarginsF>
#include <QString>
#include <deque>
#include <initializer_list>
#include <vector>

namespace report {

class Renderer;

// A label (fixed text), a field of the dataset or an expression, placed in a row of a band.
class Item {
public:
    enum class Kind { Label, Field, Expression };
    Item(Kind kind, const QString& text);

    Item at(double left) const;     // left edge
    Item width(double width) const; // without one the item reaches the next item of its row or the band's end
    Item top(double top) const;     // below the top of the row
    Item height(double height) const; // without one the row's height
    Item center() const;
    Item right() const;
    Item bold(bool on = true) const;
    Item font(double points) const;
    Item font(const QString& family, double points) const;
    Item mask(const QString& mask) const; // number mask "#0.00", "#0.000", "#0", "# ##0.00" (digit groups)
    // A text too long for the item goes on in further lines below, broken between words (within a word
    // only where one word is longer than the line); its row grows to hold them, the other items of the
    // row keeping their first line.
    Item wrap() const;
    Item frame(Sides sides, LineStyle style = LineStyle::Solid, const QColor& color = Qt::black) const;
    Item background(const QColor& color) const;
    Item named(const QString& name) const; // so that the text can be set at run time

    Kind kind() const { return kind_; }
    const QString& text() const { return text_; } // the label's text, field's name or expression
    void setText(const QString& text);
    const QString& name() const { return name_; }

private:
    friend class Renderer;
    template <typename Change> Item with(Change change) const;
    Kind kind_;
    QString text_;
    QString name_;
    double left_ = 0;
    double width_ = 0; // 0: to the next item
    double top_ = 0;
    double height_ = 0; // 0: the row's height
    Qt::Alignment alignment_ = Qt::AlignLeft;
    bool bold_ = false;
    bool wrap_ = false;
    QString family_;  // empty: the band's
    double size_ = 0; // 0: the band's
    QString mask_;
    Frame frame_;
    QColor background_;
};

Item label(const QString& text);
Item field(const QString& name);
// Checks the expression's syntax at once (LayoutError).
Item expr(const QString& expression);

// A horizontal strip of the page as wide as the printable area: rows of items stacked from the top.
class Band {
public:
    // Starts a row; its height is the given one or, by default, a line of its largest font.
    Band& row(std::initializer_list<Item> items = {}, double height = 0);
    // Adds an item to the last row.
    Band& add(const Item& item);
    // An empty row of the given height.
    Band& spacer(double height) { return row({}, height); }
    Band& height(double least); // the band is at least this high
    Band& font(double points);  // for its items that name no size
    Band& font(const QString& family, double points);
    Band& background(const QColor& color);
    Band& frame(Sides sides, LineStyle style = LineStyle::Solid, const QColor& color = Qt::black);

    Item* find(const QString& name);

private:
    friend class Renderer;
    struct Row {
        std::vector<Item> items;
        double height = 0;
    };
    std::vector<Row> rows_;
    double height_ = 0;
    QString family_;
    double size_ = 0;
    QColor background_;
    Frame frame_;
};

// A data group on a field: its header is printed before the first row and whenever the field's value
// changes (or an outer group's does); its footer after the last row of each group.
class Group {
public:
    explicit Group(const QString& field)
        : field_(field) {}
    const QString& field() const { return field_; }
    Band& header() { return header_; }
    Band& footer() { return footer_; }
    const Band& header() const { return header_; }
    const Band& footer() const { return footer_; }

private:
    QString field_;
    Band header_;
    Band footer_;
};

struct PageSetup {
    QPageSize paper{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10}; // mm
    QString fontFamily = QStringLiteral("Arial");
    double fontSize = 10; // points

    // The paper, orientation and margins of a page (the fonts the default ones), for a layout made to
    // fill that page.
    static PageSetup of(const QPageLayout& page);
    QPageLayout pageLayout() const; // the paper, orientation and margins
    double printableWidth() const;  // mm between the left and right margins
};

class Layout {
public:
    explicit Layout(const PageSetup& page = {});

    PageSetup& page() { return page_; }
    const PageSetup& page() const { return page_; }

    Band& reportHeader() { return reportHeader_; }   // once, at the start
    Band& runningHeader() { return runningHeader_; } // at the top of every page after the first
    Band& columnHeader() { return columnHeader_; }   // after the report header, then at the top of every page
    Band& detail() { return detail_; }               // once per row
    Band& reportFooter() { return reportFooter_; }   // once, at the end: the report's totals
    Band& pageFooter() { return pageFooter_; }       // at the bottom of every page, the last included
    // The page footer of the program's printed reports: the date of printing at the left margin and
    // "Стр. N из M" at the right margin, in the given size. It spans the width of the page printed
    // on; every other band keeps the layout's width.
    Band& numberPages(double points);
    // The group on a field, created on first use; groups nest in the order they are first named.
    Group& group(const QString& field);
    const std::deque<Group>& groups() const { return groups_; }

    // The item of that name in any band; throws LayoutError when there is none.
    Item& item(const QString& name);

    // The title of the preview window and of the printed document (a PDF's title).
    const QString& title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }
    // The name a saved copy is proposed under (without extension); the title when none is set.
    QString fileName() const { return fileName_.isEmpty() ? title_ : fileName_; }
    void setFileName(const QString& name) { fileName_ = name; }

private:
    friend class Renderer;
    PageSetup page_;
    Band reportHeader_, runningHeader_, columnHeader_, detail_, reportFooter_, pageFooter_;
    std::deque<Group> groups_;
    QString title_;
    QString fileName_;
};

} // namespace report
