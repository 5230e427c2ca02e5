// What the beatmap targets share: a songs folder that the library scans, and the notes of a schedule as a run plans
// them at every lane count.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/Codes.h"
#include "game/GameRules.h"
#include "library/FolderParsingLayer.h"
#include "support/base/TempDir.h"

namespace fuzz {

/// A writable folder with an empty songs folder in it, made afresh for each input.
class SongsFolder {
public:
    SongsFolder() {
        std::filesystem::remove_all(root_.path() / "songs");
        std::filesystem::create_directories(root_.path() / "songs");
    }
    std::string songs() const { return root_ / "songs/"; }

    /// The sets of the songs folder, as a rescan finds them.
    FolderParsingLayer::Rows scan() const { return FolderParsingLayer::getMusicList(snapshot(), true); }

    /// Saves the rows in the list cache and reads them back, as the next start does.
    FolderParsingLayer::Rows throughCache(const FolderParsingLayer::Rows& rows) const {
        // A save of the rows that the writer saved last is skipped, so each input has a writable folder of its own.
        static int count = 0;
        const std::filesystem::path writable = root_.path() / ("run" + std::to_string(++count));
        std::filesystem::create_directories(writable / "tmp");
        FolderParsingLayer::Snapshot cache = snapshot();
        cache.docPath = writable / "";
        cache.cachePath = writable / "tmp/musicList.json";
        FolderParsingLayer::saveMusicList(rows, cache.docPath);
        FolderParsingLayer::flushMusicList();
        FolderParsingLayer::Rows kept = FolderParsingLayer::readMusicList(cache).value_or(FolderParsingLayer::Rows{});
        std::filesystem::remove_all(writable);
        return kept;
    }

private:
    FolderParsingLayer::Snapshot snapshot() const {
        FolderParsingLayer::Snapshot snapshot;
        snapshot.songsFolder = songs();
        snapshot.docPath = root_ / "";
        snapshot.cachePath = root_ / "tmp/musicList.json";
        return snapshot;
    }

    static inline const support::TempDir root_;
};

/// What of a scanned row the list cache keeps: no scan depth, no empty metadata, and no row without a title.
inline FolderParsingLayer::Rows asCached(FolderParsingLayer::Rows rows) {
    std::erase_if(rows, [](const MusicInfo& row) { return row.title.empty() || !row.isLocal(); });
    for (MusicInfo& row : rows) {
        row.fileInfo.depth = 0;
        auto& beatmaps = row.arrMetaInfo.edit();
        for (auto& [id, meta] : beatmaps)
            std::erase_if(meta, [](const auto& section) { return section.second.empty(); });
        std::erase_if(beatmaps, [](const auto& beatmap) { return beatmap.second.empty(); });
    }
    return rows;
}

/// Aborts unless the list cache gives back what the scan found.
inline void checkCacheKeeps(const SongsFolder& folder, const FolderParsingLayer::Rows& scanned) {
    const FolderParsingLayer::Rows kept = asCached(scanned);
    if (folder.throughCache(scanned) != kept) {
        std::fprintf(stderr, "the list cache changed the sets on their way through it\n");
        std::abort();
    }
}

/// Plans every hit object of the schedule in time order, on a fresh lane book, as a run with these options does.
inline void planNotes(const GameSchedule& schedule, int line, int speed, float difficulty) {
    constexpr float kPlayHeight = 1800;  // The playfield picture, in points.
    constexpr engine::Size kWindow{1138, 640};

    GameInfo info;
    info.line = line;
    info.speed = speed;
    info.style.difficulty = difficulty;
    info.playViewRate = 1;
    info.noteGapTime = 1 - difficulty / 6;
    info.noteMoveTime = rules::speedSec(speed);
    for (int lane = -1; lane <= kMaxLine; ++lane) info.noteXPos[lane] = {-1000, 0};

    rules::RowContext context;
    context.areas = rules::touchAreas(kWindow.width, line, info.playViewRate);
    context.win = kWindow;
    context.viewHeight = kPlayHeight;
    context.duration = schedule.empty() ? 0 : float(schedule.rbegin()->first) / 1000 + 1;

    for (const auto& [time, rows] : schedule) {
        for (const GameScheduleInfo& row : rows) {
            if (row.section != "HitObjects") continue;
            for (const rules::PlannedNote& note : rules::planRow(info, row, float(time) / 1000, context).notes) {
                if (note.lane < 0 || note.lane >= line) {
                    std::fprintf(stderr, "a note in lane %d of %d, at %d ms\n", note.lane, line, time);
                    std::abort();
                }
            }
        }
    }
}

/// Every beatmap of the set, planned at every lane count. The options vary with `seed`, so that every speed and
/// density meets every lane count.
inline void planEveryBeatmap(MusicInfo set, std::size_t seed) {
    const int speed = kMinSpeed + int(seed % (kMaxSpeed - kMinSpeed + 1));
    for (const auto& [beatmapID, entry] : set.arrFile) {
        set.beatmapID = beatmapID;
        const GameSchedule schedule = FolderParsingLayer::getScheduleInfo(set);
        for (int line = kMinLine; line <= kMaxLine; ++line) {
            planNotes(schedule, line, speed, 0.01f + float((seed + line) % 5));
        }
    }
}

}  // namespace fuzz
