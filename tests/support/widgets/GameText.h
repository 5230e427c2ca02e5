// What a test needs before it shows a screen: the language pack, the theme and the sprite sheets, as the game loads
// them at start, and the writable folder of the driver made before it. The globals get their first values back at
// the end.
//
//     support::Driver driver;
//     support::GameText text("eng");
//     driver.show(MAlertLayer::create());
#pragma once

#include <string>

namespace support {

class GameText {
public:
    explicit GameText(const std::string& language = "eng");
    ~GameText();
    GameText(const GameText&) = delete;
    GameText& operator=(const GameText&) = delete;
};

}  // namespace support
