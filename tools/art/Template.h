#pragma once

#include <map>
#include <string>
#include <string_view>

namespace art {

using Values = std::map<std::string, std::string, std::less<>>;

/// Replaces each `{name}` by its value and each `{w / 2 - 4}` by its result. Throws on an unknown name or bad
/// arithmetic.
std::string expand(std::string_view text, const Values& values);

/// The value of that name. Throws when there is none.
const std::string& textOf(const Values& values, std::string_view name);
double numberOf(const Values& values, std::string_view name);

std::string toText(double number);

}  // namespace art
