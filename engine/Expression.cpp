/*
 * Parses a report expression once into a tree of Nodes, binds its names to dataset columns and its
 * sum() calls to accumulator slots, and evaluates the tree against a Context. Values are null,
 * number or text. Arithmetic reads its operands as numbers, + joins them as text when either side
 * is text, and comparisons fall back to text order when a side does not read as a number. Parse
 * errors, and a sum() where none is allowed, raise LayoutError quoting the expression. bind must
 * run before evaluate: a Name's column and a Sum's slot start at -1.
 */
#include "engine/Expression.h"

#include "data/DatasetModel.h"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace report {

// ---- values ----

Value Value::fromVariant(const QVariant& value) {
    // Both an invalid and a null variant become the Null value.
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        // Every numeric kind, and bool, becomes a double, so true reads as 1 in arithmetic and
        // comparisons.
        return Value(value.toDouble());
    default:
        // Every other type becomes its display text, so it later compares and adds as text.
        return Value(data::displayText(value));
    }
}

double Value::toNumber() const {
    switch (type_) {
    case Type::Number:
        return number_;
    case Type::Text:
        // Surrounding blanks are ignored; a text that does not read as a number gives 0. For
        // example, " 12.5 " gives 12.5 and "abc" gives 0.
        return text_.trimmed().toDouble();
    case Type::Null:
        break;
    }
    return 0;
}

QString Value::toText() const {
    switch (type_) {
    case Type::Text:
        return text_;
    case Type::Number:
        // Infinity and NaN, such as the result of a division by zero, show as empty text.
        if (!std::isfinite(number_)) return QString();
        // A negated zero compares equal to 0, so it is passed on as plain 0.0.
        return data::displayText(QVariant(number_ == 0 ? 0.0 : number_));
    case Type::Null:
        break;
    }
    return QString();
}

QString Value::format(const QString& mask) const {
    // With no mask, and for null, the result is the same as toText.
    if (mask.isEmpty() || type_ == Type::Null) return toText();
    if (type_ == Type::Text) return data::displayText(QVariant(text_), mask);
    return std::isfinite(number_) ? data::formatNumber(number_, mask) : QString();
}

// ---- syntax tree ----

struct Expression::Node {
    enum class Op {
        Constant,
        Name,
        PageNumber,
        PageCount,
        PrintDate,
        Negate,
        Add,
        Subtract,
        Multiply,
        Divide,
        Equal,
        NotEqual,
        Greater,
        GreaterEqual,
        Less,
        LessEqual,
        If,
        Str,
        Sum
    };
    // op selects which of the fields below are used: constant for Constant, name and column for
    // Name, slot for Sum. args holds the operands in order.
    Op op = Op::Constant;
    Value constant;
    QString name;
    int column = -1;
    int slot = -1;
    std::vector<Node> args;
};

namespace {

using Node = Expression::Node;
using Op = Node::Op;

Node makeNode(Op op, std::vector<Node> args = {}) {
    Node node;
    node.op = op;
    node.args = std::move(args);
    return node;
}

// A recursive-descent parser; the grammar, loosest first:
//   comparison := additive [("=" | "<>" | ">" | ">=" | "<" | "<=") additive]
//   additive   := term {("+" | "-") term}
//   term       := unary {("*" | "/") unary}
//   unary      := ("-" | "+") unary | primary
//   primary    := number | 'text' | "(" comparison ")" | name ["." name] | function "(" arguments ")"
class Parser {
public:
    explicit Parser(const QString& text)
        : text_(text) {}

    // The whole text must be consumed; anything left after the top-level comparison is an error.
    Node parse() {
        Node node = comparison();
        skipBlanks();
        if (pos_ < text_.size()) fail(QStringLiteral("лишний текст"));
        return node;
    }

private:
    [[noreturn]] void fail(const QString& what) const {
        // The reported position is 1-based and points at where parsing stopped.
        throw LayoutError(QStringLiteral("Выражение «%1»: %2 (позиция %3)").arg(text_, what).arg(pos_ + 1));
    }

    void skipBlanks() {
        while (pos_ < text_.size() && text_[pos_].isSpace())
            ++pos_;
    }

