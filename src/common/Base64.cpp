/*
 * Turns bytes into Base64 text and back. The reverse table is computed from the alphabet at
 * compile time, so the two directions cannot disagree. Encoding cuts groups of three bytes into
 * four characters; decoding gathers six bits per character and gives out three bytes for every
 * four characters.
 */
#include "common/Base64.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Indexed by byte value. -1 marks a character outside the alphabet; '=' is one, which is how
// decode() ends at the padding.
constexpr std::array<int, 256> kValues = [] {
    std::array<int, 256> values{};
    values.fill(-1);
    for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = i;
    return values;
}();

}  // namespace

std::string base64::encode(std::string_view bytes) {
    return encode2(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string base64::encode2(const unsigned char* bytes, std::size_t length) {
    std::string text;
    text.reserve((length + 2) / 3 * 4);
    std::size_t at = 0;
    for (; at + 3 <= length; at += 3) {
        const unsigned group = bytes[at] << 16 | bytes[at + 1] << 8 | bytes[at + 2];
        for (const int shift : {18, 12, 6, 0}) text += kAlphabet[(group >> shift) & 63];
    }
    // One byte left over fills two characters and two bytes fill three: "M" becomes "TQ==".
    if (const std::size_t rest = length - at; rest > 0) {
        const unsigned group = bytes[at] << 16 | (rest == 2 ? bytes[at + 1] << 8 : 0);
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

std::string base64::decode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3 + 2);
    unsigned group = 0;
    int count = 0;
    for (const char c : text) {
        const int value = kValues[static_cast<unsigned char>(c)];
        if (value < 0) break;
        group = group << 6 | static_cast<unsigned>(value);
        if (++count == 4) {
            bytes += static_cast<char>(group >> 16);
            bytes += static_cast<char>(group >> 8);
            bytes += static_cast<char>(group);
            group = 0;
            count = 0;
        }
    }
    // Two characters carry 12 bits, of which the low 4 are filler. A single character left over
    // holds no whole byte and adds nothing.
    if (count == 2) {
        bytes += static_cast<char>(group >> 4);
    } else if (count == 3) {
        bytes += static_cast<char>(group >> 10);
        bytes += static_cast<char>(group >> 2);
    }
    return bytes;
}
