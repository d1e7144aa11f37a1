#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

// Evaluates a boolean condition written as text, for example
//   level >= 20 && totalInterstitialCount > 5
// against a context of named values. Numbers, "quoted strings", true, false,
// names, the operators || && == != < > <= >= ! and parentheses are understood.
// Evaluation never fails: a malformed expression, a name the context lacks or
// a value that cannot be read as a boolean gives false. Keeps no state.
class ExpressionParser {
public:
    enum class TokenType {
        Number = 0,
        String = 1,
        Boolean = 2,
        Identifier = 3,
        Operator = 4,
        LeftParen = 5,
        RightParen = 6
    };

    struct Token {
        TokenType Type;
        std::string Value;
    };

    // A context value; monostate is a present name whose value is null.
    using BoxedValue =
        std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string>;
    using Context = std::unordered_map<std::string, BoxedValue>;

    // "||" 1, "&&" 2, "==" "!=" 3, "<" ">" "<=" ">=" 4, "!" 5.
    static const std::map<std::string, int, std::less<>>& OperatorPrecedence();

    bool EvaluateExpression(const Context& context, std::string_view expression) const;

private:
    std::vector<Token> Tokenize(std::string_view expression) const;
    std::vector<Token> ToReversePolish(const std::vector<Token>& tokens) const;
    bool Evaluate(const std::vector<Token>& reversePolish, const Context& context) const;

    static bool ApplyOperator(std::string_view op, const BoxedValue& left, const BoxedValue& right);
    static bool EqualsWithTypeConversion(const BoxedValue& left, const BoxedValue& right);
    static int Compare(const BoxedValue& left, const BoxedValue& right);
};
