// Names of the files in the temporary folder. Ids come from beatmaps and servers, so every name is made here.
#pragma once

#include <string>

#include "app/MusicInfo.h"

inline constexpr char kTempFolder[] = "tmp/";  ///< Under the writable folder.

inline constexpr char kMusicListFile[] = "musicList.json";
inline constexpr char kBackgroundMusicFile[] = "musicBGList.json";
inline constexpr char kDownloadQueueFile[] = "musicDownload.json";
inline constexpr char kBestScoreFile[] = "userMusicScore.json";
inline constexpr char kRankingFile[] = "musicRank.json";
inline constexpr char kResultQueueFile[] = "resultQueue.json";

/// One safe file name for any text: separators and control bytes are escaped, and an over-long name is shortened.
/// An ordinary name stays as it is.
std::string cacheFileName(const std::string& name);
/// The full path of that name in the temporary folder.
std::string cacheFilePath(const std::string& name);
/// The full path of one of the JSON caches above.
std::string jsonCachePath(const std::string& file, const std::string& docPath);
std::string jsonCachePath(const std::string& file);

/// The set id and its picture's extension, relative to the writable folder: "tmp/123.jpg".
std::string thumbnailName(const MusicInfo& set);
std::string thumbnailPath(const MusicInfo& set);

/// Whether a relative path stays inside the folder that it is joined to.
bool staysInFolder(const std::string& relativePath);
