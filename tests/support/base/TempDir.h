// A folder that lasts as long as one test, and whole-file reading and writing.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace support {

/// Throws when the file cannot be read.
std::string readFile(const std::filesystem::path& path);
/// Makes the folders on the way. Throws when the file cannot be written.
void writeFile(const std::filesystem::path& path, std::string_view bytes);

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    /// The full path of a name inside the folder. An empty name gives the folder with a closing "/".
    std::string operator/(std::string_view name) const { return path_ / name; }

    /// Returns the file's full path.
    std::string write(std::string_view name, std::string_view bytes) const;
    std::string read(std::string_view name) const { return readFile(path_ / name); }
    bool exists(std::string_view name) const { return std::filesystem::exists(path_ / name); }

private:
    std::filesystem::path path_;
};

/// Sends the temporary folders of the processes started from now on, such as a death test's child, into a folder of
/// this process's own, and removes it with all that they left: a child that ends at once runs no destructor.
class ChildrensTemp {
public:
    ChildrensTemp();
    ~ChildrensTemp();
    ChildrensTemp(const ChildrensTemp&) = delete;
    ChildrensTemp& operator=(const ChildrensTemp&) = delete;

private:
    std::optional<std::string> before_;
    TempDir folder_;
};

}  // namespace support
