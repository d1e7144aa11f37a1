/*
 * Evaluates a condition in three passes: Tokenize splits the text, ToReversePolish reorders the
 * tokens by operator precedence, and Evaluate runs them over a value stack, reading names from the
 * context. Malformed input shows up either as an early false or as an exception that
 * EvaluateExpression turns into false. ApplyOperator catches failures itself, so a failed
 * conversion inside a binary operator makes only that operator false. ParseNumber both classifies
 * tokens in Tokenize and converts them in Evaluate, so a change to its grammar affects both
 * passes.
 */
#include "sdk/ExpressionParser.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace {

using BoxedValue = ExpressionParser::BoxedValue;

// Thrown inside the evaluator only; EvaluateExpression turns it into false.
struct EvaluationError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool IsOperatorChar(char c) {
    return c == '!' || c == '&' || c == '=' || c == '|' || c == '<' || c == '>';
}
// The range from tab to carriage return also takes in line feed, vertical tab and form feed,
// whatever the locale.
bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A literal number: [+|-] digits [. digits] | [+|-] . digits, then an optional
// exponent e[+|-]digits, and nothing else. No infinity, NaN, hexadecimal,
// thousands separators or partly numeric text; a magnitude beyond a double is
// not a number either, while one below the smallest rounds to zero.
std::optional<double> ParseNumber(std::string_view text) {
    // The scan checks the grammar and also notes where the leading significant digit sits, which
    // later tells overflow from underflow.
    const std::size_t n = text.size();
    std::size_t i = 0;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    long long integerDigits = 0;
    long long firstNonZero = -1;  // digit index of the leading significant digit
    long long digits = 0;
    for (; i < n && IsDigit(text[i]); ++i, ++digits, ++integerDigits) {
        if (firstNonZero < 0 && text[i] != '0') firstNonZero = digits;
    }
    if (i < n && text[i] == '.') {
        for (++i; i < n && IsDigit(text[i]); ++i, ++digits) {
            if (firstNonZero < 0 && text[i] != '0') firstNonZero = digits;
        }
    }
    // At least one digit is required on either side of the dot: `5.` and `.5` pass, while `-`, `.`
    // and empty text do not.
    if (digits == 0) return std::nullopt;
    long long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        const std::size_t exponentBegin = i;
        for (; i < n && IsDigit(text[i]); ++i) {
            // Further digits are still consumed but no longer added once the exponent reaches a
            // million, so it stays below ten million and cannot overflow.
            if (exponent < 1'000'000) exponent = exponent * 10 + (text[i] - '0');
        }
        if (i == exponentBegin) return std::nullopt;
        if (negativeExponent) exponent = -exponent;
    }
    if (i != n) return std::nullopt;

    // from_chars takes no '+'; the grammar above has excluded everything else
    // it would accept beyond plain decimals.
    std::string_view number = text;
    // At least one digit was found above, so the text is not empty and front() is valid.
    if (number.front() == '+') number.remove_prefix(1);
    double value = 0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // from_chars reports too large and too small alike, so the decimal position of the leading
        // digit decides. For `1e400` it is 1 - 1 - 0 + 400 = 400, which is rejected; for
        // `0.001e-400` it is 1 - 1 - 3 - 400 = -403, which becomes zero.
        const bool tiny = firstNonZero >= 0 && integerDigits - 1 - firstNonZero + exponent < 0;
        if (!tiny) return std::nullopt;
        return text.front() == '-' ? -0.0 : 0.0;
    }
    if (ec != std::errc() || ptr != number.data() + number.size()) return std::nullopt;
    return value;
}

// A bool does not count as a number, so `true == 1` is false.
bool IsNumeric(const BoxedValue& v) {
    return std::holds_alternative<std::int32_t>(v) || std::holds_alternative<std::int64_t>(v) ||
           std::holds_alternative<float>(v) || std::holds_alternative<double>(v);
}

// Requires a value that IsNumeric accepts; for other kinds the last std::get throws.
double ToDouble(const BoxedValue& v) {
    if (auto* i = std::get_if<std::int32_t>(&v)) return *i;
    if (auto* l = std::get_if<std::int64_t>(&v)) return static_cast<double>(*l);
    if (auto* f = std::get_if<float>(&v)) return *f;
    return std::get<double>(v);
}

