#include "desktop/Browser.h"

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "support/base/ScriptedServer.h"
#include "support/base/TempDir.h"

namespace desktop {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr const char* kOpener = R"(
printf '%s\n' "$@" > "$record/arguments.part"
if [ -e "$record/browse" ]; then
    chromium --headless --no-sandbox --disable-gpu --no-first-run --user-data-dir="$record/profile" \
        --virtual-time-budget=4000 --dump-dom "file://$1" >/dev/null 2>&1
fi
mv "$record/arguments.part" "$record/arguments"
)";

/// Puts an opener of its own in the place of the system's: it keeps the arguments that it was started with and, when
/// asked to, has a real browser open the first of them.
class BrowserTest : public testing::Test {
protected:
    BrowserTest() {
        for (const char* name : {"PATH", "XDG_RUNTIME_DIR", "TMPDIR"}) {
            const char* value = std::getenv(name);
            kept_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        const std::string opener = bin_.write("xdg-open", "#!/bin/sh\nrecord=" + record_ / "" + kOpener);
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        setenv("PATH", (bin_.path().string() + ':' + std::getenv("PATH")).c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
    }

    ~BrowserTest() override {
        for (const auto& [name, value] : kept_) {
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
    }

    /// What the opener was started with, one argument a line, once it has finished.
    std::string arguments() const {
        for (int wait = 0; wait < 6000 && !record_.exists("arguments"); ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return record_.exists("arguments") ? record_.read("arguments") : "";
    }

    std::vector<std::pair<const char*, std::optional<std::string>>> kept_;
    support::TempDir bin_, record_, runtime_;
};

TEST_F(BrowserTest, TheAddressAppearsOnNoCommandLineAndOnlyThePlayerCanReadIt) {
    ASSERT_TRUE(openInSystemBrowser("http://127.0.0.1:40123/0f3a9secret?a=1&b='2'"));
    const std::string given = arguments();
    EXPECT_THAT(given, Not(HasSubstr("0f3a9secret")));
    ASSERT_THAT(given, testing::EndsWith(".html\n"));

    const std::string page = given.substr(0, given.size() - 1);
    EXPECT_THAT(support::readFile(page), HasSubstr("http://127.0.0.1:40123/0f3a9secret?a=1&#38;b=&#39;2&#39;"));
    const struct {
        std::string path;
        mode_t mode;
    } owned[] = {{page, 0600}, {std::filesystem::path(page).parent_path(), 0700}};
    for (const auto& [path, mode] : owned) {
        struct stat status {};
        ASSERT_EQ(lstat(path.c_str(), &status), 0) << path;
        EXPECT_EQ(status.st_mode & 07777, mode) << path;
        EXPECT_EQ(status.st_uid, geteuid()) << path;
    }
}

TEST_F(BrowserTest, WithoutARuntimeFolderThePageGoesAmongTheTemporaryFiles) {
    setenv("XDG_RUNTIME_DIR", (runtime_ / "gone").c_str(), 1);
    setenv("TMPDIR", runtime_.path().c_str(), 1);
    ASSERT_TRUE(openInSystemBrowser("http://127.0.0.1:40123/0f3a9secret"));
    EXPECT_THAT(arguments(), testing::StartsWith(runtime_ / "tamvelo-"));
}

TEST_F(BrowserTest, TheFilesGoWhenTheGameEnds) {
    EXPECT_EXIT(
        {
            openInSystemBrowser("http://127.0.0.1:40123/0f3a9secret");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    const std::string given = arguments();
    ASSERT_THAT(given, testing::StartsWith(runtime_ / ""));
    EXPECT_TRUE(std::filesystem::is_empty(runtime_.path()));
}

TEST_F(BrowserTest, ARealBrowserIsLedOnToTheAddress) {
    if (std::system("command -v chromium >/dev/null 2>&1") != 0) GTEST_SKIP() << "no headless browser here";
    support::ScriptedServer site;
    site.on("/0f3a9secret", {.body = "<p>the download page</p>", .headers = {{"Content-Type", "text/html"}}});
    record_.write("browse", "");

    ASSERT_TRUE(openInSystemBrowser(site.url("/0f3a9secret?a=1&b=2")));
    arguments();
    const auto requests = site.requests();
    const auto page = std::ranges::find(requests, "/0f3a9secret", &support::ScriptedServer::Request::path);
    ASSERT_NE(page, requests.end());
    EXPECT_EQ(page->query, "a=1&b=2");
}

}  // namespace
}  // namespace desktop
