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

# Links already below the target folder are never written through: not a
# link to a folder (its files would land there), to a file (overwritten),
# to a device or to nothing. Each is refused by name before anything is
# written, exit 1, and the link and what it names stay as they were. (A
# full disk is the memory backend's to stage: tests/pack_test.cpp.)
printf 'x%.0s' {1..5000} > "$work/src/big.bin"
"$pack" create "$work/f.rs" "$work/src" >/dev/null || fail "create for the links"
mkdir -p "$work/elsewhere" && printf 'mine\n' > "$work/victim.txt"
for case in folder file device dangling; do
  rm -rf "$work/x" && mkdir -p "$work/x"
  case $case in
    folder) ln -s "$work/elsewhere" "$work/x/ARTS"; at=ARTS ;;
    file) mkdir "$work/x/ARTS" && ln -s "$work/victim.txt" "$work/x/ARTS/menu.TK2"; at=ARTS/menu.TK2 ;;
    device) ln -s /dev/full "$work/x/big.bin"; at=big.bin ;;
    dangling) ln -s "$work/nothing" "$work/x/big.bin"; at=big.bin ;;
  esac
  err=$("$pack" extract "$work/f.rs" "$work/x" 2>&1); rc=$?
  [[ $rc == 1 && $err == *"symbolic link"* && $err == *"$work/x"* ]] ||
    fail "extract over a link to a $case: exit $rc: $err"
  [[ -L $work/x/$at ]] || fail "the link to a $case was removed"
  [[ -z $(ls -A "$work/elsewhere") ]] || fail "files were written through the link to a $case"
  [[ $(cat "$work/victim.txt") == mine ]] || fail "the file behind the link to a $case was overwritten"
  [[ -c /dev/full && ! -e $work/nothing ]] || fail "the link to a $case was followed"
  [[ ! -e $work/x/ARTS/menu.TK2 || -L $work/x/ARTS/menu.TK2 ]] || fail "something was extracted ($case)"
done
rm "$work/src/big.bin"

err=$("$pack" list "$work/missing.rs" 2>&1); [[ $? == 1 && $err == *"cannot open the archive"* ]] || fail "missing archive: $err"
head -c 270 "$work/t.rs" > "$work/cut.rs"
err=$("$pack" list "$work/cut.rs" 2>&1); [[ $? == 1 && $err == *"damaged archive"* ]] || fail "damaged archive: $err"
err=$("$pack" create "$work/x.rs" "$work/nowhere" 2>&1); [[ $? == 1 && $err == *"not a folder"* ]] || fail "missing folder: $err"
echo "tavrik-pack command line: all checks passed"
