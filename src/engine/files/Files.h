// Whole files, the asset search paths and the writable folder. Any thread may read and write files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::files {

/// No picture, song or cache is larger; what is counts as unreadable.
inline constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;

/// Ends in "/".
std::string writablePath();
void setWritablePath(const std::string& folder);

/// The folders in which a relative path is looked for, first to last. Each ends in "/".
std::vector<std::string> searchPaths();
void setSearchPaths(const std::vector<std::string>& paths);
/// share/tamvelo/, found from the running program.
std::string installedAssetFolder();

/// An absolute path as it is, a relative one in the first search path that has it, else in the last.
std::string fullPath(const std::string& path);
/// How many times a relative path has been looked for in the search paths, on any thread.
std::uint64_t searches();
bool exists(const std::string& path);
/// Nothing for what is missing, no regular file or larger than the limit.
std::optional<std::string> read(const std::string& path, std::size_t limit = kMaxFileBytes);

enum class Durability {
    Process,  ///< Survives a kill; for what can be made again.
    Power,    ///< On the disk before the call returns.
};

/// Replaces the file as a whole, or leaves it as it was and gives false. Only the owner may read the new file.
bool write(const std::string& path, std::string_view bytes, Durability durability = Durability::Process);
/// Removes what writes into the folder left behind when they were killed halfway. Only while nothing writes there.
void removeDrafts(const std::string& folder);

}  // namespace engine::files
