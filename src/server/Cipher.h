// The encodings of the wire, done with OpenSSL: every request checks the game's own AES against it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/Config.h"

namespace server {

inline constexpr std::size_t kBlockBytes = 16;

/// AES-128-CBC with PKCS#7 padding, as base64.
std::string encrypt(const Secret& secret, std::string_view plain);
std::optional<std::string> decrypt(const Secret& secret, std::string_view base64);

std::string base64Encode(std::string_view bytes);
std::optional<std::string> base64Decode(std::string_view text);
/// A "%" without two hex digits stays as it is.
std::string percentDecode(std::string_view text);

/// SHA-256, as base64.
std::string digest(std::string_view bytes);
/// Letters, digits, "-" and "_" that nobody can guess.
std::string randomText(std::size_t length);

}  // namespace server
