/*
 * Fills placeholders in text from a table of named values, working out arithmetic where a
 * placeholder is not simply a name. Values are stored as text and become numbers when a
 * calculation or caller asks for them. Arithmetic is a recursive descent parser: sum calls
 * product, product calls factor, and factor returns to sum for brackets, which gives the usual
 * precedence.
 */
#include "art/Template.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace art {
namespace {

double toNumber(std::string_view text) {
    double number = 0;
    const char* last = text.data() + text.size();
    auto [end, error] = std::from_chars(text.data(), last, number);
    // The whole text must be used up, so "12px", an empty text or a leading space is refused.
    if (error != std::errc() || end != last) throw std::runtime_error("\"" + std::string(text) + "\" is not a number");
    return number;
}

/// The four operations and brackets, over numbers and named values.
class Arithmetic {
public:
    Arithmetic(std::string_view text, const Values& values) : whole(text), rest(text), values(values) {}

    double result() {
        double number = sum();
        // Leftover text means a malformed expression, while trailing spaces were already dropped
        // by the last failed take. A division by zero ends up infinite and is caught here.
        if (!rest.empty() || !std::isfinite(number)) fail();
        return number;
    }

private:
    [[noreturn]] void fail() const { throw std::runtime_error("cannot work out {" + std::string(whole) + "}"); }

    // Drops leading spaces even when the sign does not match, so factor finds its word at the very
    // start of rest.
    bool take(char sign) {
        while (rest.starts_with(' ')) rest.remove_prefix(1);
        if (!rest.starts_with(sign)) return false;
        rest.remove_prefix(1);
        return true;
    }

    double sum() {
        // Looping rather than recursing groups from the left, so 10 - 4 - 3 is 3 and not 9.
        for (double number = product();;) {
            if (take('+'))
                number += product();
            else if (take('-'))
                number -= product();
            else
                return number;
        }
    }

    double product() {
        for (double number = factor();;) {
            if (take('*'))
                number *= factor();
            else if (take('/'))
                number /= factor();
            else
                return number;
        }
    }

    double factor() {
        if (take('-')) return -factor();
        if (take('(')) {
            double number = sum();
            if (!take(')')) fail();
            return number;
        }
        // A word beginning with a letter is looked up as a name, and any other must be a number,
        // so "2w" fails.
        auto end = std::ranges::find_if_not(rest, [](unsigned char c) { return std::isalnum(c) || c == '.'; });
        std::string_view word(rest.begin(), end);
        if (word.empty()) fail();
        rest.remove_prefix(word.size());
        return std::isalpha(static_cast<unsigned char>(word[0])) ? numberOf(values, word) : toNumber(word);
    }

    std::string_view whole, rest;
    const Values& values;
};

}  // namespace

std::string expand(std::string_view text, const Values& values) {
    std::string result;
    for (size_t open; (open = text.find('{')) != text.npos;) {
        size_t close = text.find('}', open);
        if (close == text.npos) throw std::runtime_error("a { is never closed");
        std::string_view inside = text.substr(open + 1, close - open - 1);
        // The exact name is tried first, which lets a value that is no number, such as a colour or
        // a path, be inserted. A name with a hyphen also works alone, but reads as a subtraction
        // within arithmetic.
        auto named = values.find(inside);
        result += text.substr(0, open);
        result += named != values.end() ? named->second : toText(Arithmetic(inside, values).result());
        // Moving past the brace means inserted values are not expanded again. With w = 40 and h =
        // 30, "{w} {h / 2}" gives "40 15".
        text.remove_prefix(close + 1);
    }
    return result += text;
}

// The reference points into the table, so it must not outlive its entry.
const std::string& textOf(const Values& values, std::string_view name) {
    auto found = values.find(name);
    if (found == values.end()) throw std::runtime_error("\"" + std::string(name) + "\" has no value");
    return found->second;
}

double numberOf(const Values& values, std::string_view name) {
    return toNumber(textOf(values, name));
}

std::string toText(double number) {
    char digits[32];
    // Seven significant digits hide rounding noise, so 0.1 + 0.2 gives "0.3", and to_chars ignores
    // the locale.
    return {digits, std::to_chars(digits, std::end(digits), number, std::chars_format::general, 7).ptr};
}

}  // namespace art
