#!/usr/bin/env bash
# Speed of the text filter from start to exit: a 10,000,000-character text with
# CR LF line breaks, 10,000 mash passes (--count 9999), the result written to a
# file. Prints the fastest and the median wall time; with hyperfine installed it
# does the timing instead.
#   bench/filter_speed.sh [path/to/glossmill]      (RUNS=10 by default)
set -euo pipefail
program=$(realpath "${1:-build/bin/glossmill}")
runs=${RUNS:-10}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"

yes $'the cut-up is a chance technique in which a text is cut up and rearranged\r' \
    | head -c 10000000 > text.txt || true
command=("$program" --mash --count 9999 --ratio 23 --seed 1 text.txt)

if command -v hyperfine > /dev/null; then
    hyperfine --warmup 1 --runs "$runs" --output=pipe "${command[*]}"
    exit
fi

"${command[@]}" > out.txt # warm-up
for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "${command[@]}" > out.txt
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
done | sort -n | awk -v runs="$runs" '{ t[NR] = $1 }
    END { printf "10,000,000 characters, 10,000 mash passes: fastest %d ms, median %d ms (%d runs)\n",
          t[1], t[int((NR + 1) / 2)], runs }'
