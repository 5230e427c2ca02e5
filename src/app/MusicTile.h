// A tile of the beatmap list, as the data hub and the hub see it through __arrMusicListBtn.
#pragma once

#include "app/MusicInfo.h"
#include "engine/scene/Layer.h"

class MusicTile : public engine::Layer {
public:
    /// Shows the thumbnail, or queues the set for one.
    virtual void setAlbumImage() = 0;
    /// Shows or clears the mark of a set that is about to be deleted.
    virtual void showDel(bool marked) = 0;

    MusicInfo info;
    float downloadProgress = 100;  ///< Percent; the tile's next gauge tick draws it.
    bool statusChanged = false;    ///< Makes that tick rewrite the status text.
};
