#!/bin/sh
# Each song's length in another tracker player against the game's own, within 1 %:
#   lengths.sh PLAYER SNDCHECK ASSETS WORK
# PLAYER is openmpt123 or xmp (Debian packages of the same names). Both stop where a song would
# start again, at its end or at the jump back to its loop, and neither shares code with
# libmodplug, so a module that only the game's player reads as meant shows here. Without the
# player installed the test is skipped (exit code 77), and says so.
set -eu
player=$1 sndcheck=$2 assets=$3 work=$4

if ! command -v "$player" >/dev/null 2>&1; then
    echo "SKIPPED: $player is not installed (Debian package $player); no song was compared with it"
    exit 77
fi
rm -rf "$work"
mkdir -p "$work"
"$sndcheck" modules "$assets" "$work" >"$work/game.txt"

# Seconds of one play as the player sees it.
seconds() {
    case "$player" in
    openmpt123)
        # "Duration...: 01:01.439"
        "$player" --info "$1" 2>/dev/null | sed -n 's/^Duration\.*: *//p' | awk -F: '{ if (NF == 3) print $1 * 3600 + $2 * 60 + $3; else print $1 * 60 + $2 }'
        ;;
    xmp)
        # its render's data chunk, 16-bit stereo at 44100 Hz after the 44-byte header
        "$player" -q -f 44100 -o "$1.wav" "$1" >/dev/null 2>&1
        bytes=$(od -An -t u4 -j 40 -N 4 "$1.wav" | tr -d ' ')
        awk -v b="$bytes" 'BEGIN { print b / 4 / 44100 }'
        ;;
    *)
        echo "unknown player $player" >&2
        exit 2
        ;;
    esac
}

failed=0
while read -r name game; do
    other=$(seconds "$work/$name.mod")
    if [ -z "$other" ]; then
        echo "FAIL $name: $player gave no length"
        failed=1
        continue
    fi
    verdict=$(awk -v a="$game" -v b="$other" 'BEGIN { d = a - b; if (d < 0) d = -d; print (d <= 0.01 * a) ? "ok" : "FAIL" }')
    echo "$verdict $name: game $game s, $player $other s"
    [ "$verdict" = ok ] || failed=1
done <"$work/game.txt"
exit $failed
