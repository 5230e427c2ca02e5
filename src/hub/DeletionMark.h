// The one set marked for deletion by a long press. Set ids repeat between archives, so the mark also holds the
// pressed row's own path (the URL of a download) and the tile that shows it.
#pragma once

#include <string>

#include "app/MusicInfo.h"
#include "engine/core/Object.h"

class MusicInfoObject;

struct DeletionMark {
    std::string setID;  ///< MusicPlayerStruct::requestRemoveMP3 holds the tile's key, the URL of a download.
    std::string path;
    engine::Weak<MusicInfoObject> tile;

    bool empty() const { return setID.empty() && path.empty(); }
    bool matches(const MusicInfo& row) const;
};

/// What tells a row from another set of the same id: its URL while it downloads, else its path.
std::string rowPath(const MusicInfo& row);

DeletionMark& deletionMark();
/// Marks the row whose tile was pressed.
void markForDeletion(const MusicInfo& row, MusicInfoObject* tile);
/// Stills the marked tile and forgets the mark.
void clearDeletionMark();
