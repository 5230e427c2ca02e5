// The beatmap-list cache: one JSON array of the local sets, written on a worker of its own.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "app/Globals.h"
#include "common/CacheFiles.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "common/Json.h"
#include "engine/core/Log.h"
#include "engine/files/Files.h"
#include "library/FolderParsingLayer.h"
#include "library/Parallel.h"

namespace {

using Rows = FolderParsingLayer::Rows;

// Keeps the order of the list, and both saving and noting go through it, so the rows compared in
// ListWriter are filtered alike.
Rows localRows(const Rows& list) {
    Rows local;
    local.reserve(list.size());
    for (const MusicInfo& row : list) {
        if (row.isLocal()) local.push_back(row);
    }
    return local;
}

// Writing -----------------------------------------------------------------------------------------------------------

/// Writes the members of an object in the order given, which is byte order, as the game's JSON writer keeps them.
class ObjectWriter {
public:
    explicit ObjectWriter(std::string& out) : out_(out) { out_ += '{'; }
    ~ObjectWriter() { out_ += '}'; }
    ObjectWriter(const ObjectWriter&) = delete;
    ObjectWriter& operator=(const ObjectWriter&) = delete;

    // Returns the output right after the colon, and the caller must append exactly one value there
    // before asking for another key.
    std::string& key(std::string_view name) {
        if (!first_) out_ += ',';
        first_ = false;
        json::appendFileQuoted(out_, name);
        out_ += ':';
        return out_;
    }
    void text(std::string_view name, std::string_view value) { json::appendFileQuoted(key(name), value); }
    void number(std::string_view name, long long value) { key(name) += std::to_string(value); }

private:
    std::string& out_;
    bool first_ = true;
};

void writeMeta(std::string& out, const MetaInfo& meta) {
    ObjectWriter beatmap(out);
    for (const auto& [section, values] : meta) {
        // Empty sections are left out, so they are missing, not empty, when the row is read back.
        if (values.empty()) continue;
        ObjectWriter keys(beatmap.key(section));
        for (const auto& [name, value] : values) keys.text(name, value);
    }
}

bool hasMeta(const MetaInfo& meta) {
    return std::ranges::any_of(meta, [](const auto& section) { return !section.second.empty(); });
}

// The members stand in byte order, and a new one has to be put at its place in that order. Maps
// with nothing in them are omitted, which textMap() and readRow() turn back into empty maps.
void writeRow(std::string& out, const MusicInfo& row) {
    ObjectWriter object(out);
    object.number("albumStatus", static_cast<int>(row.albumStatus));
    if (!row.arrFile.empty()) {
        ObjectWriter files(object.key("arrFile"));
        for (const auto& [id, entry] : row.arrFile) files.text(id, entry);
    }
    if (std::ranges::any_of(row.arrMetaInfo, [](const auto& beatmap) { return hasMeta(beatmap.second); })) {
        ObjectWriter beatmaps(object.key("arrMetaInfo"));
        for (const auto& [id, meta] : row.arrMetaInfo) {
            if (hasMeta(meta)) writeMeta(beatmaps.key(id), meta);
        }
    }
    object.text("artist", row.artist);
    object.text("background", row.background);
    object.text("beatmapID", row.beatmapID);
    object.text("creator", row.creator);
    {
        const FileInfoStruct& file = row.fileInfo;
        ObjectWriter info(object.key("fileInfo"));
        // Written as an unsigned 32-bit number, so a ctime of -1 stands in the file as 4294967295;
        // readRow() casts it back to -1.
        info.number("ctime", static_cast<std::uint32_t>(file.ctime));
        info.number("fileType", static_cast<int>(file.fileType));
        info.number("folderType", static_cast<int>(file.folderType));
        info.text("fullnamepath", file.fullnamepath);
        info.number("size", static_cast<std::uint32_t>(file.size));
        info.text("zipFileName", file.zipFileName);
        info.text("zipFilePath", file.zipFilePath);
    }
    object.text("mp3", row.mp3);
    object.text("musicExt", row.musicExt);
    object.text("prefix", row.prefix);
    object.text("setID", row.setID);
    object.text("source", row.source);
    object.number("status", row.status);
    object.text("title", row.title);
    object.text("url", row.url);
}

std::string musicListText(const Rows& local) {
    // An empty list is written as null, which readMusicList() accepts as a valid cache without
    // rows.
    if (local.empty()) return "null\n";
    std::string out = "[";
    for (const MusicInfo& row : local) {
        // A size above 1 means that a row already follows the opening bracket, so the comma goes
        // between rows only.
        if (out.size() > 1) out += ',';
        writeRow(out, row);
    }
    out += "]\n";
    return out;
}

/// Saves run one after the other on one worker, and a save that waits is overtaken by a newer one.
class ListWriter {
public:
    static ListWriter& shared() {
        static ListWriter writer;
        return writer;
    }
    // Waits for the last save, so that rows still pending at exit reach the file.
    ~ListWriter() { flush(); }

