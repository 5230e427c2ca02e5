// The files of one beatmap set, in an archive or a folder. Any thread may have one of its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/MusicInfo.h"
#include "common/CommonFunc.h"
#include "engine/files/ZipArchive.h"
#include "engine/render/Texture.h"

class SetFiles {
public:
    SetFiles(std::string path, bool isFolder);
    explicit SetFiles(const FileInfoStruct& file);

    /// In stored order. Of a folder, only the files at its top. Listed once.
    const std::vector<std::string>& entries() const;
    /// "" for what cannot be read, lies outside the set or is larger than its kind may be.
    std::string read(const std::string& entry, EntryKind kind);
    std::optional<engine::Image> readPicture(const std::string& entry);

    /// The entry that the selected difficulty names, or else the set's own.
    std::string songOf(const MusicInfo& set) const;
    std::string backgroundOf(const MusicInfo& set) const;

private:
    std::string namedBy(const MusicInfo& set, const std::string& name, const std::string& fallback) const;
    std::string find(const std::string& name) const;

    std::string path_;
    std::optional<engine::ZipArchive> archive_;
    mutable std::optional<std::vector<std::string>> names_;
};
