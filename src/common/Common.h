// The small services that screens share. Main thread only, but for the file, clock and text functions, which touch no
// global. The members marked below are defined in widgets/; the rest in common/.
#pragma once

#include <json/value.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/MusicInfo.h"
#include "app/Ranges.h"
#include "app/Tags.h"
#include "engine/core/Value.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"

class LoadingLayer;
class QNMenu;

inline constexpr char kDefaultFont[] = "fonts/NotoSansCJKkr-Medium.otf";
inline constexpr char kRobotoMedium[] = "fonts/Roboto-Medium.ttf";
inline constexpr char kRobotoLight[] = "fonts/Roboto-Light.ttf";

class Common {
public:
    // Stored settings. A missing key reads as "" or 0. A value that the disk refuses holds for this run, is written
    // again with the others (WaitingFiles.h), and the player hears of it.
    static void saveStringData(const std::string& key, const std::string& text);
    static void saveIntData(const std::string& key, int value);
    static std::string loadStringData(const std::string& key);
    static int loadIntData(const std::string& key);

    // The JSON caches. A missing or damaged file reads as null or empty.
    /// Keeps the playable rows. An empty list leaves the file as it was. With a docPath, for a thread that may not
    /// read the globals.
    static bool saveBackgroundMusicList(const std::vector<MusicInfo>& rows, const std::string& docPath);
    static bool saveBackgroundMusicList(const std::vector<MusicInfo>& rows);
    static Json::Value loadBackgroundMusicList();
    static bool saveDownloadMusic(const std::map<std::string, MusicInfo>& queue);
    static std::map<std::string, MusicInfo> loadDownloadMusic();
    /// What the disk refuses waits in memory for room (WaitingFiles.h), and the player hears of it.
    static bool saveUserMusicScore(const Json::Value& scores);
    static Json::Value loadUserMusicScore();
    static bool saveMusicRank(const Json::Value& rankings);
    /// The entries younger than an hour, each marked as due to be asked for again.
    static Json::Value loadMusicRank();
    static void saveFavoriteMusicList(const std::map<std::string, bool>& favorites);
    static std::map<std::string, bool> loadFavoriteMusicList();
    /// Replaces __userInfo by a new record that holds what is stored of the user.
    static void createUserInfo();

    // The language pack. A key is a path of members joined by "::".
    /// Passes over the parts that are missing. The result lasts until the pack is loaded again.
    static const Json::Value& langSeek(const std::string& key);
    static std::string lang(const std::string& key);
    static std::string desc(const std::string& key);
    /// The font size; 10 when there is none.
    static float size(const std::string& key);
    static std::string langStr(const std::string& key);
    static int langInt(const std::string& key);
    static float langFloat(const std::string& key);
    /// Opaque red for a colour that is missing.
    static engine::Color jColor(const std::string& theme, const std::string& colorName, int alpha);
    static std::string getDefaultFontTTF();

    // Clocks, in seconds.
    static int getNow();
    /// Since the server last told its time.
    static int getClientTime();
    static int getServerTime();
    /// The local date as yyyymmdd.
    static std::string getToday();
    /// The play position, with the player's sync offset.
    static float getCurrentTime();

    // Levels: going from level k to the next costs step * (base + k).
    /// The experience to reach the level or, when inclusive, to pass it.
    static int getExp(int step, int base, int level, bool inclusive);
    static int getRank(int step, int base, int exp, int startLevel);

    // The playfield.
    static std::string getSpeedTxt(int speed);
    /// Degrees.
    static int getSkew(int lineCount, int lane);
    /// The height of the judgement line.
    static float getAreaPerfectCenter();

    // Texts.
    static std::string intToStr(int number);
    static std::string longToStr(long number);
    static std::string concat(const std::string& a, const std::string& b, const std::string& c = "");
    static std::string concat4(const std::string& a, const std::string& b, const std::string& c, const std::string& d);
    /// ASCII letters only.
    static std::string touppercase(std::string text);
    static std::string tolowercase(std::string text);

    // Files.
    /// True when it made the folder.
    static bool createFolder(const std::string& path);
    /// Replaces the file as a whole, or not at all.
    static bool writeFile(const std::string& path, const std::string& text);

    // Buttons, alerts and the host, and the pictures below: defined in widgets/.
    /// A stand-alone button, through which code presses a tag.
    static engine::MenuItem* setBtnTag(int tag);
    /// The feedback of a press, left out within 70 ms of the tag's last.
    static void effectClick(int tag, engine::Node* item);
    /// Posts NOTI_TOUCH_SCREEN.
    static void notiTouchScreen(engine::Point location);
    static void notiAlert(const std::string& notification, const std::string& msg, int confirmTag, int cancelTag,
                          bool showCancel, bool showClose, const engine::Dictionary* dic = nullptr);
    static void writeLog(const std::string& text);
    /// Mode 0 shows the message.
    static LoadingLayer* showLoadingLayer(int mode, engine::Node* node, const std::string& msg, float fontSize);
    static void removeLoadingLayer(engine::Node* node);
    static std::string getAPIServerURL();
    static std::string dicToJsonStr(const engine::Dictionary* dictionary);
    static std::map<std::string, std::string> dicToMapData(const engine::Dictionary* dictionary);

    // Pictures.
    /// Saves the node, scaled to that width, as a PNG under a name relative to the writable folder.
    static bool screenShot(engine::Node* node, float width, const std::string& file, bool flag = false);
    static std::string getProfileImageName(const std::string& url);

    // Nothing in the game uses what follows.
    static void removeAllChildren(engine::Node*) {}
    static void createImageFileList() {}
    static std::string floatToStr(float number);
    static std::string getLeftTime(int seconds, bool twoUnits);
    static float getSectorRandom(float width);
    static float getSpeed(const QNRangeFloat& range);
    /// This and setPlistInfo() are defined in widgets/.
    static std::string filename(const std::string& folder, const std::string& file);
    static std::map<std::string, std::string> setPlistInfo(const std::string& key, const std::string& value);
    static std::string getFileList(const std::string& path);
    static bool filecopy(std::FILE* destination, std::FILE* source);
    static bool fcopy(const std::string& destinationPath, const std::string& sourcePath);
    /// What follows, to the end, is defined in widgets/.
    static void playEffect(const std::string& file);
    static void alert(const std::string& title, const std::string& msg);
    static bool getFreeItemStatus(const std::string& name);
    static void setFreeItemStatus(const std::string& name, bool used);
    static void removeLayer(engine::Node* node);
    static void touchScreen(const engine::Array& point, engine::Node* parent, const engine::ButtonHandler& handler);
    static engine::Label* LabelTTF(const std::string& key);
    static void setLabelTTF(engine::Label* label, const std::string& key);
    static engine::Sprite* createPopup(engine::Size size);
    static engine::Sprite* createPopupContents(const std::string& file, bool fromFrameCache);
    static QNMenu* createQNMenu(const std::string& frameName, int priorityOffset, int tag, engine::Point captionOffset,
                                engine::ButtonHandler handler);
    static engine::Sprite* setPointBGCnt(int count, bool growRight, bool blink);
};
