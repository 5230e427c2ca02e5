/*
 * Keeps settings in memory as a sorted map of texts and rewrites the whole file on each change.
 * The getters and setters go through open(), which loads the file on first use and again when the
 * writable folder has changed. A failed write leaves the new value in memory and marks the store
 * as unsaved, and that mark makes the next set or flush write again.
 */
#include "engine/files/Store.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <map>
#include <sstream>

#include "engine/core/Immortal.h"
#include "engine/core/Log.h"
#include "engine/files/Files.h"

namespace engine::store {
namespace {

// The file is a quoted key and a quoted value to a line, so any bytes read back as they were. The last word shows that
// it is whole.
constexpr const char* kFileName = "settings.txt";
constexpr const char* kLastWord = "end";

using Values = std::map<std::string, std::string>;

struct OpenStore {
    std::string path;  ///< Empty while closed.
    Values values;
    // False while memory holds something that the file does not.
    bool saved = true;
};

// The last word has no quotes, so a setting whose key is "end" cannot be taken for it. Text cut
// short, and empty text too, gives nothing.
std::optional<Values> parse(const std::string& text) {
    std::istringstream in(text);
    Values values;
    std::string key;
    while ((in >> std::ws).peek() == '"' && in >> std::quoted(key)) in >> std::quoted(values[key]);
    if (in >> key && key == kLastWord) return values;
    return std::nullopt;
}

std::string format(const Values& values) {
    std::ostringstream out;
    for (const auto& [key, value] : values) out << std::quoted(key) << ' ' << std::quoted(value) << '\n';
    out << kLastWord << '\n';
    return out.str();
}

// Earlier copies are kept: the first is settings.txt.damaged, the next settings.txt.damaged2, then
// settings.txt.damaged3.
void setAside(const std::string& path) {
    std::string aside = path + ".damaged";
    for (int copy = 2; files::exists(aside); ++copy) aside = fmt::format("{}.damaged{}", path, copy);
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        log("cannot keep the damaged settings as {} : {}", aside, std::strerror(errno));
        return;
    }
    log("damaged settings kept as {}", aside);
}

OpenStore& open() {
    auto& store = immortal<OpenStore>();
    const std::string path = files::writablePath() + kFileName;
    if (store.path == path) return store;

    // Starts empty and saved before reading, so a missing file simply leaves a store without
    // values. Unsaved values for the former path are dropped here.
    store = {path};
    if (auto values = parse(files::read(path).value_or(""))) {
        store.values = std::move(*values);
    } else if (files::exists(path)) {
        // The unreadable file is moved away because the next set would replace it.
        setAside(path);
    }
    return store;
}

}  // namespace

std::string getString(const std::string& key) {
    const auto& values = open().values;
    const auto found = values.find(key);
    return found == values.end() ? std::string() : found->second;
}

int getInt(const std::string& key) {
    const std::string text = getString(key);
    int value = 0;
    // Reads the leading digits, with a minus if there is one: "12px" gives 12. Text without a
    // number at its start, or a number too large for int, leaves 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool setString(const std::string& key, const std::string& value) {
    auto& store = open();
    // Setting an unchanged value costs no disk write, unless an earlier write failed. Setting ""
    // for a missing key also stops here, as both read the same.
    if (store.saved && getString(key) == value) return true;
    store.values[key] = value;
    store.saved = files::write(store.path, format(store.values), files::Durability::Power);
    return store.saved;
}

bool setInt(const std::string& key, int value) {
    return setString(key, std::to_string(value));
}

bool flush() {
    // A closed store holds nothing that is not in its file.
    auto& store = immortal<OpenStore>();
    if (store.saved || store.path.empty()) return true;
    store.saved = files::write(store.path, format(store.values), files::Durability::Power);
    return store.saved;
}

void close() {
    // The empty path differs from any real one, which makes the next open() load the file.
    immortal<OpenStore>() = {};
}

}  // namespace engine::store
