/*
 * Computes the digest in one call over a padded copy of the whole input. The copy is cut into
 * 64-byte blocks, each block is folded into five 32-bit words, and those words are printed as hex.
 */
#include "library/Sha1.h"

#include <array>
#include <bit>
#include <cstdint>

std::string sha1Hex(std::string_view bytes) {
    std::array<std::uint32_t, 5> h = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};

    std::string message(bytes);
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    // One 0x80 byte, zeros up to 56 modulo 64, then the bit length in eight bytes, highest first.
    // An input of 3 bytes gets 52 zeros and fills 64 bytes; one of 56 bytes grows to 128.
    message += static_cast<char>(0x80);
    while (message.size() % 64 != 56) message += '\0';
    for (int shift = 56; shift >= 0; shift -= 8) message += static_cast<char>((bits >> shift) & 0xFF);

    for (std::size_t block = 0; block < message.size(); block += 64) {
        std::array<std::uint32_t, 80> w{};
        for (int i = 0; i < 16; ++i) {
            for (int k = 0; k < 4; ++k) {
                // Through a plain char, a byte of 0x80 or more could be sign-extended over the
                // bytes already shifted in.
                w[i] = (w[i] << 8) | static_cast<unsigned char>(message[block + 4 * i + k]);
            }
        }
        for (int i = 16; i < 80; ++i) w[i] = std::rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);

        auto [a, b, c, d, e] = h;
        for (int i = 0; i < 80; ++i) {
            std::uint32_t f, k;
            if (i < 20) {
                f = (b & c) | (~b & d), k = 0x5A827999;
            } else if (i < 40) {
                f = b ^ c ^ d, k = 0x6ED9EBA1;
            } else if (i < 60) {
                f = (b & c) | (b & d) | (c & d), k = 0x8F1BBCDC;
            } else {
                f = b ^ c ^ d, k = 0xCA62C1D6;
            }
            const std::uint32_t next = std::rotl(a, 5) + f + e + k + w[i];
            e = d, d = c, c = std::rotl(b, 30), b = a, a = next;
        }
        h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e;
    }

    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint32_t word : h) {
        // Highest digit first, leading zeros included, so the length stays at 40.
        for (int shift = 28; shift >= 0; shift -= 4) hex += kHex[(word >> shift) & 0xF];
    }
    return hex;
}
