// Reads entries out of one open zip archive.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/files/Files.h"

namespace engine {

class ZipArchive {
public:
    /// An archive that cannot be opened has no entries.
    explicit ZipArchive(const std::string& path);
    ~ZipArchive();

    bool isOpen() const;
    /// As it was given.
    const std::string& path() const;
    /// Every name as it is stored, in the archive's order. Folders end in "/".
    const std::vector<std::string>& entries() const;
    /// The bytes an entry inflates to, as the archive states them; nothing for a missing entry. A read never gives
    /// more.
    std::optional<std::uint64_t> size(const std::string& entry) const;
    /// Nothing for an entry that is missing, damaged or larger than the limit. The name must match exactly.
    std::optional<std::string> read(const std::string& entry, std::size_t limit = files::kMaxFileBytes);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine
