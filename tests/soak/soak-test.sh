#!/usr/bin/env bash
# soak-test.sh SOAK LANES EXPECTED [--update]: plays the shared beatmaps with tamvelo-soak at that many lanes and
# compares every line with the kept file, so that a change to note generation or scoring shows as a changed line.
# --update writes the file anew instead: see README.md. Exits with 77, a skip, where there are no shared beatmaps,
# but fails under CI (CI=true), where they must be.
set -euo pipefail

soak=$1 lanes=$2 expected=$3 update=${4-}

# As the tests' own support finds them: the folder that TAMVELO_TEST_BEATMAPS names, or else the nearest
# shared/beatmaps above the checkout.
find_beatmaps() {
    if [[ -v TAMVELO_TEST_BEATMAPS ]]; then
        [[ -d $TAMVELO_TEST_BEATMAPS ]] && echo "$TAMVELO_TEST_BEATMAPS"
        return 0
    fi
    local folder
    folder=$(cd "$(dirname "$(readlink -f "$0")")/../.." && pwd)
    while [[ $folder != / ]]; do
        folder=$(dirname "$folder")
        if [[ -d ${folder%/}/shared/beatmaps ]]; then
            echo "${folder%/}/shared/beatmaps"
            return 0
        fi
    done
}

beatmaps=$(find_beatmaps)
if [[ -z $beatmaps ]]; then
    if [[ ${CI-} == true ]]; then
        echo "CI needs the shared beatmaps: put them in ../shared/beatmaps or name them in TAMVELO_TEST_BEATMAPS"
        exit 1
    fi
    echo "no shared beatmaps here"
    exit 77
fi

actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
status=0
"$soak" "$beatmaps" --lines "$lanes" >"$actual" || status=$?

if [[ $update == --update ]]; then
    ((status == 0)) || { echo "a run did not end; $expected is left as it was"; exit 1; }
    cp "$actual" "$expected"
    echo "wrote $(wc -l <"$expected") lines to $expected"
    exit 0
fi

# Set, .osu entry, played or refused, head notes made, PERFECT, GREAT, GOOD, MISS, max combo, fevers,
# lowest health, score, grade.
if ! diff -u --label "kept $(basename "$expected")" --label "played now" "$expected" "$actual"; then
    echo "the bot's figures at $lanes lanes changed; if that is meant, write the kept file anew as README.md says"
    exit 1
fi
((status == 0)) || { echo "a run did not end"; exit 1; }
