#!/usr/bin/env bash
# Every tool that reads a whole input file, given what is no file to read:
# a folder, a pipe, /dev/zero, a file far larger than any input, a missing
# one. Each must end at once (no wait on the pipe, no reading the device to
# the end of memory, no abort) with exit 1 and a message naming the file;
# where a tool skips such a name (the packer's walk), it must still end.
#   hostile_inputs.sh RENDER WEB PSF2FNT PACK SPECIMEN
set -u
render=$1 web=$2 psf2fnt=$3 pack=$4 specimen=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A tool that read /dev/zero whole would take the machine's memory: where no
# sanitizer needs the address space, a regression is held to 2 GiB.
[[ -z ${TAVRIK_SANITIZED:-} ]] && ulimit -v 2097152

# hostile KIND PATH: makes PATH one of the inputs.
hostile() {
  local kind=$1 path=$2
  rm -rf "$path"
  mkdir -p "$(dirname "$path")"
  case $kind in
    folder) mkdir "$path" ;;
    fifo) mkfifo "$path" ;;
    zero) ln -s /dev/zero "$path" ;;
    huge) truncate -s 300M "$path" ;;  # sparse: no room taken
    missing) ;;
  esac
}

# expect KIND NAMED COMMAND...: the command ends within 20 s, exit 1, and
# its message holds NAMED and a word for KIND.
expect() {
  local kind=$1 named=$2
  shift 2
  local out code
  out=$(timeout 20 "$@" 2>&1 </dev/null)
  code=$?
  local said
  case $kind in
    folder) said="folder" ;;
    fifo) said="pipe" ;;
    zero) said="device" ;;
    huge) said="more than" ;;
    missing) said="no such file" ;;
  esac
  said=${SAID:-$said}
  if [[ $code == 124 ]]; then
    fail "$kind: ${*##*/}: still running after 20 s"
  elif [[ $code != 1 || $out != *"$named"* || $out != *"$said"* ]]; then
    fail "$kind: $* exited $code: $out"
  else
    echo "ok   $kind: ${1##*/}: $(tr '\n' ' ' <<<"$out" | cut -c1-110)"
  fi
}

for kind in folder fifo zero huge missing; do
  mag=$work/$kind/mag
  mkdir -p "$mag"
  hostile "$kind" "$mag/tavrik.rs"
  expect "$kind" "$mag/tavrik.rs" "$render" "$mag" ARTS/menu.TK2 "$work/out.png"
  expect "$kind" "$mag/tavrik.rs" "$render" --full "$mag/tavrik.rs" ARTS/menu.TK2 "$work/out.png"
  expect "$kind" "$mag/tavrik.rs" "$web" "$mag" "$work/site-$kind"
  # The specimen takes its bitmap font from FOLDER/tavrik.rs; without one it
  # draws its own, so a missing archive is no error there.
  if [[ $kind != missing ]]; then
    expect "$kind" "$mag/tavrik.rs" "$specimen" "$work/specimen.png" "$mag"
  fi
  hostile "$kind" "$work/$kind/font.psf"
  # The font converter reads at most 4 MiB of a font file.
  [[ $kind == huge ]] && truncate -s 5M "$work/$kind/font.psf"
  expect "$kind" "$work/$kind/font.psf" "$psf2fnt" "$work/o.fnt" "$work/$kind/font.psf"
done

# The packer walks a folder: a pipe, a device or a link to one is no file of
# it and is skipped; a file larger than any entry is refused by name.
tree=$work/tree
mkdir -p "$tree/ARTS"
printf 'a page\r\n' >"$tree/ARTS/menu.TK2"
mkfifo "$tree/ARTS/pipe.TK2"
ln -s /dev/zero "$tree/ARTS/zero.TK2"
out=$(timeout 20 "$pack" create "$work/t.rs" "$tree" 2>&1 </dev/null)
code=$?
listing=$("$pack" list "$work/t.rs" 2>&1)
if [[ $code == 0 && $listing == *ARTS/menu.TK2* && $listing != *pipe* && $listing != *zero* ]]; then
  echo "ok   tavrik-pack create skips the pipe and the device: $out"
else
  fail "tavrik-pack create with a pipe and a device in the tree exited $code: $out / $listing"
fi
truncate -s 300M "$tree/ARTS/huge.TK2"
expect huge "$tree/ARTS/huge.TK2" "$pack" create "$work/t2.rs" "$tree"
[[ ! -e $work/t2.rs ]] || fail "tavrik-pack left an archive after refusing a file"
SAID="not a folder" expect missing "$work/none" "$pack" create "$work/t3.rs" "$work/none"

if ((failures)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "hostile inputs: every tool refused them at once, naming the file"
