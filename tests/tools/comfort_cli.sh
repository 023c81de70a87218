#!/usr/bin/env bash
# The reader's command line for exports in UTF-8 and disc images: help names
# both, and every image that cannot stand for the drive is refused with exit
# code 2 and a message that says why, before any window opens.
set -u
tavrik=$(realpath "$1")
demo=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

help=$("$tavrik" --help)
for option in '--export-utf8' '--cd IMAGE' 'T reads the page aloud'; do
  [[ $help == *"$option"* ]] || fail "--help names $option"
done

expect2() {  # expect2 WHAT MESSAGE ARGS...: exit 2 and MESSAGE on standard error
  local what=$1 message=$2; shift 2
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY "$tavrik" "$@" 2>&1 >/dev/null); rc=$?
  [[ $rc == 2 ]] || fail "$what: exit $rc, not 2: $err"
  [[ $err == *"$message"* ]] || fail "$what: the message says $err"
}

mkdir -p "$work/disc"
head -c $((2352 * 75)) /dev/zero > "$work/disc/d.bin"
printf 'FILE "../d.bin" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n' > "$work/disc/out.cue"
printf 'FILE "gone.bin" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n' > "$work/disc/gone.cue"
printf 'FILE "d.bin" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n' > "$work/disc/good.cue"

expect2 "no image" "--cd needs a disc image" --cd
expect2 "two images" "one --cd image at most" --cd "$work/disc/good.cue" --cd "$work/disc/good.cue"
expect2 "a missing sheet" "the disc image $work/nowhere.cue cannot be used: the cue sheet does not exist" \
  --cd "$work/nowhere.cue" "$demo"
expect2 "a name outside" "line 1: the file name \"../d.bin\" does not stay in the cue sheet's folder" \
  --cd "$work/disc/out.cue" "$demo"
expect2 "a missing track file" "the file gone.bin does not exist" --cd "$work/disc/gone.cue" "$demo"
# A good image named from where the reader starts is taken; the missing
# magazine is what stops it then.
(cd "$work" && expect2 "a good image" "there is no magazine in" --cd disc/good.cue "$work/disc") ||
  exit 1
expect2 "--export-utf8 takes no value" "there is no magazine in" --export-utf8 "$work/disc"
echo "tavrik --export-utf8 and --cd command line: all checks passed"
