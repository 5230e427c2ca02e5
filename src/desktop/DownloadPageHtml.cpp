/*
 * Turns the download page's content into one HTML text. The caller's words pass through
 * escapedHtml on their way in, while the style, the song rows and the message paragraph are put in
 * as finished markup. Song rows are built first, each as a form of its own, and the page template
 * then takes everything by name.
 */
#include "desktop/DownloadPageHtml.h"

#include <fmt/format.h>

#include <algorithm>
#include <span>

namespace desktop {
namespace {

// This goes into the page as an argument, which fmt does not scan, so its braces can stay single.
// Inside kPage itself they would be read as fields.
constexpr const char* kStyle = R"(
body { margin: 0; min-height: 100vh; color: #f2ecff; font: 17px/1.5 Roboto, system-ui, sans-serif;
       background: radial-gradient(circle at 50% 0, #35135e, #0b0718 70%) }
main { max-width: 680px; margin: auto; padding: 40px 20px }
h1 { margin: 0; color: #ff2da8; letter-spacing: .12em; text-shadow: 0 0 18px #ff2da888 }
h2 { margin: 32px 0 10px; font-size: 18px; color: #00edff }
header, form { display: flex; gap: 14px; align-items: center; justify-content: space-between }
form, .message { margin: 10px 0; padding: 14px 18px; border: 1px solid #ffffff24; border-radius: 14px;
                 background: #ffffff0f; overflow-wrap: anywhere }
.message { margin-top: 24px; border-color: #00edff; white-space: pre-line }
small { display: block; color: #b4a6d6; overflow-wrap: anywhere }
input { flex: 1; min-width: 0; padding: 10px; border: 1px solid #8a4dff; border-radius: 8px; background: #0b0718;
        color: inherit; font: inherit }
button { flex: none; padding: 10px 24px; border: 0; border-radius: 22px; color: #fff; font: inherit; cursor: pointer;
         background: linear-gradient(90deg, #e0189a, #7a3cf0) }
)";

constexpr const char* kPage = R"(<!doctype html>
<meta charset="utf-8"><meta name="viewport" content="width=device-width">
<title>Tamvelo - {download}</title><style>{style}</style>
<main>
<header><h1>TAMVELO</h1><span>{download} <b id="count">{count} / {limit}</b></span></header>
{message}
<h2>{list}</h2>
{songs}
<h2>{download}</h2>
<form method="post"><input name="url" type="url" required placeholder="https://&hellip;/song.osz" aria-label="URL">
<button>{button}</button></form>
<small>{path} {folder}</small>
<p><small>{attention}</small></p>
</main>
)";

// The fields are filled in order: title, artist, address, button label. The button carries the
// address under the name "url", so pressing it posts the same field as the typed form.
constexpr const char* kSong =
    R"(<form method="post"><span>{}<small>{}</small></span><button name="url" value="{}">{}</button></form>)";

}  // namespace

std::string escapedHtml(const std::string& text) {
    std::string html;
    html.reserve(text.size());
    for (const char c : text) {
        // These five characters could end a text or a quoted attribute. Each becomes its character
        // number, so "<" turns into "&#60;". Other bytes, including those of UTF-8 letters, pass
        // unchanged. Escaping twice would show the codes to the player, as "&" is itself replaced.
        if (std::string_view("&<>\"'").find(c) == std::string_view::npos) {
            html += c;
        } else {
            html += fmt::format("&#{};", int{c});
        }
    }
    return html;
}

std::string downloadPageHtml(const DownloadPageContent& content) {
    using namespace fmt::literals;
    const auto text = [&](const char* key) { return escapedHtml(content.info.getString(key)); };

    std::string songs;
    // first() must not be asked for more songs than there are, so the smaller number is taken.
    const std::size_t shown = std::min(content.songs.size(), kMostOfferedSongs);
    for (const auto& song : std::span(content.songs).first(shown)) {
        songs += fmt::format(kSong, escapedHtml(song.title), escapedHtml(song.artist), escapedHtml(song.url),
                             text("btnDownload"));
    }
    // Without a message the whole paragraph is left out, so no empty box is drawn.
    const std::string message =
        content.message.empty() ? "" : R"(<p class="message" role="status">)" + escapedHtml(content.message) + "</p>";

    return fmt::format(kPage, "style"_a = kStyle, "download"_a = text("txtTitle"), "count"_a = content.count,
                       "limit"_a = content.limit, "message"_a = message, "list"_a = text("txtList"), "songs"_a = songs,
                       "button"_a = text("btnDownload"), "path"_a = text("txtPath"), "folder"_a = text("sdcard"),
                       "attention"_a = text("txtAttention"));
}

}  // namespace desktop
