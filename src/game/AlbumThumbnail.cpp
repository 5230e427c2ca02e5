/*
 * Finds a set's thumbnail on the disk, loads it and crops it to a box.
 */
#include "game/AlbumThumbnail.h"

#include "app/Globals.h"
#include "engine/files/Files.h"
#include "game/ResultRules.h"
#include "widgets/Builders.h"

engine::Sprite* makeAlbumThumbnail(const MusicInfo& set, engine::Size box) {
    const std::string path = albumThumbnailPath(__docPath, set);
    if (path.empty() || !engine::files::exists(path)) return nullptr;
    engine::Sprite* picture = engine::Sprite::fromFile(path);
    // A picture without width has nothing to fit to the box.
    if (!picture || picture->getContentSize().width <= 0) return nullptr;
    ui::cropToCover(picture, box);
    return picture;
}