// Only `text` is folded, and only its ASCII letters, so lowerWord must already be lower case.
bool EqualsIgnoringCase(std::string_view text, std::string_view lowerWord) {
    if (text.size() != lowerWord.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != lowerWord[i]) return false;
    }
    return true;
}

// Non-zero numbers are true, null is false, texts must read "true" or
// "false" (any case, blanks around); any other text cannot be converted.
bool ToBoolean(const BoxedValue& v) {
    if (std::holds_alternative<std::monostate>(v)) return false;
    if (auto* b = std::get_if<bool>(&v)) return *b;
    // A NaN from the context counts as true, because NaN != 0.0 holds.
    if (IsNumeric(v)) return ToDouble(v) != 0.0;
    std::string_view text = std::get<std::string>(v);
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    if (EqualsIgnoringCase(text, "true")) return true;
    if (EqualsIgnoringCase(text, "false")) return false;
    throw EvaluationError("not a boolean");
}

// Must not be given null, which Compare handles before it calls this.
std::string ToText(const BoxedValue& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* b = std::get_if<bool>(&v)) return *b ? "True" : "False";
    if (auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
    if (auto* l = std::get_if<std::int64_t>(&v)) return std::to_string(*l);
    char buffer[64];
    // to_chars writes the shortest text that reads back as the same value, independent of locale:
    // 20.0 gives `20`. Floats are formatted as floats, because widening first would turn 0.1f into
    // a long run of digits.
    std::to_chars_result result =
        std::holds_alternative<float>(v)
            ? std::to_chars(buffer, buffer + sizeof buffer, std::get<float>(v))
            : std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(v));
    return std::string(buffer, result.ptr);
}

int Sign(int c) {
    return (c > 0) - (c < 0);
}

// Orders NaN before every number and equal to itself, so the order is total.
int CompareDoubles(double a, double b) {
    if (a < b) return -1;
    if (a > b) return 1;
    if (a == b) return 0;
    // Reached only when at least one side is NaN, since all three comparisons above are then
    // false.
    if (std::isnan(a)) return std::isnan(b) ? 0 : -1;
    return 1;
}

}  // namespace

const std::map<std::string, int, std::less<>>& ExpressionParser::OperatorPrecedence() {
    static const std::map<std::string, int, std::less<>> table = {{"||", 1}, {"&&", 2}, {"==", 3},
                                                                  {"!=", 3}, {"<", 4},  {">", 4},
                                                                  {"<=", 4}, {">=", 4}, {"!", 5}};
    return table;
}

bool ExpressionParser::EvaluateExpression(const Context& context,
                                          std::string_view expression) const {
    try {
        return Evaluate(ToReversePolish(Tokenize(expression)), context);
    } catch (const std::exception&) {
        // Unknown operators, unmatched closing parentheses, and a text that cannot be converted
        // under `!` or as the final result all end here.
        return false;
    }
}

