/*
 * Defines the state that the screens share, finds list tiles in it and resets it. A new global
 * needs a line in resetGlobals() too, or its old value survives the reset.
 */
#include "app/Globals.h"

// Built in this order before launch, and destroyed in reverse at exit.
engine::Size __winOriginSize;
engine::Size __winSize;
std::string __docPath;
SettingInfo __settingInfo;
std::string __lang = "kor";
Json::Value __langPackJson;
std::map<std::string, MusicInfo> __downloadMusicList;
std::map<std::string, engine::Weak<MusicTile>> __arrMusicListBtn;
std::map<std::string, MusicInfo> __scheduleMusicImageCreate;
std::map<int, std::map<int, std::string>> __arrIcon;
MusicPlayerStruct __musicPlayer;
GameInfo __gameInfo;
Json::Value __jsonDataList;
std::unique_ptr<UserInfo> __userInfo;
int __expRate = 0;

MusicTile* findMusicTile(const std::string& key) {
    const auto found = __arrMusicListBtn.find(key);
    // Using find() keeps an unknown key from adding an entry; a tile whose node has gone also
    // gives null.
    return found == __arrMusicListBtn.end() ? nullptr : found->second.get();
}

void resetGlobals() {
    __winOriginSize = {};
    __winSize = {};
    __docPath.clear();
    __settingInfo = SettingInfo();
    __lang = "kor";
    __langPackJson = Json::Value();
    __downloadMusicList.clear();
    __arrMusicListBtn.clear();
    __scheduleMusicImageCreate.clear();
    __arrIcon.clear();
    __musicPlayer = MusicPlayerStruct();
    // Also lets go of the notes that noteList holds by Ref.
    __gameInfo = GameInfo();
    __jsonDataList = Json::Value();
    __userInfo.reset();
    __expRate = 0;
}
