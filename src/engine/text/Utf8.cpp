/*
 * Converts between UTF-8 bytes and code points, and cuts UTF-8 at a byte limit. decode() checks
 * each sequence and replaces what is malformed, so its result holds no surrogates or values beyond
 * U+10FFFF. prefix() looks only at the high bits of the few bytes around the cut and does not
 * validate the text.
 */
#include "engine/text/Utf8.h"

namespace engine::utf8 {
namespace {

bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

/// The bytes of the sequence that this byte leads, by its high bits alone.
std::size_t sequenceLength(char byte) {
    const auto lead = static_cast<unsigned char>(byte);
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

}  // namespace

std::vector<char32_t> decode(std::string_view text) {
    std::vector<char32_t> characters;
    // A character takes at least one byte, so this is enough for any text.
    characters.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // A length of 0 marks a byte that can lead nothing: a continuation byte, C0 and C1, which
        // could only start overlong forms, and F5 and up, which would pass the last plane.
        const int length = lead < 0x80                   ? 1
                           : lead >= 0xC2 && lead < 0xE0 ? 2
                           : lead >= 0xE0 && lead < 0xF0 ? 3
                           : lead >= 0xF0 && lead < 0xF5 ? 4
                                                         : 0;
        char32_t character = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        int taken = 1;
        bool valid = length > 0;
        for (; valid && taken < length; ++taken) {
            if (at + static_cast<std::size_t>(taken) >= text.size()) {
                valid = false;
                break;
            }
            const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(taken)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
            character = character << 6 | (next & 0x3F);
        }
        // Overlong forms, surrogates and what lies beyond the last plane are no characters.
        constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid &&
            (character < kSmallest[length] || (character >= 0xD800 && character < 0xE000) || character > 0x10FFFF)) {
            valid = false;
        }
        characters.push_back(valid ? character : kReplacement);
        // A broken sequence is left at the byte that broke it, since that byte may lead a
        // character: E2 82 41 reads as one mark and then "A".
        at += static_cast<std::size_t>(valid ? length : std::max(taken, 1));
    }
    return characters;
}

std::string_view prefix(std::string_view text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    // A character takes at most four bytes, so its lead stands at most three before the cut.
    std::size_t lead = bytes;
    while (lead > 0 && bytes - lead < 3 && isContinuation(text[lead])) --lead;
    // The cut moves back only if the sequence reaches past it. For 61 E2 82 AC and a limit of 3,
    // the lead is at 1 and 1 + 3 > 3, so only the first byte stays.
    return text.substr(0, lead + sequenceLength(text[lead]) > bytes ? lead : bytes);
}

std::string encode(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // The lead takes the top four bits and the others six each: U+20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string encode(const std::vector<char32_t>& characters) {
    std::string out;
    for (const char32_t c : characters) out += encode(c);
    return out;
}

}  // namespace engine::utf8
