// An .osu beatmap's text, damaged in any way, in a set folder that the library scans: its metadata, its schedule and
// the notes that a run makes of it at every lane count, and the set's way through the list cache.
#include "Library.h"
#include "Target.h"

FUZZ_TARGET(osu) {
    const fuzz::SongsFolder folder;
    support::writeFile(folder.songs() + "set/beatmap.osu", bytes);
    const FolderParsingLayer::Rows sets = folder.scan();
    for (const MusicInfo& set : sets) fuzz::planEveryBeatmap(set, bytes.size());
    fuzz::checkCacheKeeps(folder, sets);
}
