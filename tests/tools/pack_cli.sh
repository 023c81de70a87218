#!/usr/bin/env bash
# The command line of tavrik-pack: help, exit codes, errors, a round trip.
set -u
pack=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$pack" --help | grep -q 'tavrik-pack create ARCHIVE DIR' || fail "--help"
"$pack" >/dev/null 2>&1; [[ $? == 2 ]] || fail "no arguments should exit 2"
"$pack" frobnicate x >/dev/null 2>&1; [[ $? == 2 ]] || fail "unknown command should exit 2"

mkdir -p "$work/src/ARTS" && printf 'hello\r\n' > "$work/src/ARTS/menu.TK2"
"$pack" create "$work/t.rs" "$work/src" >/dev/null || fail "create"
out=$("$pack" list "$work/t.rs") || fail "list"
[[ $out == *"7  ARTS/menu.TK2"* ]] || fail "list output: $out"
"$pack" extract "$work/t.rs" "$work/out" || fail "extract"
cmp -s "$work/src/ARTS/menu.TK2" "$work/out/ARTS/menu.TK2" || fail "round trip"

# A full disk (a link to /dev/full where a file is to go): the file that
# does not fit is named and the exit is 1, whether the stream's buffer took
# all of it (7 bytes: only the close can tell) or not (5000 bytes). The link
# and the device behind it stay: only a regular file is removed.
printf 'x%.0s' {1..5000} > "$work/src/big.bin"
"$pack" create "$work/f.rs" "$work/src" >/dev/null || fail "create for the full disk"
for victim in ARTS/menu.TK2 big.bin; do
  rm -rf "$work/full" && mkdir -p "$work/full/ARTS" && ln -s /dev/full "$work/full/$victim"
  err=$("$pack" extract "$work/f.rs" "$work/full" 2>&1); rc=$?
  [[ $rc == 1 && $err == *"$work/full/$victim"* ]] || fail "extract of $victim onto a full disk: exit $rc: $err"
  [[ -L $work/full/$victim && -c /dev/full ]] || fail "the link or the device behind it was removed"
done
rm "$work/src/big.bin"

err=$("$pack" list "$work/missing.rs" 2>&1); [[ $? == 1 && $err == *"cannot open the archive"* ]] || fail "missing archive: $err"
head -c 270 "$work/t.rs" > "$work/cut.rs"
err=$("$pack" list "$work/cut.rs" 2>&1); [[ $? == 1 && $err == *"damaged archive"* ]] || fail "damaged archive: $err"
err=$("$pack" create "$work/x.rs" "$work/nowhere" 2>&1); [[ $? == 1 && $err == *"not a folder"* ]] || fail "missing folder: $err"
echo "tavrik-pack command line: all checks passed"