    void save(Rows local, std::string docPath) {
        // startMutex_ is taken before mutex_, here as in flush(), and the worker takes mutex_
        // alone. Keeping that order is what prevents a deadlock.
        const std::lock_guard starting(startMutex_);
        {
            const std::lock_guard lock(mutex_);
            // Compared with the newest request, not with the file, so a repeat of a save that is
            // still waiting is dropped as well.
            if (last_ && last_->docPath == docPath && last_->rows == local) return;
            last_ = Job{local, docPath};
            pending_ = Job{std::move(local), std::move(docPath)};
            // The worker clears running_ under the same mutex and only when nothing is pending, so
            // a job left here is sure to be picked up.
            if (running_) return;
            running_ = true;
        }
        if (thread_.joinable()) thread_.join();
        thread_ = std::jthread([this] { run(); });
    }

    // Records rows that the file already holds, so that a later save of equal rows writes nothing.
    // While a save runs or waits the call is ignored, because last_ then describes that newer job.
    void noteSaved(Rows local, std::string docPath) {
        const std::lock_guard lock(mutex_);
        if (!running_ && !pending_) last_ = Job{std::move(local), std::move(docPath)};
    }

    void flush() {
        // Held during the whole wait, so a save from another thread cannot start a worker until
        // the flush is over.
        const std::lock_guard starting(startMutex_);
        {
            std::unique_lock lock(mutex_);
            idle_.wait(lock, [&] { return !running_ && !pending_; });
        }
        if (thread_.joinable()) thread_.join();
    }

private:
    struct Job {
        Rows rows;
        std::string docPath;
    };

    void run() {
        const Worker::Busy busy;
        for (;;) {
            Job job;
            {
                const std::lock_guard lock(mutex_);
                if (!pending_) {
                    running_ = false;
                    idle_.notify_all();
                    return;
                }
                // The job is moved out under the lock and written after it is released, so saves
                // can go on replacing pending_. If B and C arrive while A is being written, B is
                // never written and C follows A.
                job = std::move(*pending_);
                pending_.reset();
            }
            write(job);
        }
    }

    static void write(const Job& job) {
        Common::saveBackgroundMusicList(job.rows, job.docPath);
        Common::writeFile(jsonCachePath(kMusicListFile, job.docPath), musicListText(job.rows));
    }

    std::mutex startMutex_;  ///< Held while the worker is started or joined.
    std::mutex mutex_;
    std::condition_variable idle_;
    std::optional<Job> last_;  ///< What the file holds once the saves have run.
    std::optional<Job> pending_;
    bool running_ = false;
    std::jthread thread_;
};

// Reading -----------------------------------------------------------------------------------------------------------

std::string keyOf(const Json::ValueConstIterator& it) {
    const char* end = nullptr;
    // Both ends of the name are used, so a key with a zero byte inside is not cut short. A null
    // start gives an empty key.
    const char* begin = it.memberName(&end);
    return begin ? std::string(begin, end) : std::string();
}

std::map<std::string, std::string> textMap(const Json::Value& object) {
    std::map<std::string, std::string> map;
    if (!object.isObject()) return map;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const char *begin = nullptr, *end = nullptr;
        // Members that are not strings are skipped without failing the row. The hint at the end
        // suits keys that come in sorted order; out of order it costs time, not correctness.
        if (it->isString() && it->getString(&begin, &end))
            map.emplace_hint(map.end(), keyOf(it), std::string(begin, end));
    }
    return map;
}

