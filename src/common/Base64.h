// Base64 as in RFC 4648, padded and without line breaks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class base64 {
public:
    static std::string encode(std::string_view bytes);
    /// Stops at the first character outside the alphabet.
    static std::string decode(std::string_view text);

    static std::string encode2(const unsigned char* bytes, std::size_t length);
    static std::string decode2(std::string_view text) { return decode(text); }
};
