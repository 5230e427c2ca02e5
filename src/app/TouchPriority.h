// Who gets a touch first: the lowest number, and among equals the last to have entered the scene. A popup's buttons
// therefore work at the popup's own priority.
#pragma once

namespace TouchPriority {

inline constexpr int kLoading = -240;
inline constexpr int kLoginButton = -141;
inline constexpr int kAlert = -140, kTitle = -140, kAttendance = -140;
inline constexpr int kSettingChild = -139;  ///< The language and songs-folder popups.
inline constexpr int kSetting = -138, kPopupButton = -138;
inline constexpr int kTutorial = -137;
inline constexpr int kPause = -135, kResult = -135, kReadyArrow = -135;
inline constexpr int kPlay = -134, kRankingLogin = -134;
inline constexpr int kRanking = -133;
inline constexpr int kPopup = -132;  ///< Difficulty list, ready screen, search, sort and store.
inline constexpr int kMenuBar = -131;
inline constexpr int kMusicList = -130;
inline constexpr int kHub = -129;

}  // namespace TouchPriority