std::string_view wholeText(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    // Text of blanks only finds no position, and the minimum then removes all of it. The last
    // search finds nothing either, and its npos plus 1 wraps to 0, giving an empty view.
    text.remove_prefix(std::min(text.find_first_not_of(kBlanks), text.size()));
    return text.substr(0, text.find_last_not_of(kBlanks) + 1);
}

/// The texts of the elements of a JSON array, found by its brackets alone; nothing when the text is no array.
std::optional<std::vector<std::string_view>> arrayElements(std::string_view text) {
    text = wholeText(text);
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') return std::nullopt;
    std::vector<std::string_view> elements;
    // Only commas at depth 0 split. In [1,{"a":[2,3]},4] the comma between 2 and 3 is met at depth
    // 2, so the elements are 1, {"a":[2,3]} and 4. Whether each is valid JSON is left to the
    // parser, and the kinds of brackets are not matched against each other.
    int depth = 0;
    std::size_t start = 1;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        switch (text[i]) {
            case '"':
                // Brackets and commas inside a string do not count. The character after a
                // backslash is skipped, so an escaped quote does not end the string.
                for (++i; i < text.size() && text[i] != '"'; ++i) {
                    if (text[i] == '\\') ++i;
                }
                break;
            case '[':
            case '{': ++depth; break;
            case ']':
            case '}':
                if (--depth < 0) return std::nullopt;
                break;
            case ',':
                if (depth == 0) {
                    elements.push_back(text.substr(start, i - start));
                    start = i + 1;
                }
                break;
            default: break;
        }
    }
    if (depth != 0) return std::nullopt;
    // The last element has no comma behind it and is taken here. For "[]" it is blank and the
    // result is an empty list, while "[1,]" is refused.
    if (const std::string_view last = text.substr(start, text.size() - 1 - start); !wholeText(last).empty()) {
        elements.push_back(last);
    } else if (!elements.empty()) {
        return std::nullopt;  // A comma with nothing after it.
    }
    return elements;
}

bool canOpen(const std::string& path) {
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return false;
    ::close(file);
    return true;
}

std::string rootOf(FolderType folderType, const FolderParsingLayer::Snapshot& snapshot) {
    switch (folderType) {
        case FolderType::BuiltIn: return snapshot.builtInFolder;
        case FolderType::Songs: return snapshot.songsFolder;
        case FolderType::Documents: return snapshot.documentFolder;
    }
    return "";
}

/// The sections of one beatmap's description, as writeMeta writes them.
MetaInfo readMeta(const Json::Value& beatmap) {
    MetaInfo meta;
    if (!beatmap.isObject()) return meta;
    for (auto section = beatmap.begin(); section != beatmap.end(); ++section) {
        meta.emplace_hint(meta.end(), keyOf(section), textMap(*section));
    }
    return meta;
}

