#!/bin/sh
# install_test.sh BUILD_DIR APP_ID: installs the build into a fresh prefix and checks that
# everything is in its standard place and that the installed player plays from there.
set -eu
build=$1
id=$2
prefix=$(mktemp -d "${TMPDIR:-/tmp}/qt-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix/usr" >"$prefix/install.log" || { cat "$prefix/install.log"; fail "cmake --install"; }
p=$prefix/usr
[ -x "$p/bin/quimbletoft" ] || fail "no bin/quimbletoft"
for f in share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/man/man6/quimbletoft.6 \
         share/quimbletoft/BG.png share/quimbletoft/jungle_instrument.mp3; do
  [ -f "$p/$f" ] || fail "no $f"
done
for size in 16 22 24 32 48 64 128 256 512; do
  [ -f "$p/share/icons/hicolor/${size}x${size}/apps/$id.png" ] || fail "no ${size}x${size} icon"
done

# The installed player takes the installed assets, also after the prefix moved.
mv "$p" "$prefix/moved"
p=$prefix/moved
[ "$("$p/bin/quimbletoft" --asset-dir)" = "$p/share/quimbletoft" ] || fail "asset folder: $("$p/bin/quimbletoft" --asset-dir)"
printf 'frames 3\ntap 538 203\nframes 40\nshot menu.png\n' >"$prefix/script.txt"
"$p/bin/quimbletoft" --headless --script "$prefix/script.txt" --out "$prefix/out" --trace "$prefix/out/trace.jsonl" \
  2>"$prefix/stderr" || { cat "$prefix/stderr"; fail "the installed player did not run"; }
grep -q '"scene":"HelloWorld"' "$prefix/out/trace.jsonl" || fail "the main menu never came"
if grep '"kind":"missing"' "$prefix/out/trace.jsonl"; then fail "a picture or sound is missing"; fi
[ -s "$prefix/out/menu.png" ] || fail "no shot"

# The installed desktop files are the valid ones.
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$p/share/applications/$id.desktop"; fi
if command -v appstreamcli >/dev/null; then appstreamcli validate --no-net "$p/share/metainfo/$id.metainfo.xml" >/dev/null; fi
echo "installed and played from $p"
