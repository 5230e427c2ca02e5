/*
 * Loads the language pack, the theme and the sprite sheets into the globals for a test's lifetime,
 * and resets the globals afterwards.
 */
#include "support/widgets/GameText.h"

#include <gtest/gtest.h>

#include "app/Globals.h"
#include "common/CommonFunc.h"
#include "engine/files/Files.h"
#include "engine/render/Texture.h"

namespace support {

GameText::GameText(const std::string& language) {
    __lang = language;
    __docPath = engine::files::writablePath();
    __langPackJson = CommonFunc::jsonMerge(CommonFunc::fileToJson("lang/common.json"),
                                           CommonFunc::fileToJson("lang/" + language + ".json"));
    // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
    // used in a constructor.
    EXPECT_TRUE(__langPackJson.isObject()) << "The language packs did not load";
    __settingInfo.theme = "pink";
    for (const char* sheet : {"images/img-0001.plist", "images/img-0002.plist", "images/img-0003.plist"}) {
        EXPECT_TRUE(engine::spriteFrames::addSheet(sheet)) << sheet;
    }
}

GameText::~GameText() {
    resetGlobals();
}

}  // namespace support