// `pending` gathers characters until a blank, a parenthesis, an operator or a closing quote ends
// the token. Quoted text is pushed directly as a String, so `"20"` and `"true"` stay texts instead
// of being classified by their content.
std::vector<ExpressionParser::Token> ExpressionParser::Tokenize(std::string_view expression) const {
    std::vector<Token> tokens;
    std::string pending;
    bool inQuotes = false;

    auto flush = [&] {
        if (pending.empty()) return;
        TokenType type = TokenType::Identifier;
        if (OperatorPrecedence().count(pending) != 0) {
            // Only the exact lower-case words are literals; `True` becomes a name to look up in
            // the context.
            type = TokenType::Operator;
        } else if (pending == "true" || pending == "false") {
            type = TokenType::Boolean;
        } else if (ParseNumber(pending)) {
            type = TokenType::Number;
        }
        tokens.push_back({type, std::move(pending)});
        // A moved-from string has an unspecified value, so it is cleared before the next token
        // gathers.
        pending.clear();
    };

    for (std::size_t i = 0; i < expression.size(); ++i) {
        const char c = expression[i];
        if (c == '"') {
            pending.push_back(c);
            if (inQuotes) {
                // Text gathered before the opening quote stays part of the string.
                const std::size_t first = pending.find_first_not_of('"');
                // Quotes are trimmed from both ends. For `"gold"` the first other character is at
                // 1 and the last at 4, so 4 characters are kept; `""` holds nothing but quotes and
                // gives an empty string.
                const std::string value =
                    first == std::string::npos
                        ? std::string()
                        : pending.substr(first, pending.find_last_not_of('"') - first + 1);
                tokens.push_back({TokenType::String, value});
                pending.clear();
                inQuotes = false;
            } else {
                inQuotes = true;
            }
        } else if (inQuotes) {
            // Blanks, parentheses and operator characters are plain text inside quotes, and no
            // escape for a quote exists.
            pending.push_back(c);
        } else if (IsBlank(c)) {
            flush();
        } else if (c == '(' || c == ')') {
            flush();
            tokens.push_back({c == '(' ? TokenType::LeftParen : TokenType::RightParen, {}});
        } else if (IsOperatorChar(c)) {
            flush();
            std::string op(1, c);
            // Two adjacent operator characters are always taken as one operator, so `a==!b` reads
            // as `==` then `!`. A pair that is not in the precedence table, such as `=>`, is
            // rejected by ToReversePolish.
            if (i + 1 < expression.size() && IsOperatorChar(expression[i + 1]))
                op.push_back(expression[++i]);
            tokens.push_back({TokenType::Operator, std::move(op)});
        } else {
            pending.push_back(c);
        }
    }
    // Ends the last token. After an unclosed quote the text keeps its quote character and so
    // becomes a name.
    flush();
    return tokens;
}

// Shunting-yard: operands go straight to the output, while operators wait on the stack until one
// that binds no tighter, a closing parenthesis or the end releases them. `level >= 20 && total >
// 5` becomes `level 20 >= total 5 > &&`.
std::vector<ExpressionParser::Token> ExpressionParser::ToReversePolish(
    const std::vector<Token>& tokens) const {
    auto precedence = [](const std::string& op) {
        auto found = OperatorPrecedence().find(op);
        if (found == OperatorPrecedence().end()) throw EvaluationError("unknown operator " + op);
        return found->second;
    };
    std::vector<Token> output;
    std::vector<Token> stack;
    for (const Token& token : tokens) {
        switch (token.Type) {
            case TokenType::Number:
            case TokenType::String:
            case TokenType::Boolean:
            case TokenType::Identifier:
                output.push_back(token);
                break;
            case TokenType::Operator: {
                const int own = precedence(token.Value);
                // Equal precedence also pops, which makes binary operators group from the left: `a
                // == b == c` is `(a == b) == c`. A left parenthesis stops the loop because its
                // type is not Operator.
                while (!stack.empty() && stack.back().Type == TokenType::Operator &&
                       precedence(stack.back().Value) >= own) {
                    output.push_back(std::move(stack.back()));
                    stack.pop_back();
                }
                stack.push_back(token);
                break;
            }
            case TokenType::LeftParen:
                stack.push_back(token);
                break;
            case TokenType::RightParen:
                while (!stack.empty() && stack.back().Type != TokenType::LeftParen) {
                    output.push_back(std::move(stack.back()));
                    stack.pop_back();
                }
                if (stack.empty()) throw EvaluationError("unmatched closing parenthesis");
                // Drops the matching left parenthesis, so a balanced pair never reaches the
                // output.
                stack.pop_back();
                break;
        }
    }
    // An unmatched opening parenthesis comes along and is skipped when evaluating.
    while (!stack.empty()) {
        output.push_back(std::move(stack.back()));
        stack.pop_back();
    }
    return output;
}

