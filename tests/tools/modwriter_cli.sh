#!/usr/bin/env bash
# The command line of tavrik-modwriter: help, exit codes, errors, both formats.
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

err=$("$writer" "$work/no/such/dir/t.it" 2>&1); [[ $? == 1 ]] || fail "unwritable: $err"
# A full disk (a link to /dev/full): the close finds it, the exit is 1, and
# the device behind the link stays.
ln -s /dev/full "$work/full.xm"
err=$("$writer" "$work/full.xm" 2>&1); rc=$?
[[ $rc == 1 && $err == *"cannot write $work/full.xm"* ]] || fail "full disk: exit $rc: $err"
[[ -c /dev/full ]] || fail "the device behind the link was removed"
echo "tavrik-modwriter command line: all checks passed"
