// What the download page looks like. It has no scripts: every button is a form.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace desktop {

/// Far more than any real list offers: the page shows no more, and reads no further into the list.
inline constexpr std::size_t kMostOfferedSongs = 10'000;
/// A real list takes a few hundred bytes a song.
inline constexpr std::size_t kLongestSongList = 8 << 20;

struct OfferedSong {
    std::string title, artist, url;
};

struct DownloadPageContent {
    engine::Dictionary info;  ///< The captions and the songs folder.
    std::vector<OfferedSong> songs;
    int count = 0, limit = 0;
    std::string message;  ///< How the last request ended.
};

std::string downloadPageHtml(const DownloadPageContent& content);
/// The text with the marks that HTML gives a meaning to written as character references, for text and attributes.
std::string escapedHtml(const std::string& text);

}  // namespace desktop