// Gives nothing for a row that cannot be used, such as one without a title or whose archive no
// longer opens. Such a row is dropped alone, and the rest of the cache stays valid.
std::optional<MusicInfo> readRow(const Json::Value& element, const FolderParsingLayer::Snapshot& snapshot) {
    MusicInfo row = FolderParsingLayer::initMusicInfoStruct();
    row.title = json::getString(element, "title");
    const Json::Value& file = json::get(element, "fileInfo");
    FileInfoStruct& info = row.fileInfo;
    info.zipFileName = json::getString(file, "zipFileName");
    info.fileType = static_cast<SetFileType>(json::getInt(file, "fileType"));
    const long long folderType = json::getInt64(file, "folderType");
    // The raw 64-bit number is kept for the range test below, since narrowing it to the enum first
    // could turn a large value into a valid one.
    info.folderType = static_cast<FolderType>(folderType);
    // The writable path and the storage path may differ from those of the run that wrote the file.
    info.zipFilePath = folderType >= 0 && folderType <= 2 ? rootOf(info.folderType, snapshot) : "";
    // Rebuilt from today's root and the file name; the zipFilePath and fullnamepath members of the
    // file are not read.
    info.fullnamepath = info.zipFilePath + info.zipFileName;
    if (info.zipFilePath.empty() || info.zipFileName.empty() || row.title.empty()) return std::nullopt;
    if (info.fileType == SetFileType::Archive && !canOpen(info.fullnamepath)) return std::nullopt;

    // Matches writeRow(), which stores the low 32 bits of the size.
    info.size = json::getInt64(file, "size") & 0xFFFFFFFF;
    info.ctime = static_cast<int>(static_cast<std::uint32_t>(json::getInt64(file, "ctime")));
    row.setID = json::getString(element, "setID");
    row.prefix = json::getString(element, "prefix");
    row.background = json::getString(element, "background");
    row.beatmapID = json::getString(element, "beatmapID");
    row.mp3 = json::getString(element, "mp3");
    row.musicExt = json::getString(element, "musicExt");
    row.status = static_cast<MusicInfoStatus>(json::getInt(element, "status"));
    row.url = json::getString(element, "url");
    row.artist = json::getString(element, "artist");
    row.creator = json::getString(element, "creator");
    row.source = json::getString(element, "source");
    row.albumStatus = static_cast<AlbumStatus>(json::getInt(element, "albumStatus"));

    row.arrFile = textMap(json::get(element, "arrFile"));
    if (const Json::Value& beatmaps = json::get(element, "arrMetaInfo"); beatmaps.isObject()) {
        auto& metaInfo = row.arrMetaInfo.edit();
        for (auto beatmap = beatmaps.begin(); beatmap != beatmaps.end(); ++beatmap) {
            metaInfo.emplace_hint(metaInfo.end(), keyOf(beatmap), readMeta(*beatmap));
        }
    }
    return row;
}

}  // namespace

void FolderParsingLayer::saveMusicList(const Rows& list) {
    saveMusicList(list, __docPath);
}

// The rows are copied and filtered on the calling thread, so the caller may change its list while
// the worker writes.
void FolderParsingLayer::saveMusicList(const Rows& list, const std::string& docPath) {
    ListWriter::shared().save(localRows(list), docPath);
}

void FolderParsingLayer::noteSavedMusicList(const Rows& list) {
    ListWriter::shared().noteSaved(localRows(list), __docPath);
}

void FolderParsingLayer::flushMusicList() {
    ListWriter::shared().flush();
}

FolderParsingLayer::Rows FolderParsingLayer::loadMusicList() {
    // A missing or damaged cache and an empty one look the same to this caller; readMusicList()
    // tells them apart.
    return readMusicList(Snapshot::take()).value_or(Rows{});
}

// No value means that there is no usable cache, while an empty list means a valid cache without
// rows.
std::optional<FolderParsingLayer::Rows> FolderParsingLayer::readMusicList(const Snapshot& snapshot) {
    const std::optional<std::string> bytes = engine::files::read(snapshot.cachePath);
    if (!bytes) return std::nullopt;
    const std::optional<std::vector<std::string_view>> elements = arrayElements(*bytes);
    if (!elements) {
        if (wholeText(*bytes) == "null") return Rows{};
        engine::log("damaged beatmap-list cache : {}", snapshot.cachePath);
        return std::nullopt;
    }

    // Element by element, so that no tree of the whole document is ever held beside the rows.
    std::vector<std::optional<MusicInfo>> read(elements->size());
    // Each call writes only the slot of its own index, and this flag, the one thing they share, is
    // atomic, so the calls need no lock.
    std::atomic<bool> damaged = false;
    forEachIndex(elements->size(), [&](std::size_t i) {
        const std::string_view text = (*elements)[i];
        const Json::Value element = CommonFunc::stringToJson(text);
        // A text that is no JSON reads as null too.
        if (element.isNull() && wholeText(text) != "null") {
            // One unreadable element rejects the whole file, unlike a readable row that readRow()
            // turns down.
            damaged = true;
            return;
        }
        read[i] = readRow(element, snapshot);
    });
    if (damaged) {
        engine::log("damaged beatmap-list cache : {}", snapshot.cachePath);
        return std::nullopt;
    }
    Rows rows;
    rows.reserve(read.size());
    // Closes the gaps left by dropped rows and keeps the order of the file, whatever order the
    // elements were parsed in.
    for (std::optional<MusicInfo>& row : read) {
        if (row) rows.push_back(std::move(*row));
    }
    return rows;
}
