/*
 * Reads the words of a script command as classes, fields, operations and values, checked against
 * the engine's class descriptions before the script runs. A command first looks up a class, then a
 * field or operation of it, and the schema found there gives the ValueKind that Value and
 * Arguments parse against. Errors are reported to args_ with a column. The lookups also set
 * failed_ and return null, while the value parsers return an empty Literal, so their callers
 * compare the error count before and after. After a failure words are still taken, but with a null
 * kind or class they are no longer checked against a type.
 */
#include "app/runner/TypedArgs.h"

#include <charconv>
#include <system_error>

#include "engine/reflect/Registry.h"

namespace runner {

namespace {

// Keeps the quotes in messages, so that a refused "5" can be told from a bare 5.
std::string ShowToken(const std::string& text, bool quoted) {
    return quoted ? QuoteText(text) : "'" + text + "'";
}

std::string List(const std::vector<std::string_view>& names) {
    std::string out;
    for (std::string_view name : names)
        out += (out.empty() ? "" : ", ") + std::string(name);
    return out;
}

// Returns text to append to a message, or an empty string when nothing is near. The namespace test
// runs first: for 'Canvas' against 'engine::Canvas' the colons are at 6, and the rest from 8 on is
// an exact match.
std::string DidYouMean(std::string_view word, const std::vector<std::string_view>& names) {
    // A class written without its namespace is the commonest slip.
    for (std::string_view name : names) {
        const std::size_t colons = name.rfind("::");
        if (colons != std::string_view::npos && name.substr(colons + 2) == word)
            return "; did you mean '" + std::string(name) + "'?";
    }
    const std::string_view close = ScriptArgs::Closest(word, names);
    return close.empty() ? std::string() : "; did you mean '" + std::string(close) + "'?";
}

}  // namespace

// Takes one word that must be a single piece. On failure it returns an empty string and sets
// failed_, so callers must test failed_ before they use the name. The column is filled in as soon
// as there is a word, for their own reports.
std::string TypedArgs::Name(std::string_view what, int& column) {
    const ScriptWord* word = args_.Take(what);
    if (word == nullptr) {
        failed_ = true;
        return {};
    }
    column = word->column;
    if (!args_.Single(*word)) {
        failed_ = true;
        return {};
    }
    return word->pieces.front().text;
}

// Null means the lookup failed here or failed_ was already set. In the second case the word is
// taken without a further report, so one bad name does not set off a chain of errors. The context
// and its class registry must both be set.
const engine::ClassInfo* TypedArgs::Class(std::string_view what) {
    int column = 0;
    const std::string name = Name(what, column);
    if (failed_) return nullptr;
    const engine::Registry& classes = *args_.context()->classes;
    if (const engine::ClassInfo* info = classes.Find(name)) return info;
    // The views borrow the names held by the registry and are used only while the message is
    // built.
    std::vector<std::string_view> names;
    for (const engine::ClassInfo* info : classes.All())
        names.push_back(info->name);
    args_.Report(column, "unknown class " + ShowToken(name, false) + DidYouMean(name, names) +
                             " (classes as scene files name them, such as engine::Canvas)");
    failed_ = true;
    return nullptr;
}

const engine::ClassInfo* TypedArgs::Switchable(std::string_view what) {
    // Peeked before Class takes the word, because the report below needs its column. Without a
    // word Class returns null, so the pointer is not read then.
    const ScriptWord* word = args_.Peek();
    const engine::ClassInfo* info = Class(what);
    if (info == nullptr || info->isBehaviour) return info;
    args_.Report(word->column, info->name + " is not a behaviour: it is never enabled or disabled");
    failed_ = true;
    return nullptr;
}

// The name is taken even when the class is null, which keeps the words that follow in their
// places. A null class adds no report of its own, as Class has dealt with it.
const engine::FieldInfo* TypedArgs::Field(const engine::ClassInfo* info, std::string_view what) {
    int column = 0;
    const std::string name = Name(what, column);
    if (failed_ || info == nullptr) return nullptr;
    if (const engine::FieldInfo* field = info->FindField(name)) {
        // A field that exists can still be refused: its kind is worked out here, so the error
        // names the field's type and not the value written after it.
        const ValueKind kind = ValueKind::FromSchema(field->schema());
        if (kind.type != ValueKind::Type::Unsupported) return field;
        args_.Report(column, "field '" + name + "' of " + info->name + " holds " + field->typeName +
                                 ", which a script cannot write");
        failed_ = true;
        return nullptr;
    }
    std::vector<std::string_view> names;
    for (const engine::FieldInfo& field : info->fields)
        names.push_back(field.name);
    args_.Report(column, info->name + " has no field " + ShowToken(name, false) +
                             DidYouMean(name, names) +
                             (names.empty() ? " (it has none)" : " (fields: " + List(names) + ")"));
    failed_ = true;
    return nullptr;
}

// Checks only that the operation exists. Its parameter kinds are read later, one by one, in
// Arguments.
const engine::OpInfo* TypedArgs::Operation(const engine::ClassInfo* info, std::string_view what) {
    int column = 0;
    const std::string name = Name(what, column);
    if (failed_ || info == nullptr) return nullptr;
    if (const engine::OpInfo* op = info->FindOp(name)) return op;
    std::vector<std::string_view> names;
    for (const engine::OpInfo& op : info->ops)
        names.push_back(op.name);
    args_.Report(column,
                 info->name + " has no operation " + ShowToken(name, false) +
                     DidYouMean(name, names) +
                     (names.empty() ? " (it has none)" : " (operations: " + List(names) + ")"));
    failed_ = true;
    return nullptr;
}

// Turns one token into a literal of the given kind. A failure is reported and gives an empty
// Literal, which looks like any other value, so ListOf watches the error count instead.
Literal TypedArgs::Scalar(const Token& token, const ValueKind& kind, std::string_view what) {
    using Type = ValueKind::Type;
    const std::string name(what);
    auto refuse = [&] {
        args_.Report(token.column, name + " must be " + kind.Describe() + ", not " +
                                       ShowToken(token.text, token.quoted));
        return Literal{};
    };
    // A quoted token counts as text whatever it holds, so "5" in quotes is refused where a number
    // is due.
    const ScriptArgs::Shape shape =
        token.quoted ? ScriptArgs::Shape::Text : ScriptArgs::ShapeOf(token.text);
    const char* begin = token.text.data();
    const char* end = begin + token.text.size();
    switch (kind.type) {
        case Type::Bool:
            // Bools are the bare words only; a quoted "true" is a text.
            if (!token.quoted && (token.text == "true" || token.text == "false"))
                return Literal{token.text == "true"};
            return refuse();
        case Type::Int:
        case Type::Enum:
            // With names known, only a name is accepted, quoted or not, and the literal keeps it
            // as text because Matches compares an enum as a string. Without names the number is
            // read as for an integer.
            if (kind.type == Type::Enum && !kind.names.empty()) {
                for (const std::string& option : kind.names)
                    if (option == token.text) return Literal{token.text};
                return refuse();
            }
            if (shape == ScriptArgs::Shape::Integer) {
                int value = 0;
                auto [stop, ec] = std::from_chars(begin, end, value);
                // The whole token must be used up and fit an int: 3000000000 has the shape of an
                // integer but is reported as out of range.
                if (ec == std::errc{} && stop == end) return Literal{value};
                args_.Report(token.column,
                             name + " is out of range: " + ShowToken(token.text, false));
                return Literal{};
            }
            return refuse();
        case Type::Decimal:
            // A whole number is welcome here and becomes a double: 3 is kept as 3.0, since Matches
            // compares a decimal field only with a double literal.
            if (shape == ScriptArgs::Shape::Integer || shape == ScriptArgs::Shape::Decimal) {
                double value = 0.0;
                auto [stop, ec] = std::from_chars(begin, end, value, std::chars_format::fixed);
                if (ec == std::errc{} && stop == end) return Literal{value};
                args_.Report(token.column,
                             name + " is out of range: " + ShowToken(token.text, false));
                return Literal{};
            }
            return refuse();
        case Type::Text:
            // Any token will do, so a bare 12 is the text "12" when the kind is text.
            return Literal{token.text};
        case Type::Object: {
            // Only the bare word means no object; a quoted "none" goes on to be parsed as a
            // target.
            if (!token.quoted && token.text == "none") return Literal{NoObject{}};
            // ParseTarget works on words, so the token is wrapped in a word of one piece that
            // keeps its quoting and column.
            ScriptWord word;
            word.pieces.push_back(ScriptPiece{token.text, token.quoted, token.column});
            word.column = token.column;
            const std::size_t before = args_.Errors().size();
            Target target = args_.ParseTarget(word);
            if (args_.Errors().size() != before) return Literal{};
            return Literal{std::move(target)};
        }
        case Type::List:
            // Reached when the value does not begin with a bare '[', since Value and ListOf send
            // those to ListOf.
            return refuse();
        case Type::Unsupported:
            break;
    }
    args_.Report(token.column, name + " cannot be written in a script");
    return Literal{};
}

// Splits a list into marks and values, taking as many words as it needs to close the first
// bracket. If "[1, 2]" comes as the words "[1," and "2]", the depth is 1 after the first and 0
// after the second, and the tokens are [ 1 , 2 ]. The first word must begin with a bare '[' and
// must not have been taken yet.
bool TypedArgs::ListTokens(const ScriptWord& first, std::vector<Token>& tokens) {
    int depth = 0;
    const ScriptWord* word = &first;
    while (true) {
        // Takes the word being read, which until now was only peeked at; the Peek at the end of
        // the loop then sees the next one.
        args_.Take("']'");
        for (const ScriptPiece& piece : word->pieces) {
            // Depth 0 with tokens present means the list has closed; before the first '[' the
            // depth is 0 too, but there are no tokens.
            if (depth == 0 && !tokens.empty()) {
                args_.Report(piece.column, "unexpected text after the list's closing ']'");
                return false;
            }
            // A quoted piece stays whole, so commas and brackets inside it are text, and the flag
            // stops ListOf from taking it for a mark.
            if (piece.quoted) {
                tokens.push_back(Token{piece.text, true, piece.column});
                continue;
            }
            std::string text;
            int textColumn = 0;
            auto flush = [&] {
                if (!text.empty()) tokens.push_back(Token{text, false, textColumn});
                text.clear();
            };
            for (std::size_t k = 0; k < piece.text.size(); ++k) {
                const char c = piece.text[k];
                const int column = ScriptLexer::ColumnOf(piece.text, k, piece.column);
                if (depth == 0 && !tokens.empty()) {
                    args_.Report(column, "unexpected text after the list's closing ']'");
                    return false;
                }
                if (c == '[' || c == ']' || c == ',') {
                    // Text gathered so far must go out before the mark, or "1," would give the
                    // comma first.
                    flush();
                    tokens.push_back(Token{std::string(1, c), false, column});
                    depth += c == '[' ? 1 : c == ']' ? -1 : 0;
                    continue;
                }
                if (text.empty()) textColumn = column;
                text += c;
            }
            // Text ends with its piece, so "1" and "2" in neighbouring words stay two tokens and
            // ListOf can ask for the comma between them.
            flush();
        }
        if (depth <= 0) return true;
        word = args_.Peek();
        if (word == nullptr) {
            args_.Report(args_.endColumn(), "unterminated list: missing ']'");
            return false;
        }
    }
}

// Parses the list that starts at tokens[at] and leaves `at` just past its ']', which lets a nested
// list hand back to the outer one. A null kind accepts elements of any sort and keeps them as
// text.
Literal TypedArgs::ListOf(const std::vector<Token>& tokens, std::size_t& at, const ValueKind* kind,
                          std::string_view what) {
    const Token& open = tokens[at++];
    const std::string name(what);
    const bool isList = kind == nullptr || kind->type == ValueKind::Type::List;
    if (!isList) {
        args_.Report(open.column, name + " must be " + kind->Describe() + ", not a list");
        return Literal{};
    }
    // The element kind goes down with each level, so a '[' where a number is due is refused by the
    // nested call.
    const ValueKind* element = kind ? &kind->element.front() : nullptr;
    auto isMark = [&](std::size_t i, char c) {
        return i < tokens.size() && !tokens[i].quoted && tokens[i].text.size() == 1 &&
               tokens[i].text[0] == c;
    };
    LiteralList items;
    // An empty list is settled before the loop, because inside it a ']' where a value is due is an
    // error, as in "[1,]".
    if (isMark(at, ']')) {
        ++at;
    } else {
        while (true) {
            if (at >= tokens.size()) return Literal{};  // reported by ListTokens
            if (isMark(at, '[')) {
                // Comparing counts catches an error from any depth and stops here, so the outer
                // list adds no second report.
                const std::size_t before = args_.Errors().size();
                items.push_back(ListOf(tokens, at, element, what));
                if (args_.Errors().size() != before) return Literal{};
            } else if (isMark(at, ']') || isMark(at, ',')) {
                args_.Report(tokens[at].column, "missing a value in the list");
                return Literal{};
            } else {
                const Token& token = tokens[at++];
                const std::size_t before = args_.Errors().size();
                items.push_back(element ? Scalar(token, *element, what) : Literal{token.text});
                if (args_.Errors().size() != before) return Literal{};
            }
            if (isMark(at, ']')) {
                ++at;
                break;
            }
            if (!isMark(at, ',')) {
                if (at < tokens.size())
                    args_.Report(tokens[at].column, "expected ',' or ']' in the list");
                return Literal{};
            }
            ++at;
        }
    }
    // The size is checked last, when the items are known: with a fixed size of 3, "[1, 2]" is
    // refused as a list of 2.
    if (kind && kind->size >= 0 && items.size() != static_cast<std::size_t>(kind->size)) {
        args_.Report(open.column, name + " must be " + kind->Describe() + ", not a list of " +
                                      std::to_string(items.size()));
        return Literal{};
    }
    return Literal{std::move(items)};
}

// Parses one value, which may span several words if it is a list. A null kind means the type is
// unknown: the words are taken so that parsing can go on, but not checked against a type.
Literal TypedArgs::Value(const ValueKind* kind, std::string_view what) {
    const ScriptWord* word = args_.Peek();
    if (word == nullptr) {
        args_.Take(what);
        return Literal{};
    }
    const ScriptPiece& first = word->pieces.front();
    // The word is not taken before this branch, since ListTokens takes it itself; taking it here
    // too would swallow the word after it.
    if (!first.quoted && first.text.starts_with('[')) {
        std::vector<Token> tokens;
        if (!ListTokens(*word, tokens)) return Literal{};
        std::size_t at = 0;
        return ListOf(tokens, at, kind, what);
    }
    args_.Take(what);
    args_.TookText();
    // Targets skip the Single test below because their path may have several pieces. A bare none
    // goes on to Scalar, which turns it into no object.
    if (kind != nullptr && kind->type == ValueKind::Type::Object &&
        !(word->pieces.size() == 1 && !first.quoted && first.text == "none")) {
        // A path may quote single names, as any target does.
        const std::size_t before = args_.Errors().size();
        Target target = args_.ParseTarget(*word);
        if (args_.Errors().size() != before) return Literal{};
        return Literal{std::move(target)};
    }
    if (kind == nullptr) return Literal{first.text};
    if (!args_.Single(*word)) return Literal{};
    return Scalar(Token{first.text, first.quoted, word->column}, *kind, what);
}

// Reads one value for each parameter, in order, and leaves surplus words untaken. An argument that
// fails still adds an empty literal, so the later ones keep their positions.
std::vector<Literal> TypedArgs::Arguments(const engine::OpInfo* op) {
    std::vector<Literal> values;
    if (op == nullptr) {
        // Without an operation there are no kinds to check, so the rest of the command is only
        // used up. Value takes at least one word each time, which ends the loop.
        while (args_.Peek() != nullptr)
            Value(nullptr, "ARG");
        return values;
    }
    for (std::size_t i = 0; i < op->params.size(); ++i) {
        const ValueKind kind = ValueKind::FromSchema(op->params[i].schema());
        const std::string what = "argument " + std::to_string(i + 1) + " of " + op->name;
        // Tested before Value so that the message can list what the operation takes. With two
        // parameters and one word, i is 1 and argument 2 is reported; the break keeps it to one
        // report.
        if (args_.Peek() == nullptr) {
            std::string takes;
            for (const engine::ParamInfo& param : op->params)
                takes += (takes.empty() ? "" : ", ") + param.typeName;
            args_.Report(args_.endColumn(), "missing " + what + " (it takes " +
                                                std::to_string(op->params.size()) + ": " + takes +
                                                ")");
            break;
        }
        values.push_back(Value(&kind, what));
    }
    return values;
}

// Parses the expected result by the kind the last call returns, as the context recorded it, so the
// call must be parsed before the expectation.
Literal TypedArgs::Result(std::string_view what) {
    const ScriptContext& context = *args_.context();
    const ScriptWord* word = args_.Peek();
    if (!context.callSeen) {
        if (word != nullptr)
            args_.Report(word->column, "expect result checks the last call: no call comes before");
        // The value is still taken after the report, so its words are not left over for what is
        // parsed next.
        Value(nullptr, what);
        return Literal{};
    }
    // A call was seen but the kind of its result is not known, so the value is read without a
    // type.
    if (!context.lastResult) return Value(nullptr, what);
    if (context.lastResult->type == ValueKind::Type::Unsupported) {
        if (word != nullptr)
            args_.Report(word->column,
                         context.lastOperation + " returns nothing that a script can read");
        Value(nullptr, what);
        return Literal{};
    }
    return Value(&*context.lastResult, what);
}

}  // namespace runner
