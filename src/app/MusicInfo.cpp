/*
 * Walks the nested metadata maps with find(), so a missing level ends the search and adds nothing.
 */
#include "app/MusicInfo.h"

const std::string& MusicInfo::meta(const std::string& beatmap, const std::string& section,
                                   const std::string& key) const {
    // Static, because the caller receives a reference that outlives this call.
    static const std::string none;
    const auto difficulty = arrMetaInfo.find(beatmap);
    if (difficulty == arrMetaInfo.end()) return none;
    const auto part = difficulty->second.find(section);
    if (part == difficulty->second.end()) return none;
    const auto value = part->second.find(key);
    return value == part->second.end() ? none : value->second;
}
