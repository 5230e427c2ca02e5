/*
 * Reads and writes whole files, and ties a uniquely named folder to the life of an object.
 * ChildrensTemp builds on that folder by pointing TMPDIR at it and putting the old value back
 * afterwards.
 */
#include "support/base/TempDir.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace support {

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return std::move(bytes).str();
}

void writeFile(const fs::path& path, std::string_view bytes) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    // The flush pushes the buffered bytes out now, so a failed write shows in the stream's state
    // before the destructor closes it.
    if (!(file << bytes << std::flush)) throw std::runtime_error("cannot write " + path.string());
}

TempDir::TempDir() {
    // mkdtemp replaces the X's in place, so it needs a writable buffer.
    std::string name = fs::temp_directory_path() / "tamvelo-test-XXXXXX";
    if (!mkdtemp(name.data())) throw std::system_error(errno, std::generic_category(), name);
    path_ = name;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The overload with an error code reports failure without throwing, as a destructor must not
    // throw.
    fs::remove_all(path_, ignored);
}

ChildrensTemp::ChildrensTemp() {
    if (const char* before = std::getenv("TMPDIR")) before_ = before;
    setenv("TMPDIR", folder_.path().c_str(), 1);
}

ChildrensTemp::~ChildrensTemp() {
    if (before_) {
        setenv("TMPDIR", before_->c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
}

std::string TempDir::write(std::string_view name, std::string_view bytes) const {
    writeFile(path_ / name, bytes);
    return *this / name;
}

}  // namespace support
