#!/usr/bin/env bash
# second-copy.sh PROGRAM: the real program started on a data folder that another copy holds, as from the desktop's
# menu. It must say why in a box of its own and on its error stream, open no window of the game, and end once the box
# is answered; with no display at all it must end by itself. Under Xvfb, whose one built-in font fonts/ lends to SDL's
# box under the names that it asks for.
set -euo pipefail

here=$(dirname "$(readlink -f "$0")")
[[ ${TAMVELO_SECOND_COPY_DISPLAY-} == own ]] ||
    TAMVELO_SECOND_COPY_DISPLAY=own exec xvfb-run -a -s "-screen 0 1280x720x24 -nolisten tcp -fp built-ins,$here/fonts" \
        "$0" "$@"

program=$(readlink -f "$1")
work=$(mktemp -d)
data=$work/data
log=$work/game.log
pid=

finish() {
    local status=$?
    [[ -z $pid ]] || kill -KILL "$pid" 2>/dev/null || true
    if ((status != 0)); then
        echo "--- the second copy's words:"
        cat "$log" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap finish EXIT

fail() {
    echo "second copy: $*" >&2
    exit 1
}

# The window that SDL names after the box's title, which is also the game's: the game's would be the size asked for.
boxes() { xwininfo -root -tree | awk '/"Tamvelo"/ { print $1, $(NF - 1) }'; }

# The other copy is this script, with the same lock that the game takes on its folder, kept to the end.
mkdir -p "$data"
exec 9>>"$data/lock"
flock -x -n 9 || fail "the folder's lock could not be taken"

# start [-u DISPLAY]: with the options of env.
start() {
    : >"$log"
    env "$@" HOME="$work" XDG_DATA_HOME= "$program" --verbose --size 1280x720 --data-dir "$data" --storage-dir "$work" \
        >"$log" 2>&1 9>&- &
    pid=$!
}

# Waits `seconds` at most for the copy to end, and keeps its exit code in `code`.
code=
end_within() {
    local seconds=$1
    for ((tenth = 0; tenth < seconds * 10; ++tenth)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "the second copy did not end within $seconds s"
    code=0
    wait "$pid" || code=$?
    pid=
}

told() {
    grep -qF "tamvelo: another copy of the game is running on the data folder $data/" "$log" ||
        fail "the error stream does not say why"
    ! grep -qF "drawing with" "$log" || fail "the second copy opened its window before it found the folder held"
}

start
box=
for ((tenth = 0; tenth < 300; ++tenth)); do
    box=$(boxes | head -n 1)
    [[ -z $box ]] || break
    kill -0 "$pid" 2>/dev/null || fail "the second copy ended without a box"
    sleep 0.1
done
[[ -n $box ]] || fail "no box within 30 s"
read -r id size <<<"$box"
[[ $size != 1280x720* ]] || fail "a window of the game's size opened: $size"
told
xdotool key --window "$id" Return 2>/dev/null
end_within 10
((code == 1)) || fail "the second copy ended with code $code once its box was answered"

start -u DISPLAY
end_within 10
((code == 1)) || fail "with no display the second copy ended with code $code"
told
echo "second copy: told in a box and on its error stream, no window, ended with code 1; and so with no display"
