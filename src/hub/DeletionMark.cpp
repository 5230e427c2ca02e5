/*
 * Keeps the single mark in a function-local static, which deletionMark() empties whenever the
 * shared removal key in __musicPlayer is empty; marking and clearing therefore write both.
 */
#include "hub/DeletionMark.h"

#include "app/Globals.h"
#include "hub/MusicInfoObject.h"

std::string rowPath(const MusicInfo& row) {
    return row.isDownload() ? row.url : row.fileInfo.fullnamepath;
}

bool DeletionMark::matches(const MusicInfo& row) const {
    return !empty() && row.setID == setID && rowPath(row) == path;
}

DeletionMark& deletionMark() {
    static DeletionMark mark;
    // The shared record may have been reset under it, by a new game or a logout.
    if (__musicPlayer.requestRemoveMP3.empty()) mark = {};
    return mark;
}

void markForDeletion(const MusicInfo& row, MusicInfoObject* tile) {
    __musicPlayer.requestRemoveMP3 = tileKey(row);
    deletionMark() = {row.setID, rowPath(row), tile};
}

void clearDeletionMark() {
    // Taken while the key still stands: clearing the key first would empty the mark and leave the
    // tile lit.
    DeletionMark& mark = deletionMark();
    if (MusicInfoObject* tile = mark.tile.get()) tile->showDel(false);
    mark = {};
    __musicPlayer.requestRemoveMP3.clear();
}