    // Consumes the symbol when it comes next.
    bool accept(QLatin1StringView symbol) {
        // Blanks are skipped first, so operators and names may be spaced freely. The match that
        // follows is a plain prefix test.
        skipBlanks();
        if (QStringView(text_).mid(pos_).startsWith(symbol)) {
            pos_ += int(symbol.size());
            return true;
        }
        return false;
    }

    void expect(QLatin1StringView symbol) {
        if (!accept(symbol)) fail(QStringLiteral("ожидается «%1»").arg(symbol));
    }

    using Symbols = std::initializer_list<std::pair<QLatin1StringView, Op>>;

    // The operator of the symbol that comes next, consumed; none when no symbol of the list does.
    std::optional<Op> acceptOne(Symbols symbols) {
        for (const auto& [symbol, op] : symbols)
            if (accept(symbol)) return op;
        return std::nullopt;
    }

    Node comparison() {
        Node left = additive();
        // Two-character symbols are tried before their one-character beginnings.
        const Symbols symbols{
            {QLatin1StringView("<>"), Op::NotEqual},  {QLatin1StringView(">="), Op::GreaterEqual},
            {QLatin1StringView("<="), Op::LessEqual}, {QLatin1StringView("="), Op::Equal},
            {QLatin1StringView(">"), Op::Greater},    {QLatin1StringView("<"), Op::Less}};
        // At most one comparison is read, so "a=b=c" leaves "=c" behind and parse reports extra
        // text.
        if (const auto op = acceptOne(symbols)) return makeNode(*op, {std::move(left), additive()});
        return left;
    }

    // A left-associative chain: operand {symbol operand}.
    Node chain(Node (Parser::*operand)(), Symbols symbols) {
        Node node = (this->*operand)();
        // Operators fold to the left: "8-3-2" becomes (8-3)-2, which is 3.
        while (const auto op = acceptOne(symbols))
            node = makeNode(*op, {std::move(node), (this->*operand)()});
        return node;
    }

    Node additive() {
        return chain(&Parser::term,
                     {{QLatin1StringView("+"), Op::Add}, {QLatin1StringView("-"), Op::Subtract}});
    }

    Node term() {
        return chain(&Parser::unary,
                     {{QLatin1StringView("*"), Op::Multiply}, {QLatin1StringView("/"), Op::Divide}});
    }

    Node unary() {
        // Unary minus binds tighter than * and /: "-2*3" is (-2)*3.
        if (accept(QLatin1StringView("-"))) return makeNode(Op::Negate, {unary()});
        if (accept(QLatin1StringView("+"))) return unary();
        return primary();
    }

    Node primary() {
        skipBlanks();
        if (pos_ >= text_.size()) fail(QStringLiteral("выражение не закончено"));
        const QChar c = text_[pos_];
        // A number must begin with a digit, so ".5" falls through to the unknown-sign error.
        if (c.isDigit()) return number();
        if (c == QLatin1Char('\'')) return text();
        if (accept(QLatin1StringView("("))) {
            Node node = comparison();
            expect(QLatin1StringView(")"));
            return node;
        }
        if (c.isLetter() || c == QLatin1Char('_')) return nameOrCall();
        fail(QStringLiteral("непонятный знак «%1»").arg(c));
    }

    Node number() {
        const int start = pos_;
        while (pos_ < text_.size() && text_[pos_].isDigit())
            ++pos_;
        // A dot becomes a fraction only when a digit follows it. In "3." the dot is left unread,
        // and parse then fails on it.
        if (pos_ + 1 < text_.size() && text_[pos_] == QLatin1Char('.') && text_[pos_ + 1].isDigit()) {
            ++pos_;
            while (pos_ < text_.size() && text_[pos_].isDigit())
                ++pos_;
        }
        Node node;
        node.constant = Value(text_.mid(start, pos_ - start).toDouble());
        return node;
    }

    // 'text', an apostrophe inside written twice.
    Node text() {
        QString value;
        ++pos_;
        for (;;) {
            if (pos_ >= text_.size()) fail(QStringLiteral("не закрыта кавычка"));
            const QChar c = text_[pos_++];
            if (c != QLatin1Char('\'')) {
                value += c;
            } else if (pos_ < text_.size() && text_[pos_] == QLatin1Char('\'')) {
                value += c;
                ++pos_;
            } else {
                break;
            }
        }
        Node node;
        node.constant = Value(value);
        return node;
    }

