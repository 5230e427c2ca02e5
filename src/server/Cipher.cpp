/*
 * Encrypts and decrypts text with AES-128 in CBC mode and supplies the encodings around it.
 * Encrypted bytes travel as base64, so decrypt first decodes and then runs the same cipher routine
 * that encrypt uses, in the other direction. Malformed input comes back as nullopt, while a
 * failure to encrypt or to get random bytes throws.
 */
#include "server/Cipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <stdexcept>

namespace server {
namespace {

// The values are OpenSSL's own flag for the direction and are passed to it as they are.
enum Direction { Decrypt = 0, Encrypt = 1 };

const unsigned char* in(std::string_view bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.data());
}

unsigned char* out(std::string& bytes) {
    return reinterpret_cast<unsigned char*>(bytes.data());
}

// OpenSSL reads 16 bytes each from key and iv without being told their length, so neither may be
// shorter.
std::optional<std::string> aes(const Secret& secret, std::string_view input, Direction direction) {
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> cipher(EVP_CIPHER_CTX_new(),
                                                                                 EVP_CIPHER_CTX_free);
    // Padding always adds between 1 and 16 bytes, so 16 bytes of input encrypt to 32; hence the
    // extra block.
    std::string output(input.size() + kBlockBytes, '\0');
    int body = 0;
    int tail = 0;
    // The final step writes behind the body and, when decrypting, checks the padding. Damaged
    // input or a wrong key usually fails there.
    const bool done =
        cipher && EVP_CipherInit(cipher.get(), EVP_aes_128_cbc(), in(secret.key), in(secret.iv), direction) == 1 &&
        EVP_CipherUpdate(cipher.get(), out(output), &body, in(input), static_cast<int>(input.size())) == 1 &&
        EVP_CipherFinal(cipher.get(), out(output) + body, &tail) == 1;
    if (!done) return std::nullopt;
    output.resize(body + tail);
    return output;
}

}  // namespace

Secret Secret::random() {
    return {randomText(kBlockBytes), randomText(kBlockBytes)};
}

std::string encrypt(const Secret& secret, std::string_view plain) {
    return base64Encode(aes(secret, plain, Encrypt).value());
}

// Empty text is nullopt too: it decodes to no bytes, and even an empty plain text encrypts to one
// full block.
std::optional<std::string> decrypt(const Secret& secret, std::string_view base64) {
    const std::optional<std::string> bytes = base64Decode(base64);
    return bytes ? aes(secret, *bytes, Decrypt) : std::nullopt;
}

std::string base64Encode(std::string_view bytes) {
    // The extra byte takes the zero that EVP_EncodeBlock writes at the end; 4 bytes need 8
    // characters and so 9 bytes of room.
    std::string text((bytes.size() + 2) / 3 * 4 + 1, '\0');
    text.resize(EVP_EncodeBlock(out(text), in(bytes), static_cast<int>(bytes.size())));
    return text;
}

std::optional<std::string> base64Decode(std::string_view text) {
    // Must come first, since a decoded size of 0 counts as an error below.
    if (text.empty()) return "";
    const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
    std::string bytes(text.size(), '\0');
    // OpenSSL gives three bytes for every four characters, padding included.
    const int size = EVP_DecodeBlock(out(bytes), in(text), static_cast<int>(text.size()));
    if (size <= 0 || text.size() % 4 != 0) return std::nullopt;
    // "QQ==" decodes to 3 bytes, and taking off 2 for the padding leaves "A".
    bytes.resize(size - padding);
    return bytes;
}

std::string percentDecode(std::string_view text) {
    std::string bytes;
    while (!text.empty()) {
        unsigned char byte = 0;
        // Both digits must be read for an escape to count: "%41" gives "A", while "%4G" keeps its
        // '%' and goes on. A '+' stays a '+'.
        const bool escaped = text.size() >= 3 && text[0] == '%' &&
                             std::from_chars(text.data() + 1, text.data() + 3, byte, 16).ptr == text.data() + 3;
        bytes += escaped ? static_cast<char>(byte) : text[0];
        text.remove_prefix(escaped ? 3 : 1);
    }
    return bytes;
}

std::string digest(std::string_view bytes) {
    std::string hash(SHA256_DIGEST_LENGTH, '\0');
    SHA256(in(bytes), bytes.size(), out(hash));
    return base64Encode(hash);
}

std::string randomText(std::size_t length) {
    std::string bytes(length, '\0');
    if (RAND_bytes(out(bytes), static_cast<int>(length)) != 1) throw std::runtime_error("no source of random numbers");
    // Base64 is longer than its input, so the cut always finds enough characters and falls before
    // any '='.
    std::string text = base64Encode(bytes).substr(0, length);
    std::ranges::replace(text, '+', '-');
    std::ranges::replace(text, '/', '_');
    return text;
}

}  // namespace server
