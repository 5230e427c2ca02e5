// What the download page looks like. It has no scripts: every button is a form.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace desktop {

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

}  // namespace desktop
