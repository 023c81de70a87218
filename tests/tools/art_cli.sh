#!/usr/bin/env bash
# tavrik-art: exit codes, the files the reader opens by name, and the same
# bytes on a second run.
set -u
art=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$art" --help | grep -q 'usage: tavrik-art FOLDER' || fail "--help"
"$art" >/dev/null 2>&1; [[ $? == 2 ]] || fail "no arguments should exit 2"
touch "$work/file"
"$art" "$work/file" >/dev/null 2>&1; [[ $? == 1 ]] || fail "a file in the way should exit 1"

"$art" "$work/a" || fail "first run"
"$art" "$work/b" || fail "second run"
for f in coverek.png '!tavrik2.png' panel.png flow.png pmap.gif but_{1..7}.dat; do
  [[ -s $work/a/DATA/$f ]] || fail "DATA/$f missing"
done
diff -r "$work/a" "$work/b" >/dev/null || fail "two runs wrote different files"
echo "tavrik-art: all checks passed"
