// The album thumbnail that the library keeps for a set, as the ready screen, the pause menu and the result screen
// show it.
#pragma once

#include "app/MusicInfo.h"
#include "engine/scene/Sprite.h"

/// The thumbnail cut and scaled to fill the box exactly, or null when the set has none on the disk.
engine::Sprite* makeAlbumThumbnail(const MusicInfo& set, engine::Size box);