    QString identifier() {
        skipBlanks();
        const int start = pos_;
        while (pos_ < text_.size() && (text_[pos_].isLetterOrNumber() || text_[pos_] == QLatin1Char('_')))
            ++pos_;
        if (pos_ == start) fail(QStringLiteral("ожидается имя"));
        return text_.mid(start, pos_ - start);
    }

    Node nameOrCall() {
        QString name = identifier();
        // In "ds.field" only the field's name is kept; the dataset's name is dropped.
        if (accept(QLatin1StringView(".")))
            name = identifier(); // the dataset's name before the field's
        else if (accept(QLatin1StringView("(")))
            return call(name);
        static const struct {
            const char* name;
            Op op;
        } pageNames[] = {
            {"PAGENUMBER", Op::PageNumber}, {"PAGECOUNT", Op::PageCount}, {"PRINTDATE", Op::PrintDate}};
        // Page names match in any case and are checked before fields, so a field named, for
        // example, pagenumber cannot be reached by its name.
        for (const auto& page : pageNames)
            if (name.compare(QLatin1String(page.name), Qt::CaseInsensitive) == 0) return makeNode(page.op);
        Node node = makeNode(Op::Name);
        node.name = name;
        return node;
    }

    Node call(const QString& function) {
        static const struct {
            const char* name;
            Op op;
            size_t arguments;
        } functions[] = {{"IF", Op::If, 3}, {"STR", Op::Str, 1}, {"SUM", Op::Sum, 1}};
        for (const auto& f : functions) {
            if (function.compare(QLatin1String(f.name), Qt::CaseInsensitive) != 0) continue;
            std::vector<Node> args;
            // An empty "()" gives zero arguments, which the count check below refuses, because
            // each function here needs at least one.
            if (!accept(QLatin1StringView(")"))) {
                do
                    args.push_back(comparison());
                while (accept(QLatin1StringView(",")));
                expect(QLatin1StringView(")"));
            }
            // The argument count must match exactly: IF takes 3, STR and SUM take 1.
            if (args.size() != f.arguments)
                fail(QStringLiteral("%1 принимает аргументов: %2").arg(function).arg(f.arguments));
            return makeNode(f.op, std::move(args));
        }
        fail(QStringLiteral("неизвестная функция «%1»").arg(function));
    }

    // A reference, not a copy: the parser must not outlive the string it parses. Expression hands
    // it its own member.
    const QString& text_;
    int pos_ = 0;
};

// The value of a text as a number, when the whole text is one.
bool asNumber(const Value& value, double* number) {
    // A number or null always reads as a number, with null giving 0. Only a text can fail.
    if (!value.isText()) {
        *number = value.toNumber();
        return true;
    }
    bool ok = false;
    *number = value.toText().trimmed().toDouble(&ok);
    return ok;
}

// Compares two values: as numbers when both read as numbers, otherwise as texts.
Value compare(Op op, const Value& a, const Value& b) {
    double x = 0, y = 0;
    int order = 0;
    // Two texts always compare as texts, case-sensitively, so '10' < '9'. A number against a text
    // that reads as a number compares numerically, so 10 = '10' is true.
    if ((a.isText() && b.isText()) || !asNumber(a, &x) || !asNumber(b, &y)) {
        order = QString::compare(a.toText(), b.toText());
    } else {
        // When either side is NaN, every comparison is false except <>, which is true.
        if (std::isnan(x) || std::isnan(y)) return Value(op == Op::NotEqual ? 1.0 : 0.0);
        order = x < y ? -1 : (x > y ? 1 : 0);
    }
    bool result = false;
    switch (op) {
    case Op::Equal:
        result = order == 0;
        break;
    case Op::NotEqual:
        result = order != 0;
        break;
    case Op::Greater:
        result = order > 0;
        break;
    case Op::GreaterEqual:
        result = order >= 0;
        break;
    case Op::Less:
        result = order < 0;
        break;
    case Op::LessEqual:
        result = order <= 0;
        break;
    default:
        break;
    }
    return Value(result ? 1.0 : 0.0);
}

bool isTrue(const Value& value) {
    // A text is true whenever it is non-empty, so '0' counts as true.
    if (value.isText()) return !value.toText().isEmpty();
    const double number = value.toNumber();
    // Null reads as 0 and is therefore false; NaN is false as well.
    return number != 0 && !std::isnan(number);
}

void bindNode(Node& node, const QString& text, const Expression::ColumnOf& columnOf,
              const Expression::AddSum& addSum) {
    if (node.op == Op::Name) node.column = columnOf(node.name);
    if (node.op == Op::Sum) {
        if (!addSum) throw LayoutError(QStringLiteral("Выражение «%1»: sum здесь не допускается").arg(text));
        // Passing nullptr makes any sum nested in this argument throw when its turn to bind comes.
        bindNode(node.args[0], text, columnOf, nullptr); // no sum inside a sum
        // The slot addSum returns for this argument's tree is what evaluate later asks of
        // context.sum.
        node.slot = addSum(node.args[0]);
        return;
    }
    // All other nodes bind their operands recursively, so names inside IF, STR or arithmetic get
    // their columns.
    for (Node& arg : node.args)
        bindNode(arg, text, columnOf, addSum);
}

} // namespace

