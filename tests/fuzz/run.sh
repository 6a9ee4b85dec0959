#!/usr/bin/env bash
# run.sh NAME BIN SECONDS WORK BUILD_SEEDS ASSETS SOURCE
# Runs the fuzz target NAME (the program BIN) over every seed once, then mutates them for
# SECONDS. Its seeds: the committed corpus SOURCE/tests/fuzz/corpus/NAME (findings kept with
# their fix), the seeds the build made in BUILD_SEEDS/NAME, the game's own small assets of its
# kind from ASSETS, and for scripts the examples. New inputs go to WORK/corpus (made afresh
# unless QT_FUZZ_KEEP=1), findings to WORK/findings; seed folders are never written.
# QT_FUZZ_JOBS=N fuzzes on N processes and goes on past findings. Exits non-zero on a finding.
set -euo pipefail
name=$1 bin=$2 seconds=$3 work=$4 built=$5 assets=$6 source=$7
jobs=${QT_FUZZ_JOBS:-1}

seeds=()
for d in "$source/tests/fuzz/corpus/$name" "$built/$name"; do
  [ -d "$d" ] && seeds+=("$d")
done
if [ "$name" = script ]; then seeds+=("$source/examples"); fi
if [ "${QT_FUZZ_KEEP:-0}" != 1 ]; then rm -rf "$work/corpus"; fi
mkdir -p "$work/corpus" "$work/findings"
# Real pictures of the game (the small ones, so that the fuzzer stays quick).
if [ "$name" = png ]; then find "$assets" -maxdepth 1 -name '*.png' -size -8k -exec cp -t "$work/corpus" {} +; fi

files=()
while IFS= read -r -d '' f; do files+=("$f"); done < <(find "${seeds[@]}" "$work/corpus" -type f -print0 | sort -z)
echo "== $name: every seed once (${#files[@]} files)"
if ! "$bin" -artifact_prefix="$work/findings/" "${files[@]}" >"$work/seeds.log" 2>&1; then
  tail -n 40 "$work/seeds.log"
  echo "a seed fails: see above"
  exit 1
fi

echo "== $name: fuzzing for $seconds s on $jobs process(es)"
fork=()
if [ "$jobs" -gt 1 ]; then fork=(-fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1); fi
status=0
"$bin" "${fork[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/findings/" "$work/corpus" "${seeds[@]}" >"$work/fuzz.log" 2>&1 || status=$?
grep -E '^#[0-9]+.*DONE|^stat::|ERROR|SUMMARY|^INFO: fuzzed for|^INFO: exiting' "$work/fuzz.log" | tail -n 20 || true
found=$(find "$work/findings" -type f | wc -l)
if [ "$status" -ne 0 ] || [ "$found" -gt 0 ]; then
  tail -n 60 "$work/fuzz.log"
  echo "== $name: $found finding(s) in $work/findings"
  exit 1
fi
