/*
 * Encrypts text for the game server, decrypts its answers and derives ids with the same cipher.
 * CommonFunc builds on AES256, which asks appConfig() for the key on each call. Outgoing text
 * passes through cipher, base64 and percent-encoding; decrypt() undoes only the first two. QNCrypt
 * stands apart and calls what the host has set.
 */
#include "common/Aes256.h"

#include <fmt/format.h>

#include <cstring>

#include "app/AppConfig.h"
#include "common/Base64.h"
#include "common/CommonFunc.h"
#include "common/aes/Aes.h"
#include "engine/core/Log.h"

namespace {

enum Direction { kEncrypt = 0, kDecrypt = 1 };

std::optional<AesParameters> serverKey() {
    std::optional<AesParameters> key = KeyData(appConfig().key(), appConfig().iv());
    if (!key) engine::log("## AES256 : no key is set");
    return key;
}

struct HostCiphers {
    QNCrypt::HostCipher encrypt, decrypt;
};

HostCiphers& hostCiphers() {
    // Built on first use, so the host may register its functions even during static
    // initialisation.
    static HostCiphers ciphers;
    return ciphers;
}

}  // namespace

std::string AES256::url_CBC_Encode(std::string_view text) {
    const std::optional<AesParameters> key = serverKey();
    if (!key) return "";
    return base64::encode(CBCMain(kEncrypt, text, *key));
}

std::string AES256::url_CBC_Decode(std::string_view text) {
    const std::optional<AesParameters> key = serverKey();
    if (!key) return "";
    return CBCMain(kDecrypt, base64::decode2(text), *key);
}

std::size_t AES256::lengthChar(const char* bytes) {
    return bytes ? std::strlen(bytes) : 0;
}

void QNCrypt::setHostCipher(HostCipher encrypt, HostCipher decrypt) {
    hostCiphers() = {std::move(encrypt), std::move(decrypt)};
}

std::string QNCrypt::AES256Encode(const std::string& text) {
    const HostCipher& encrypt = hostCiphers().encrypt;
    return encrypt ? base64::encode(encrypt(text)) : "";
}

std::string QNCrypt::AES256Decode(const std::string& text) {
    const HostCipher& decrypt = hostCiphers().decrypt;
    return decrypt ? decrypt(text) : "";
}

std::string CommonFunc::encrypt(const std::string& text) {
    return urlEncode(AES256::url_CBC_Encode(text));
}

std::string CommonFunc::decrypt(const std::string& text) {
    // Plain answers pass unchanged. Neither "{" nor a space occurs in base64, so no cipher text is
    // mistaken for one.
    if (text.empty() || text.starts_with('{') || text.starts_with("stdClass Object")) return text;
    return AES256::url_CBC_Decode(text);
}

std::string CommonFunc::urlEncode(std::string_view text) {
    std::string encoded;
    encoded.reserve(text.size() * 3);
    for (const char c : text) {
        // Unsigned, so that a byte above 0x7f formats as two digits, such as %e9, and not as a
        // negative number.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            encoded += c;
        } else {
            encoded += fmt::format("%{:02x}", byte);
        }
    }
    return encoded;
}

std::string CommonFunc::createMusicID(const std::string& text) {
    std::string id;
    for (const char c : encrypt(text)) {
        // The "%" signs go but their digits stay: "a+b" arrives as "a%2bb" and leaves as "a2bb".
        if (c != '%' && c != '=') id += c;
    }
    constexpr std::size_t kLength = 40;
    // Keeps the tail, because CBC chaining makes the last blocks depend on all the text before
    // them. Without a key the id is empty.
    return id.size() > kLength ? id.substr(id.size() - kLength) : id;
}
