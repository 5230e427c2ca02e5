// Reading UTF-8 without trusting it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

/// The characters of the text; each broken or overlong sequence reads as one replacement mark.
std::vector<char32_t> decode(std::string_view text);
std::string encode(char32_t character);
/// The longest start of the text of at most so many bytes that splits no character's sequence of bytes.
std::string_view prefix(std::string_view text, std::size_t bytes);
std::string encode(const std::vector<char32_t>& characters);

}  // namespace engine::utf8
