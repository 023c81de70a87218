#!/usr/bin/env bash
# The reader's command line for author mode: help, and every way to give
# it something that is no tree, each refused with exit code 2 and a message
# that says why, before any window opens.
set -u
tavrik=$1
demo=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$tavrik" --help | grep -q -- '--author DIR' || fail "--help names --author"

expect2() {  # expect2 WHAT MESSAGE ARGS...: exit 2 and MESSAGE on standard error
  local what=$1 message=$2; shift 2
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY "$tavrik" "$@" 2>&1 >/dev/null); rc=$?
  [[ $rc == 2 ]] || fail "$what: exit $rc, not 2: $err"
  [[ $err == *"$message"* ]] || fail "$what: the message says $err"
}

expect2 "no folder" "--author needs the folder of the tree" --author
expect2 "an empty folder name" "--author needs the folder of the tree" --author ""
expect2 "two folders" "one --author folder at most" --author "$work" --author "$work"
expect2 "a FOLDER too" "cannot go together" --author "$work" "$demo"
expect2 "a FOLDER first" "cannot go together" "$demo" --author "$work"
expect2 "a missing folder" "cannot open the folder" --author "$work/nowhere"
expect2 "an empty folder" "is no magazine tree: it has no DATA/coverek.png" --author "$work"
expect2 "the packed issue" "It holds tavrik.rs: read that without --author" --author "$demo"

# All of the start files but one, in letters the archive's rules fold.
mkdir -p "$work/tree/data" "$work/tree/ARTS"
for f in COVEREK.PNG panel.png flow.png font1.fnt pmap.gif but_1.dat but_2.dat but_3.dat \
         but_4.dat but_5.dat but_6.dat but_7.dat; do
  printf 'x' > "$work/tree/data/$f"
done
expect2 "a tree without its closing picture" "it has no DATA/!tavrik2.png" --author "$work/tree"
echo "tavrik --author command line: all checks passed"