// Operands are pushed and operators replace theirs with a result. With level 25 and total 3,
// `level 20 >= total 5 > &&` goes from [25, 20] to [true], [true, 3, 5], [true, false] and finally
// [false].
bool ExpressionParser::Evaluate(const std::vector<Token>& reversePolish,
                                const Context& context) const {
    std::vector<BoxedValue> values;
    for (const Token& token : reversePolish) {
        switch (token.Type) {
            case TokenType::Number:
                // The dereference relies on Tokenize marking as Number only texts that ParseNumber
                // accepts.
                values.emplace_back(*ParseNumber(token.Value));
                break;
            case TokenType::Boolean:
                values.emplace_back(token.Value == "true");
                break;
            case TokenType::String:
                values.emplace_back(token.Value);
                break;
            case TokenType::Identifier: {
                auto found = context.find(token.Value);
                // A missing name makes the whole expression false, not just its own term: `missing
                // || true` is false, and so is `!missing`.
                if (found == context.end()) return false;
                values.push_back(found->second);
                break;
            }
            case TokenType::Operator: {
                if (token.Value == "!") {
                    if (values.empty()) return false;
                    // A conversion failure here is not caught locally, so it ends the whole
                    // evaluation, unlike one inside a binary operator.
                    const bool negated = !ToBoolean(values.back());
                    values.back() = negated;
                    break;
                }
                if (values.size() < 2) return false;
                // The right operand was pushed last, so it comes off first; the left one's slot
                // then takes the result.
                BoxedValue right = std::move(values.back());
                values.pop_back();
                BoxedValue left = std::move(values.back());
                values.back() = ApplyOperator(token.Value, left, right);
                break;
            }
            case TokenType::LeftParen:
            case TokenType::RightParen:
                break;
        }
    }
    // Exactly one value must remain: an empty expression leaves none and `5 6` leaves two, and
    // both give false.
    return values.size() == 1 && ToBoolean(values.front());
}

bool ExpressionParser::ApplyOperator(std::string_view op, const BoxedValue& left,
                                     const BoxedValue& right) {
    try {
        if (op == "<") return Compare(left, right) < 0;
        if (op == ">") return Compare(left, right) > 0;
        if (op == "<=") return Compare(left, right) <= 0;
        if (op == ">=") return Compare(left, right) >= 0;
        if (op == "==") return EqualsWithTypeConversion(left, right);
        if (op == "!=") return !EqualsWithTypeConversion(left, right);
        // Both operands are already evaluated, so short-circuiting only skips a conversion. `true
        // || "abc"` is true, whereas `"abc" || true` throws on the left and gives false.
        if (op == "&&") return ToBoolean(left) && ToBoolean(right);
        if (op == "||") return ToBoolean(left) || ToBoolean(right);
    } catch (const std::exception&) {
    }
    return false;
}

bool ExpressionParser::EqualsWithTypeConversion(const BoxedValue& left, const BoxedValue& right) {
    // Exact equality: numbers of any width that hold the same value are equal.
    if (IsNumeric(left) && IsNumeric(right)) return ToDouble(left) == ToDouble(right);
    // Variant equality needs the same alternative on both sides, so the text `"5"` does not equal
    // the number 5, and null equals only null.
    return left == right;
}

// Gives a negative, zero or positive order. Values of different kinds are compared as text, so the
// string `"10"` sorts before the number 9 because '1' precedes '9'.
int ExpressionParser::Compare(const BoxedValue& left, const BoxedValue& right) {
    const bool leftNull = std::holds_alternative<std::monostate>(left);
    const bool rightNull = std::holds_alternative<std::monostate>(right);
    // Null sorts before everything else: a null left side gives 0 - 1 = -1, a null right side
    // gives 1, and two nulls give 0.
    if (leftNull || rightNull) return rightNull - leftNull;
    if (IsNumeric(left) && IsNumeric(right)) return CompareDoubles(ToDouble(left), ToDouble(right));
    // Numbers and nulls are gone by now, so equal indices mean two bools or two strings.
    if (left.index() == right.index()) {
        if (auto* b = std::get_if<bool>(&left)) return int(*b) - int(std::get<bool>(right));
        // Strings compare by bytes, with case significant: `Zebra` comes before `apple`.
        return Sign(std::get<std::string>(left).compare(std::get<std::string>(right)));
    }
    // Different kinds: ordinal order of their texts.
    return Sign(ToText(left).compare(ToText(right)));
}
