#!/usr/bin/env bash
# The command line of tavrik-modwriter: help, exit codes, errors, both
# formats, the whole tunes the demo build asks for by style alone, and the
# short loop that --patterns or --rows asks for.
set -u
writer=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$writer" --help | grep -q 'usage: tavrik-modwriter' || fail "--help"
"$writer" >/dev/null 2>&1; [[ $? == 2 ]] || fail "no arguments should exit 2"
for bad in "--style 3" "--style x" "--patterns 0" "--patterns 65" "--rows 3" "--rows 257" "--frob"; do
  "$writer" $bad "$work/t.xm" >/dev/null 2>&1; [[ $? == 2 ]] || fail "$bad should exit 2"
done
[[ ! -e $work/t.xm ]] || fail "a refused command wrote a file"
err=$("$writer" "$work/t.mod" 2>&1); [[ $? == 2 && $err == *"must end in .xm or .it"* ]] || fail "extension: $err"

out=$("$writer" --style 2 --patterns 2 --rows 32 --title demo "$work/t.xm") || fail "xm"
[[ $out == *"t.xm: "*" bytes, 6.9 s" ]] || fail "xm output: $out"
[[ $(head -c 17 "$work/t.xm") == "Extended Module: " ]] || fail "xm magic"
"$writer" "$work/T.IT" >/dev/null || fail "it"
[[ $(head -c 4 "$work/T.IT") == "IMPM" ]] || fail "it magic"

# A style alone writes that style's whole tune, as the demo build calls it.
for tune in "0 nv-qh.it IMPM Quiet Harbour" "1 nameless.xm Extended Nameless" "2 tidewatr.xm Extended Project Tidewater"; do
  read -r style name magic title <<<"$tune"
  out=$("$writer" --style "$style" "$work/$name") || fail "style $style"
  [[ $(head -c ${#magic} "$work/$name") == "$magic" ]] || fail "$name magic"
  seconds=$(sed -n '1s/.* bytes, \([0-9]*\)\.[0-9] s$/\1/p' <<<"$out")
  [[ -n $seconds && $seconds -ge 60 ]] || fail "$name is not a minute long: $out"
  [[ $out == *"\"$title\""* ]] || fail "$name is not \"$title\": $out"
  size=$(stat -c %s "$work/$name")
  (( size > 50000 && size < 400000 )) || fail "$name is $size bytes"
  "$writer" --style "$style" "$work/again.${name##*.}" >/dev/null
  cmp -s "$work/$name" "$work/again.${name##*.}" || fail "$name differs from one run to the next"
done

# --rows alone asks for the short loop: four patterns at style 0's tempo.
out=$("$writer" --rows 16 "$work/loop.xm") || fail "rows alone"
[[ $out == *"loop.xm: "*" bytes, 9.6 s" ]] || fail "short loop output: $out"

err=$("$writer" "$work/no/such/dir/t.it" 2>&1); [[ $? == 1 ]] || fail "unwritable: $err"
# A full disk (a link to /dev/full): the close finds it, the exit is 1, and
# the device behind the link stays.
ln -s /dev/full "$work/full.xm"
err=$("$writer" "$work/full.xm" 2>&1); rc=$?
[[ $rc == 1 && $err == *"cannot write $work/full.xm"* ]] || fail "full disk: exit $rc: $err"
[[ -c /dev/full ]] || fail "the device behind the link was removed"
echo "tavrik-modwriter command line: all checks passed"
