#!/usr/bin/env bash
# first-play.sh PROGRAM: a newcomer's first evening with the real program, in a window under Xvfb and with the mouse
# and keyboard of xdotool. Guest login, the daily reward, the tutorial's starter song, a difficulty, the ready screen,
# a play on the keyboard with a pause, the result and the list; then a second start that finds it all kept.
#
# Places are window pixels at 1280x720, where a design point is 1.125 pixels.
set -euo pipefail

# A display of its own, whatever the caller has.
[[ ${TAMVELO_FIRST_PLAY_DISPLAY-} == own ]] ||
    TAMVELO_FIRST_PLAY_DISPLAY=own exec xvfb-run -a -s "-screen 0 1280x720x24 -nolisten tcp" "$0" "$@"

program=$(readlink -f "$1")
work=$(mktemp -d)
log=$work/game.log
data=$work/home/.local/share/tamvelo
pid=

finish() {
    local status=$?
    [[ -z $pid ]] || kill -KILL "$pid" 2>/dev/null || true
    if ((status != 0)); then
        echo "--- the game's last words:"
        tail -n 40 "$log" 2>/dev/null || true
        [[ -z ${DISPLAY-} ]] || import -window root "$work/failed.png" 2>/dev/null && echo "screen: $work/failed.png"
    else
        rm -rf "$work"
    fi
}
trap finish EXIT

fail() {
    echo "first play: $*" >&2
    exit 1
}

# Waits for a line of the game's log, so that no step depends on how fast the machine is.
wait_for() {
    local pattern=$1 seconds=${2:-60}
    for ((tenth = 0; tenth < seconds * 10; ++tenth)); do
        grep -qF -- "$pattern" "$log" && return 0
        kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for: $pattern"
        sleep 0.1
    done
    fail "no '$pattern' within $seconds s"
}

click() {
    xdotool mousemove "$1" "$2" click 1
    sleep "${3:-1.5}"
}

start_game() {
    : >"$log"
    HOME=$work/home XDG_DATA_HOME= "$program" --verbose --size 1280x720 >"$log" 2>&1 &
    pid=$!
    wait_for "LoginLayer::responseAppInfo : true"
    sleep 2.5  # the logo's splash
    # On a busy machine the answer may come after the title screen has given up on it: its alert asks again.
    if grep -qF "showAlert : 1019" "$log"; then
        click 640 518 3
    fi
}

stop_game() {
    kill -TERM "$pid"
    wait "$pid" || fail "the game did not end cleanly on SIGTERM"
    pid=
}

# Every lane key, again and again: a note that comes near is met early enough to count.
drum() {
    local until=$1
    for ((beat = 0; beat < until * 20; ++beat)); do
        xdotool key --delay 0 d f j k
        sleep 0.05
        [[ -z ${2-} ]] || ! grep -qF -- "$2" "$log" || return 0
    done
}

score_of_first_play() {
    grep -o '"score":[0-9.]*' "$data/tmp/userMusicScore.json" | head -n 1 | cut -d: -f2
}

run() {
    mkdir -p "$work/home"
    start_game

    click 640 400  # the title
    click 640 318 4  # play as a guest
    wait_for "responseUserInfo : success"
    sleep 4  # the list comes, and the calendar over it
    click 640 518  # the day's reward
    click 1012 135  # the calendar's close button
    wait_for "AttendanceLayer::onExit" 10

    click 519 420 1  # the tutorial's recommended song
    for ((tries = 0; tries < 300; ++tries)); do
        compgen -G "$work/home/Tamvelo/songs/*.osz" >/dev/null && break
        sleep 0.1
    done
    compgen -G "$work/home/Tamvelo/songs/*.osz" >/dev/null || fail "the starter song did not download"
    sleep 3

    click 350 470  # its tile
    click 640 470  # the Normal card
    click 930 620 0  # start
    wait_for "createScheduleList" 20
    drum 15
    xdotool key Escape
    sleep 1.5
    click 902 578 0  # resume
    drum 200 "responseGameResult"
    wait_for "responseGameResult: success" 10
    sleep 3
    click 370 627 3  # back to the songs

    local score
    score=$(score_of_first_play)
    [[ -n $score && ${score%.*} -gt 0 ]] || fail "the play scored nothing: '$score'"
    stop_game

    start_game
    click 640 400 4  # the title: the stored guest login needs no chooser
    wait_for "responseUserInfo : login type 1" 20
    wait_for "getMusicList #4" 20
    sleep 2
    [[ $(score_of_first_play) == "$score" ]] || fail "the best score changed across a restart"
    grep -qx '"LOGIN_TYPE" "1"' "$data/settings.txt" || fail "the login type was not kept"
    grep -q '"GAME_NOTE_DIFFICULTY"' "$data/settings.txt" || fail "the difficulty was not kept"
    stop_game
    echo "first play: scored $score, kept across a restart"
}

run
