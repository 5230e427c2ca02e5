// A fingerprint of a text, for names that must differ whenever their texts do.
#pragma once

#include <string>
#include <string_view>

/// The SHA-1 digest as 40 lower-case hex digits.
std::string sha1Hex(std::string_view bytes);
