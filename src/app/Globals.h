// The state that every screen shares. It belongs to the main thread: a worker gets copies.
#pragma once

#include <json/value.h>

#include <map>
#include <memory>
#include <string>

#include "app/GameInfo.h"
#include "app/MusicPlayerStruct.h"
#include "app/MusicTile.h"
#include "app/SettingInfo.h"
#include "app/UserInfo.h"

extern engine::Size __winOriginSize;  ///< The device's window.
extern engine::Size __winSize;        ///< The design size, 640 high.
extern std::string __docPath;         ///< The writable folder, ending in "/".
extern SettingInfo __settingInfo;
extern std::string __lang;
extern Json::Value __langPackJson;
extern std::map<std::string, MusicInfo> __downloadMusicList;              ///< Queued and running, by URL.
extern std::map<std::string, engine::Weak<MusicTile>> __arrMusicListBtn;  ///< The tiles on show, by set id.
extern std::map<std::string, MusicInfo> __scheduleMusicImageCreate;       ///< Sets that wait for a thumbnail.
extern std::map<int, std::map<int, std::string>> __arrIcon;               ///< By beatmap mode, then grade.
extern MusicPlayerStruct __musicPlayer;
extern GameInfo __gameInfo;
extern Json::Value __jsonDataList;
extern std::unique_ptr<UserInfo> __userInfo;  ///< Null before the first data hub.
extern int __expRate;

/// The tile on show under that key, or null.
MusicTile* findMusicTile(const std::string& key);

/// Gives every global its first value again. The host calls it before the engine shuts down, so that no node or
/// download outlives the engine.
void resetGlobals();
