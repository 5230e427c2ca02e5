/*
 * Holds the process's single config, built on first use, and takes key and IV together or not at
 * all.
 */
#include "app/AppConfig.h"

namespace {
constexpr std::size_t kCipherBytes = 16;
}

bool AppConfig::setCipher(const std::string& key, const std::string& iv) {
    if (key.size() != kCipherBytes || iv.size() != kCipherBytes) return false;
    key_ = key;
    iv_ = iv;
    return true;
}

AppConfig& appConfig() {
    static AppConfig config;
    return config;
}
