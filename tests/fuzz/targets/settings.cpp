// The stored settings, damaged in any way, read at start-up and then stepped by every button that writes them: the
// ready screen's option arrows and its start, the pause menu's setting buttons and sync arrows, and the settings popup.
// Each reads back within what the game writes, before the steps and after them, and what the steps stored is what the
// next start reads.
//
// An input is the settings file itself: a quoted key and a quoted value to a line, then the word end, e.g.
//     "GAME_SYNC" "-2"
//     "PLAY_VIEW_SIZE" "3"
//     end
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "Online.h"
#include "Target.h"
#include "app/Globals.h"
#include "app/Tags.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "game/GamePopup.h"
#include "game/GameReady.h"
#include "game/ReadyRules.h"
#include "hub/SettingLayer.h"
#include "library/DataFunc.h"
#include "support/base/TempDir.h"

namespace {

void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

/// A number of the game's records and the values that the game writes for it.
struct Field {
    const char* key;
    int low, high;
    int (*value)();
};

const Field kFields[] = {
    {"MUSIC_LIST_TYPE", 0, 2, [] { return __settingInfo.musicListType; }},
    {"GAME_NOTE_SPEED", kMinSpeed, kMaxSpeed, [] { return __gameInfo.speed; }},
    {"GAME_SYNC", kMinSync, kMaxSync, [] { return storedSyncTime(__gameInfo.syncTime); }},
    {"GAME_NOTE_LINE", kMinLine, kMaxLine, [] { return __gameInfo.line; }},
    {"GAME_NOTE_HIDDEN_MODE", HIDDEN_NONE, HIDDEN_ALL, [] { return __gameInfo.hiddenMode; }},
    {"GAME_NOTE_PLAY_TIME", PLAY_TIME_WHOLE, PLAY_TIME_180, [] { return __gameInfo.playTime; }},
    {"GAME_NOTE_DIFFICULTY", 1, 500, [] { return storedDifficulty(__gameInfo.style.difficulty); }},
    {"MUSIC_SORT_TYPE", 0, 7, [] { return __musicPlayer.sortType; }},
    {"VIBRATION", 1, 2, [] { return __settingInfo.vibration; }},
    {"PUSH", 1, 2, [] { return __settingInfo.push; }},
    {"BACKGROUND", 1, 2, [] { return __settingInfo.background; }},
    {"ACCURACY", 0, 3, [] { return __settingInfo.accuracy; }},  // 0 only when missing
    {"DOWNLOAD_LTE", 1, 2, [] { return __settingInfo.downloadLte; }},
    {"GRAPHIC_QUALITY", 1, 2, [] { return __settingInfo.graphicQuality; }},
    {"PLAY_VIEW_SIZE", 1, 3, [] { return __settingInfo.playViewSize; }},
};

std::vector<int> checkedFields(const char* when) {
    std::vector<int> values;
    for (const Field& field : kFields) {
        const int value = field.value();
        if (value < field.low || value > field.high) {
            fail(std::string(field.key) + " is " + std::to_string(value) + " " + when);
        }
        values.push_back(value);
    }
    if (!CommonFunc::isLanguageCode(__lang)) fail("the language is \"" + __lang + "\" " + when);
    return values;
}

/// The data hub's start-up, as the hub makes it, with the platform's answer that sets the songs folder.
engine::Ref<DataFunc> startUp(engine::Node* stage) {
    engine::Ref<DataFunc> data = DataFunc::create();
    stage->addChild(data.get());
    const engine::Dictionary device = {{"callname", "getDeviceInfo"}, {"sdcard", "/storage"}};
    data->returnCallFuncDeviceInfo(&device);
    const std::string& folder = __settingInfo.songsFolder;
    if (folder.empty() || folder.back() != '/') fail("the songs folder is \"" + folder + "\"");
    return data;
}

/// Presses each button of the tags in turn, that many rounds, as the screen hears a tap.
template <class Screen>
void press(Screen* screen, std::initializer_list<int> tags, int rounds) {
    for (int round = 0; round < rounds; ++round) {
        for (const int tag : tags) screen->btnClick(Common::setBtnTag(tag));
    }
}

void stepReadyScreen(engine::Node* stage) {
    GameReady* ready = GameReady::create();
    ready->showView();
    stage->addChild(ready);
    for (const OptionRow& option : kOptionRows) {
        press(ready, {option.raiseTag}, 2);
        press(ready, {option.lowerTag}, 3);
    }
    ready->btnClick(Common::setBtnTag(GameReady::TAG_START));
}

void stepPauseMenu(engine::Node* stage) {
    GamePopup* menu = GamePopup::create();
    stage->addChild(menu);
    menu->pauseBegin();
    menu->initBtn();
    press(menu, {TAG_SETTING_VIBRATION, TAG_SETTING_BACKGROUND, TAG_SETTING_ACCURACY, TAG_SETTING_PLAY_VIEW_SIZE}, 2);
    press(menu, {GamePopup::TAG_SYNC_UP}, 3);
    press(menu, {GamePopup::TAG_SYNC_DOWN}, 5);
    menu->removeFromParent();
}

void stepSettingsPopup(engine::Node* stage) {
    SettingLayer* popup = SettingLayer::create();
    stage->addChild(popup);
    popup->initBtn();
    press(popup,
          {TAG_SETTING_VIBRATION, TAG_SETTING_PUSH, TAG_SETTING_BACKGROUND, TAG_SETTING_ACCURACY,
           TAG_SETTING_DOWNLOAD_LTE, TAG_SETTING_GRAPHIC_QUALITY, TAG_SETTING_PLAY_VIEW_SIZE},
          3);
    popup->removeFromParent();
}

}  // namespace

FUZZ_TARGET(settings) {
    static const support::TempDir folder;
    static const bool ready = fuzz::setUpGame(folder);
    if (!ready) return;
    fuzz::freshRecords(folder);
    support::writeFile(folder.path() / "settings.txt", std::string(bytes));
    engine::store::close();

    fuzz::Stage stage;
    engine::Ref<DataFunc> data = startUp(stage.layer());
    checkedFields("at start-up");
    // Every level is open, so that what an arrow reaches is stored; a locked level is the unlock dialog's concern.
    for (const OptionRow& option : kOptionRows) (*__userInfo).*option.allowance = option.max;
    stepReadyScreen(stage.layer());
    stepPauseMenu(stage.layer());
    stepSettingsPopup(stage.layer());
    const std::vector<int> stepped = checkedFields("after the steps");
    stage.run(fuzz::Stage::kFrame);

    // What the buttons stored is what the next start reads.
    data->removeFromParent();
    engine::store::close();
    data = startUp(stage.layer());
    if (checkedFields("at the next start-up") != stepped) fail("the next start reads other settings than were stored");
    data->removeFromParent();
    resetGlobals();
}
