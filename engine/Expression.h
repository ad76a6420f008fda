// The expressions of report items: IF/if, STR, sum, + - * /, comparisons, text joining, field names
// with an optional dataset prefix ("t_Report.f_sum7"), and the page's PAGENUMBER, the document's
// PAGECOUNT and the PRINTDATE (DD.MM.YYYY).
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>

namespace report {

// A fault in a declared layout (an expression that does not parse, an item name that is not there).
class LayoutError : public std::logic_error {
public:
    explicit LayoutError(const QString& message)
        : std::logic_error(message.toStdString())
        , message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// What an expression computes. A null (an empty field) counts as 0 in arithmetic and as "" in text;
// a number without a value (a division by zero) stays without one and prints blank.
class Value {
public:
    enum class Type { Null, Number, Text };
    Value() = default;
    Value(double number)
        : type_(Type::Number)
        , number_(number) {}
    Value(const QString& text)
        : type_(Type::Text)
        , text_(text) {}
    static Value fromVariant(const QVariant& value);

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isText() const { return type_ == Type::Text; }
    double toNumber() const; // a text that is not a number counts as 0
    QString toText() const;  // numbers in their natural form, without needless zeros
    // The printed text: with a number mask ("#0.00") when given; blank for a null and for a number
    // without a value.
    QString format(const QString& mask) const;

private:
    Type type_ = Type::Null;
    double number_ = 0;
    QString text_;
};

// Where an expression reads its names from while it is evaluated.
class Context {
public:
    virtual ~Context() = default;
    virtual QVariant field(int column) const = 0;
    virtual double sum(int slot) const = 0;
    virtual int pageNumber() const = 0;
    virtual int pageCount() const { return 0; }
    virtual QDate printDate() const { return {}; }
};

class Expression {
public:
    struct Node;
    // Columns of the names: the column index of a name, or throws when there is none.
    using ColumnOf = std::function<int(const QString& name)>;
    // Takes the argument of a sum(...) and returns the slot its total is read from.
    using AddSum = std::function<int(const Node& argument)>;

    // Parses the text; throws LayoutError naming the fault and the text.
    explicit Expression(const QString& text);
    ~Expression();
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;

    const QString& text() const { return text_; }
    // Resolves names to columns and gives each sum its slot. Without addSum a sum is a LayoutError.
    void bind(const ColumnOf& columnOf, const AddSum& addSum);
    Value evaluate(const Context& context) const;
    static Value evaluate(const Node& node, const Context& context);

private:
    QString text_;
    std::unique_ptr<Node> root_;
};

} // namespace report
