#!/usr/bin/env bash
# check-layers.sh SOURCE_DIR [LINKS_FILE]: fails when a file includes, or a library links, a folder that stands
# above its own.
#
# The game's folders stand in this order, each using only those before it:
#     engine < app < common < widgets < online < library < game < hub < desktop
# The local server stands apart: it includes nothing of the game and the game nothing of it, since the two meet over
# HTTP only. desktop alone may include it, to start it beside the game.
#
# Under tests/, a folder that mirrors one of src/ keeps to that folder's place, and support/<folder> stands where
# <folder> does (support/base below engine); any test may start the local server. The tests of the server itself use
# nothing of the game. Journeys, fuzzing, the picture tour, the soak and the benchmark play the whole game and may
# use any folder. The asset tools run before the game is built and include none of it.
#
# LINKS_FILE has a line "target: library..." for each CMake target, as cmake/LayerLinks.cmake writes it.
set -euo pipefail

root=${1:?usage: check-layers.sh SOURCE_DIR [LINKS_FILE]}
links=${2-}
cd "$root"

order="engine app common widgets online library game hub desktop"

# Every include of a file under src/, tests/, bench/ and tools/ as "path:line:text".
includes() {
    grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
        '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' src tests bench tools 2>/dev/null || true
}

{
    includes | sed 's/^/include /'
    [[ -z $links ]] || sed 's/^/link /' "$links"
} | awk -v order="$order" '
BEGIN {
    n = split(order, names, " ")
    for (i = 1; i <= n; i++) rank[names[i]] = i
    rank["base"] = 0   # support/base: fixtures that need no folder of the game
    chain = order; gsub(/ /, " < ", chain)
    failures = 0
}

# The place of a file or target, as "kind folder": kind is src, test, free (may use anything) or tool.
function placeOf(path,    parts, count) {
    count = split(path, parts, "/")
    if (parts[1] == "src" && count >= 3) return "src " parts[2]
    if (parts[1] == "tools") return "tool -"
    if (parts[1] == "tests" && parts[2] == "support" && count >= 4) return "test " parts[3]
    if (parts[1] == "tests" && count >= 3 && (parts[2] in rank || parts[2] == "server")) return "test " parts[2]
    return "free -"
}

# The folder that an include names, or "" for one outside the game (a system header, a neighbour in the same folder).
function folderOf(name, fromTests,    parts) {
    split(name, parts, "/")
    if (fromTests && parts[1] == "support" && (parts[2] in rank)) return parts[2]
    if (parts[1] in rank && parts[1] != "base" || parts[1] == "server") return parts[1]
    return ""
}

# Why a user in <kind, folder> may not use <used>, or "" when it may.
function refusal(kind, folder, used) {
    if (kind == "free" || used == "" || used == folder) return ""
    if (kind == "tool") return "the asset tools run before the game is built and use none of it"
    if (used == "base") return ""
    if (folder == "server") return "the server meets the game over HTTP only and uses nothing of it"
    if (used == "server") {
        if (kind == "test" || folder == "desktop") return ""
        return "only desktop starts the local server; the game meets it over HTTP only"
    }
    if (rank[used] > rank[folder]) return folder " stands below " used " (" chain ")"
    return ""
}

function fail(where, what, why) {
    printf "%s: %s: %s\n", where, what, why
    failures++
}

$1 == "include" {
    line = substr($0, 9)
    split(line, field, ":")
    path = field[1]; number = field[2]
    text = substr(line, length(path) + length(number) + 3)
    if (!match(text, /["<][^">]+[">]/)) next
    name = substr(text, RSTART + 1, RLENGTH - 2)
    split(placeOf(path), place, " ")
    if (place[1] != "free" && name ~ /(^|\/)\.\.\//) {
        fail(path ":" number, "includes \"" name "\"", "name the folder instead of climbing out of this one")
        next
    }
    why = refusal(place[1], place[2], folderOf(name, path ~ /^tests\//))
    if (why != "") fail(path ":" number, "includes \"" name "\"", why)
    next
}

# A CMake target: a folder of src/ is a library of its name; <folder>_support and <folder>_tests are its fixtures and
# tests.
function targetPlace(target,    folder) {
    if (target in rank || target == "server") return "src " target
    if (match(target, /_(support|tests)$/)) {
        folder = substr(target, 1, RSTART - 1)
        if (folder in rank || folder == "server") return "test " folder
    }
    return "free -"
}

function linkedFolder(library, fromTests,    folder) {
    if (library in rank && library != "base" || library == "server") return library
    if (fromTests && match(library, /_support$/)) {
        folder = substr(library, 1, RSTART - 1)
        if (folder in rank) return folder
    }
    return ""
}

$1 == "link" {
    target = $2; sub(/:$/, "", target)
    split(targetPlace(target), place, " ")
    for (i = 3; i <= NF; i++) {
        why = refusal(place[1], place[2], linkedFolder($i, place[1] == "test"))
        if (why != "") fail("target " target, "links " $i, why)
    }
    next
}

END {
    if (failures) {
        printf "%d use%s against the order of the folders\n", failures, failures == 1 ? "" : "s"
        exit 1
    }
}
'
