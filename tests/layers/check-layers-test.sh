#!/usr/bin/env bash
# check-layers-test.sh: holds check-layers.sh to each of its rules, one made-up tree a case.
set -euo pipefail

check=$(dirname "$(readlink -f "$0")")/check-layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect WHAT VERDICT: VERDICT is "ok", or a piece of the message that the check must print as it fails.
expect() {
    local what=$1 verdict=$2 output status=0
    output=$("$check" "$work/tree" "$work/tree/links.txt" 2>&1) || status=$?
    if [[ $verdict == ok ]]; then
        ((status == 0)) && return
        echo "FAIL $what: should pass, but the check said:"$'\n'"$output"
    else
        ((status != 0)) && [[ $output == *"$verdict"* ]] && return
        echo "FAIL $what: should fail with \"$verdict\", but the check said (status $status):"$'\n'"$output"
    fi
    failures=$((failures + 1))
}

# include FILE HEADER VERDICT: FILE alone includes HEADER.
include() {
    rm -rf "$work/tree" && mkdir -p "$work/tree/$(dirname "$1")" && touch "$work/tree/links.txt"
    printf '#pragma once\n#include <vector>\n  #  include "%s"\n' "$2" >"$work/tree/$1"
    expect "$1 including $2" "$3"
}

# link TARGET LIBRARIES VERDICT: TARGET alone links LIBRARIES.
link() {
    rm -rf "$work/tree" && mkdir -p "$work/tree/src"
    echo "$1: $2" >"$work/tree/links.txt"
    expect "$1 linking $2" "$3"
}

include src/game/GameData.cpp "library/Library.h" ok
include src/game/GameData.cpp "game/GameData.h" ok
include src/game/GameData.cpp "GameDataLanes.h" ok
include src/desktop/Host.h "server/LocalServer.h" ok
include src/common/Common.h "widgets/Button.h" "src/common/Common.h:3: includes \"widgets/Button.h\": common stands below widgets"
include src/engine/text/Label.cpp "app/Globals.h" "engine stands below app"
include src/hub/MainLayer.cpp "desktop/Host.h" "hub stands below desktop"
include src/game/GameResult.cpp "server/Scores.h" "only desktop starts the local server"
include src/server/Routes.cpp "common/CommonFunc.h" "the server meets the game over HTTP only"
include src/online/Login.cpp "../hub/MainLayer.h" "name the folder instead of climbing"
include tests/online/LoginTest.cpp "server/LocalServer.h" ok
include tests/online/LoginTest.cpp "support/online/Server.h" ok
include tests/online/LoginTest.cpp "support/base/TempDir.h" ok
include tests/online/LoginTest.cpp "support/game/PlayHarness.h" "online stands below game"
include tests/online/LoginTest.cpp "hub/MainLayer.h" "online stands below hub"
include tests/support/base/TempDir.h "engine/files/Files.h" "base stands below engine"
include tests/server/RoutesTest.cpp "game/GameData.h" "the server meets the game over HTTP only"
include tests/server/RoutesTest.cpp "support/base/TempDir.h" ok
include tests/journeys/PlayTest.cpp "desktop/Host.h" ok
include bench/HubBench.cpp "hub/MainLayer.h" ok
include tools/art/Bake.cpp "engine/render/Texture.h" "the asset tools run before the game is built"

link game "game_options library PkgConfig::JSON" ok
link desktop "hub server" ok
link online "widgets library" "target online: links library: online stands below library"
link game "library server" "only desktop starts the local server"
link server "engine" "the server meets the game over HTTP only"
link online_support "online server widgets_support" ok
link hub_tests "hub desktop_support" "hub stands below desktop"
link app_tests "engine_support common" "app stands below common"
link journeys_tests "desktop_support" ok

if ((failures)); then
    echo "$failures cases of the layer check went wrong"
    exit 1
fi
echo "every case of the layer check held"
