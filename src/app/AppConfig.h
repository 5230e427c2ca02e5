// What the host decides for the game before launch. Nothing changes it afterwards, so any thread may read it.
#pragma once

#include <string>

struct AppConfig {
    /// The AES key and IV that the game server shares. False, with nothing changed, unless both are 16 bytes.
    [[nodiscard]] bool setCipher(const std::string& key, const std::string& iv);
    const std::string& key() const { return key_; }
    const std::string& iv() const { return iv_; }

    std::string appInfoUrl;
    std::string graphBaseUrl;
    std::string socialAppId;
    std::string defaultPhotoUrl;  ///< Never fetched: the game shows its own placeholder for it.
    float firstRunSync = -0.2f;   ///< Seconds; a phone's audio delay.

private:
    std::string key_, iv_;
};

AppConfig& appConfig();
