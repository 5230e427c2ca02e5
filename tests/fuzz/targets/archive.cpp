// A beatmap set's archive, damaged in any way: the archive functions' listing, texts, pictures and song copy, then the
// library's scan of a songs folder that holds it, and the schedule and notes of each beatmap that the scan finds.
#include "Library.h"
#include "Target.h"
#include "common/CommonFunc.h"
#include "engine/scene/Sprite.h"
#include "library/SetFiles.h"

FUZZ_TARGET(archive) {
    const fuzz::SongsFolder folder;
    const std::string archive = folder.songs() + "set.osz";
    const std::string copy = folder.songs() + "song.mp3";
    support::writeFile(archive, bytes);

    for (const std::string& entry : CommonFunc::getZipDataList(folder.songs(), "set.osz")) {
        CommonFunc::getZipDataTxt(archive, entry);
        if (entry.ends_with(".png") || entry.ends_with(".jpg")) {
            const engine::Ref<engine::Sprite> picture = CommonFunc::getZipDataSprite(archive, entry);
        }
        CommonFunc::getZipDataCreateBinary(archive, entry, copy);
    }
    std::filesystem::remove(copy);

    const FolderParsingLayer::Rows sets = folder.scan();
    fuzz::checkCacheKeeps(folder, sets);
    for (const MusicInfo& set : sets) {
        SetFiles files(set.fileInfo);
        files.readPicture(set.background);
        files.read(files.songOf(set));
        fuzz::planEveryBeatmap(set, bytes.size());
    }
}
