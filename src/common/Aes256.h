// The cipher of the game server's traffic: AES-128-CBC with PKCS#7 padding, then base64. The key and IV are those of
// appConfig(); without them nothing is encrypted and nothing decrypts.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class AES256 {
public:
    /// The base64 text of the cipher text; "" without a key.
    static std::string url_CBC_Encode(std::string_view text);
    /// The plain bytes without their padding. Bad input gives what its whole, well-padded blocks hold.
    static std::string url_CBC_Decode(std::string_view text);
    static std::size_t lengthChar(const char* bytes);
};

/// AES by way of the host's own cipher class, which the host may register. Nothing in the game uses it.
class QNCrypt {
public:
    using HostCipher = std::function<std::string(const std::string& text)>;
    /// What the host's "AESEncrypt" and "AESDecrypt" would do. Unset, a call gives "".
    static void setHostCipher(HostCipher encrypt, HostCipher decrypt);

    /// base64 of the host's encryption.
    static std::string AES256Encode(const std::string& text);
    static std::string AES256Decode(const std::string& text);
};
