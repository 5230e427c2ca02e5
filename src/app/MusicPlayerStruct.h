// The current set, the music and play clock, and the state of the beatmap list.
#pragma once

#include <json/value.h>

#include <map>
#include <string>
#include <vector>

#include "app/MusicInfo.h"

struct MusicPlayerStruct {
    float duration = 0;           ///< Seconds; cut to the play-time option during a play.
    float musicTime = 0;          ///< The play position in seconds.
    float scheduleCheckTime = 0;  ///< Milliseconds of the schedule that the note spawner has examined.
    int scheduleCheckIndex = 0;   ///< The next millisecond that it examines.
    std::string beatmapFile;      ///< The .osu entry of the selected difficulty.
    MusicInfo musicInfo;
    MusicState musicState = MusicState::Started;
    std::string musicFilePath;
    std::string requestRemoveMP3;  ///< The set marked for deletion.
    std::vector<MusicInfo> musicList;
    std::map<std::string, int> albumImageStatus;  ///< By thumbnail path: 1 once it was shown.
    std::map<std::string, bool> favoriteList;     ///< By set id.
    bool favoriteMode = false;
    int sortType = 0;
    std::string searchKeyword;
    Json::Value backgroundMusicList;
    int tmpMusicIndex = 0;  ///< 1 and 2 in turn, to name the extracted song.
    /// A started song that is still being read, or that has opened and is not yet heard: a play's count-down waits.
    bool songOnItsWay = false;
};
