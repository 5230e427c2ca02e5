// Text, JSON, archive, folder and HTTP functions. Any thread may call those that make no node and take no callback.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/HttpTypes.h"
#include "engine/core/Value.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Label;
class RenderTexture;
class ZipArchive;
}  // namespace engine

/// One entry of a folder.
struct FileType {
    enum Kind : std::uint8_t { Other = 0, Folder = 4, Regular = 8, Link = 10 };
    Kind type = Other;
    std::string name;
};

/// What an entry of a beatmap set holds. Each kind inflates only so far, far beyond any real file of its kind, so that
/// a small archive cannot take the memory of a scan or a play; a larger entry reads as a damaged file.
enum class EntryKind { Beatmap, Picture, Song };

class CommonFunc {
public:
    using CURLResponse = ::CURLResponse;

    // Texts.
    /// As lines are read: a closing separator adds no empty piece.
    static std::vector<std::string> split2(std::string_view text, char separator);
    static std::vector<std::string> split3(std::string_view text, std::string_view separator, bool keepEmpty);
    static std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);
    /// Both ends are included.
    static std::string substring(std::string_view text, int start, int last);
    static std::string str2comma(std::string digits);
    static std::string int2comma(int number);
    static std::string long2comma(long number);

    // JSON; Json.h has the readers.
    /// One line with its line feed. Any bytes in a text read back unchanged, also through fileToJson().
    static std::string jsonToString(const Json::Value& value);
    /// Null for a text that is no JSON.
    static Json::Value stringToJson(std::string_view text);
    /// Reads "[br]" as a line break. A relative path names an asset.
    static Json::Value fileToJson(const std::string& path);
    static Json::Value jsonMerge(Json::Value base, const Json::Value& overlay);

    /// Wraps every 12 days, and moves in steps of up to 64 ms.
    static float getMilliCount();
    static std::string getDeviceLang();
    /// One of the languages that the game has a pack for, by the code that the settings store.
    static bool isLanguageCode(const std::string& code);

    // Archives and folders.
    /// The file entries, in stored order.
    static std::vector<std::string> getZipDataList(const std::string& folder, const std::string& fileName);
    static std::vector<std::string> getZipDataList(const engine::ZipArchive& archive);
    /// The bytes an entry of that kind may inflate to.
    static std::size_t entryBound(EntryKind kind);
    /// Nothing for an entry that is missing, damaged or larger than its kind's bound.
    static std::optional<std::string> readZipEntry(engine::ZipArchive& archive, const std::string& entryName,
                                                   EntryKind kind);
    /// A file of a set folder, under the same bound.
    static std::optional<std::string> readSetFile(const std::string& path, EntryKind kind);
    /// "" for an entry that is missing or unreadable.
    static std::string getZipDataTxt(const std::string& zipPath, const std::string& entryName, EntryKind kind);
    static engine::Sprite* getZipDataSprite(const std::string& zipPath, const std::string& entryName);
    /// Copies a song.
    static bool getZipDataCreateBinary(const std::string& zipPath, const std::string& entryName,
                                       const std::string& outPath);
    static std::vector<FileType> getFolderList(const std::string& path);
    static std::uint64_t getFolderSize(const std::string& path);

    // HTTP.
    /// The request's userData is `data`, as a std::shared_ptr<CURLData>.
    static void HttpRequest(std::shared_ptr<CURLData> data, HttpRequestType type, HttpCallback callback);
    static void HttpRequest2(const std::string& url, const std::string& body, const std::string& tag,
                             HttpRequestType type, HttpCallback callback);
    /// Blocks. The status is 200 for any whole answer, and -1 for none.
    static CURLResponse CURLRequest(const std::string& url, const std::string& body, bool isPost, int timeout);

    // The game server's encoding.
    static std::string encrypt(const std::string& text);
    /// A reply in plain JSON passes unchanged.
    static std::string decrypt(const std::string& text);
    static std::string urlEncode(std::string_view text);

    /// The sprite's outline, `size` points thick.
    static engine::RenderTexture* createStroke(engine::Sprite* sprite, int size, engine::Color color, int opacity);

    // Nothing in the game uses what follows.
    static engine::Array split(std::string_view text, std::string_view separator);
    static std::string getDeviceID();
    static std::string createMusicID(const std::string& text);
    static float getRand(const engine::Array& range, const std::string& kind);
    /// 0 for an object that holds no number; these two and copyRemoteFile() are defined in widgets/.
    static float getObjectFloat(const engine::Value& object);
    static int getObjectInt(const engine::Value& object);
    static float getFloat(const engine::Value& flag);
    static engine::Dictionary setRect(double x, double y, double width, double height);
    static float getDistanceAngle(engine::Point from, engine::Point to, float offset);
    static engine::Point getRadians(float distance, float degrees);
    static void shadow(engine::Label* label);

    static std::size_t WriteCallback(const char* bytes, std::size_t size, std::size_t count, std::string* buffer);
    static CURLResponse CURLRequestCallback(const SThread& request);
    static std::size_t CURLRequestCallbackDone(const char* bytes, std::size_t size, std::size_t count,
                                               const SThread& request);
    /// The field "file" names a file to send.
    static std::string CURLRequestUpload(const std::string& url, const std::map<std::string, std::string>& fields);
    /// Only http and https, only a whole answer of status 200, and only a path that stays inside the folder.
    static bool copyRemoteFile(const UpdateDataInfo& file, const std::string& folder);

    static engine::Sprite* getPriceSprite(const std::string& kind, int amount, const std::string& font, float size,
                                          const std::string& prefix, const std::string& suffix, float offset);
    static engine::Sprite* getPriceSprite2(const std::string& font, const std::string& kind, float iconScale,
                                           float gapAfterIcon, int amount, float amountSize, float gapAfterAmount,
                                           const std::string& prefix = "", float prefixSize = 0,
                                           float gapAfterPrefix = 0, const std::string& suffix = "",
                                           float suffixSize = 0);
};