// ---- expressions ----

Expression::Expression(const QString& text)
    : text_(text)
    , root_(std::make_unique<Node>(Parser(text_).parse())) {}

Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

void Expression::bind(const ColumnOf& columnOf, const AddSum& addSum) {
    bindNode(*root_, text_, columnOf, addSum);
}

Value Expression::evaluate(const Context& context) const {
    return evaluate(*root_, context);
}

Value Expression::evaluate(const Node& node, const Context& context) {
    // Operands are evaluated only when asked for, so IF evaluates just the branch it picks.
    const auto arg = [&](size_t i) { return evaluate(node.args[i], context); };
    switch (node.op) {
    case Op::Constant:
        return node.constant;
    case Op::Name:
        return Value::fromVariant(context.field(node.column));
    case Op::PageNumber:
        return Value(double(context.pageNumber()));
    case Op::PageCount:
        return Value(double(context.pageCount()));
    case Op::PrintDate:
        // The print date is a text in dd.MM.yyyy form, so it compares and joins as text.
        return Value(context.printDate().toString(QStringLiteral("dd.MM.yyyy")));
    case Op::Sum:
        return Value(context.sum(node.slot));
    case Op::Negate:
        return Value(-arg(0).toNumber());
    case Op::Add: {
        const Value a = arg(0), b = arg(1);
        // A text on either side makes + a join: 'No ' + 5 joins 'No ' with 5's display text. Null
        // alongside a number adds as 0.
        if (a.isText() || b.isText()) return Value(a.toText() + b.toText());
        return Value(a.toNumber() + b.toNumber());
    }
    case Op::Subtract:
        return Value(arg(0).toNumber() - arg(1).toNumber());
    case Op::Multiply:
        return Value(arg(0).toNumber() * arg(1).toNumber());
    case Op::Divide: {
        const double divisor = arg(1).toNumber();
        // A zero divisor gives NaN, which toText shows as empty and every comparison except <>
        // treats as false.
        if (divisor == 0) return Value(std::numeric_limits<double>::quiet_NaN());
        return Value(arg(0).toNumber() / divisor);
    }
    case Op::Equal:
    case Op::NotEqual:
    case Op::Greater:
    case Op::GreaterEqual:
    case Op::Less:
    case Op::LessEqual:
        return compare(node.op, arg(0), arg(1));
    case Op::If:
        return isTrue(arg(0)) ? arg(1) : arg(2);
    case Op::Str: {
        const Value v = arg(0);
        // A number, or null read as 0, goes through Value::toText, so it gets the same display
        // text as a plain numeric value.
        return Value(v.isText() ? v.toText() : Value(v.toNumber()).toText());
    }
    }
    // Reached only by an op this switch does not name; such a node yields null.
    return {};
}

} // namespace report
