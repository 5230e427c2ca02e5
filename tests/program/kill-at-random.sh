#!/usr/bin/env bash
# kill-at-random.sh PROGRAM HOME_MAKER [KILLS]: kills the real program with SIGKILL at random moments of its start,
# its songs folder scan, a download and a run of saved settings, KILLS times (200 by default), in a window under Xvfb.
# After each kill the settings, the best scores, the server's database and the player's own archives must be as they
# were; now and then, and at the end, the game must start to its list again.
#
# TAMVELO_KILL_SEED picks the moments; the places of the clicks are window pixels at 1280x720.
set -euo pipefail

# A display of its own, whose key lies where no clean-up of the shared temporary folder finds it.
if [[ ${TAMVELO_KILL_DISPLAY-} != own ]]; then
    keys=$(mktemp -d)
    status=0
    TAMVELO_KILL_DISPLAY=own xvfb-run -a -f "$keys/Xauthority" -s "-screen 0 1280x720x24 -nolisten tcp" "$0" "$@" ||
        status=$?
    rm -rf "$keys"
    exit $status
fi

program=$(readlink -f "$1")
home_maker=$(readlink -f "$2")
kills=${3:-200}
RANDOM=${TAMVELO_KILL_SEED:-1229}
work=$(mktemp -d)
home=$work/home
data=$home/.local/share/tamvelo
songs=$home/Tamvelo/songs
log=$work/game.log
pid=
clicker=

finish() {
    local status=$?
    [[ -z $clicker ]] || kill "$clicker" 2>/dev/null || true
    [[ -z $pid ]] || kill -KILL "$pid" 2>/dev/null || true
    if ((status != 0)); then
        echo "--- the game's last words:"
        tail -n 30 "$log" 2>/dev/null || true
        echo "kept: $work"
    else
        rm -rf "$work"
    fi
}
trap finish EXIT

fail() {
    echo "kill at random: $*" >&2
    exit 1
}

scores() { sqlite3 "$data/server.db" "SELECT user, set_id, beatmap_id, grade, points FROM scores ORDER BY 1, 2, 3"; }
player() { sqlite3 "$data/server.db" "SELECT user, login_type, dia, experience, unlocked_speed FROM users ORDER BY 1"; }
kept_settings() { grep -E '^"(LOGIN_TYPE|MUSIC_SORT_TYPE|GAME_NOTE_DIFFICULTY)" ' "$data/settings.txt" | sort; }

# A home with a guest who has played, a best score, a chosen sort and forty archives of the player's own.
mkdir -p "$home"
"$home_maker" "$home" >"$work/prepare.log" 2>&1 ||
    { tail -n 20 "$work/prepare.log"; fail "the home could not be laid out"; }
(cd "$songs" && sha256sum user-*.osz) >"$work/archives.sha"
scores >"$work/scores"
player >"$work/player"
kept_settings >"$work/settings"
[[ -s $work/scores ]] || fail "the home has no best score"
read -r _ list_x list_y < <(grep listType "$home/buttons.txt")
read -r _ sort_x sort_y < <(grep sort "$home/buttons.txt")

wait_for() {
    local pattern=$1 seconds=${2:-40}
    for ((tenth = 0; tenth < seconds * 10; ++tenth)); do
        grep -qF -- "$pattern" "$log" 2>/dev/null && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

start_game() {
    : >"$log"
    HOME=$home XDG_DATA_HOME= "$program" --verbose --size 1280x720 >"$log" 2>&1 &
    pid=$!
}

# What a player does meanwhile: passes the title, and on the list changes settings again and again.
play_along() {
    local saves=$1
    wait_for "LoginLayer::responseAppInfo : true" || return 0
    sleep 2.5
    xdotool mousemove 640 400 click 1
    wait_for "getMusicList #4" || return 0
    ((saves)) || return 0
    for ((press = 0; press < 30; ++press)); do
        xdotool mousemove "$list_x" "$list_y" click 1
        sleep 0.1
        if ((press % 7 == 3)); then
            xdotool mousemove "$sort_x" "$sort_y" click 1
            sleep 0.4
            xdotool key Escape
        fi
    done
}

starter_url() {
    local port
    port=$(grep -o 'http://127.0.0.1:[0-9]*/tamvelo/' "$log" | head -n 1)
    echo "${port}songs/starter.osz"
}

# A download that the game takes up again at its start.
queue_download() {
    local url=$1 name
    name=$(printf '%s' "$url" | sha1sum | cut -d' ' -f1).osz
    rm -f "$songs/$name" "$songs/$name.part"
    mkdir -p "$data/tmp"
    printf '{"%s": {"url": "%s", "zipFileName": "%s", "status": 3, "setID": "%s"}}\n' \
        "$url" "$url" "$name" "$url" >"$data/tmp/musicDownload.json"
}

check_kept() {
    local when=$1
    (cd "$songs" && sha256sum --quiet -c "$work/archives.sha") || fail "$when: an archive of the player's changed"
    [[ $(sqlite3 "$data/server.db" "PRAGMA integrity_check") == ok ]] || fail "$when: the server's database is damaged"
    [[ $(scores) == "$(cat "$work/scores")" ]] || fail "$when: the best scores changed"
    [[ $(player) == "$(cat "$work/player")" ]] || fail "$when: the player's record changed"
    [[ $(kept_settings) == "$(cat "$work/settings")" ]] || fail "$when: the settings changed"
    # Quoted keys and values in pairs, and the closing mark.
    python3 -c 'import shlex, sys; words = shlex.split(open(sys.argv[1]).read()); sys.exit(words[-1:] != ["end"] or len(words) % 2 == 0)' \
        "$data/settings.txt" || fail "$when: the settings file is damaged"
    local cache
    for cache in "$data"/tmp/*.json; do
        [[ -e $cache ]] || continue
        python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$cache" 2>/dev/null ||
            fail "$when: $(basename "$cache") is damaged"
    done
    return 0
}

# The game comes up to its list, with every set, and ends cleanly.
check_starts() {
    local when=$1
    start_game
    play_along 0 &
    clicker=$!
    wait_for "getMusicList #4" 60 || fail "$when: the game did not start to its list"
    kill "$clicker" 2>/dev/null || true
    wait "$clicker" 2>/dev/null || true
    clicker=
    sleep 1
    kill -TERM "$pid"
    wait "$pid" || fail "$when: the game did not end cleanly"
    pid=
    check_kept "$when"
}

check_starts "the first start"
url=$(starter_url)
declare -A by_kind=([scan]=0 [download]=0 [saves]=0)
for ((kill_no = 1; kill_no <= kills; ++kill_no)); do
    case $((kill_no % 3)) in
        0) kind=scan; rm -f "$data/tmp/musicList.json" ;;
        1) kind=download; queue_download "$url" ;;
        2) kind=saves ;;
    esac
    start_game
    play_along $([[ $kind == saves ]] && echo 1 || echo 0) &
    clicker=$!
    sleep "$((RANDOM % 9000 / 1000 + 1)).$((RANDOM % 1000))"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=
    kill "$clicker" 2>/dev/null || true
    wait "$clicker" 2>/dev/null || true
    clicker=
    by_kind[$kind]=$((by_kind[$kind] + 1))
    check_kept "kill $kill_no ($kind)"
    ((kill_no % 20)) || check_starts "the start after kill $kill_no"
done
check_starts "the last start"
echo "kill at random: $kills kills (${by_kind[scan]} in scans, ${by_kind[download]} in downloads," \
    "${by_kind[saves]} in saves): everything kept, and the game started again each time"
