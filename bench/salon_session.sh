#!/bin/sh
# Ten minutes of continuous cutting and dyeing in the panda's salon, played by the headless
# runner: the script is written here, the runner plays it under /usr/bin/time, and the dumps
# at minutes 1 and 10 give the node count. Prints the peak resident memory, the wall time
# and the node counts.
#   bench/salon_session.sh [build/default/bin/quimbletoft] [OUT_DIR]
set -eu
player=${1:-build/default/bin/quimbletoft}
out=${2:-$(mktemp -d)}
mkdir -p "$out"
script="$out/session.txt"
{
    echo "frames 10"
    echo "tap 538 203"
    echo "wait 1.5"
    echo "tap 518 350"
    echo "wait 0.8"
    echo "tap 327 440"
    echo "wait 0.8"
    echo "tap 852 704"
    echo "wait 0.5"
    # 8 s a round: 4 s of scissors over the crown, 2 s of a colour, 2 s of hair oil.
    swatch=1
    round=0
    while [ $round -lt 75 ]; do
        x=$((900 + ((swatch - 1) % 3) * 50))
        case $(((swatch - 1) / 3)) in 0) y=655 ;; 1) y=540 ;; 2) y=425 ;; 3) y=308 ;; *) y=191 ;; esac
        echo "tap 86 414"
        echo "drag 370 600 640 470 118"
        echo "drag 640 470 370 600 118"
        echo "tap $x $y"
        echo "drag 370 560 640 520 118"
        echo "tap 81 300"
        echo "drag 640 560 370 500 116"
        round=$((round + 1))
        swatch=$((swatch % 15 + 1))
        [ $round -eq 8 ] && echo "dump minute-1.json"
    done
    echo "dump minute-10.json"
} > "$script"
/usr/bin/time -v "$player" --headless --script "$script" --out "$out" 2> "$out/time.txt" > /dev/null
grep -E "Maximum resident|Elapsed" "$out/time.txt"
for m in 1 10; do
    echo "nodes at minute $m: $(grep -o '"type"' "$out/minute-$m.json" | wc -l)"
done
