#!/usr/bin/env bash
# The command line of tavrik-psf2fnt: exit codes, refused fonts, and that a
# glyph comes from the first font that has the character, in its byte's place.
set -u
conv=$1
shift
fallback=("$@")  # Debian's console fonts, which cover all of code page 437
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A PSF 1 font of 256 glyphs of 16 rows, glyph g holding the row byte g in
# every row; its table gives glyph g the character 0x20 + g for the 95
# printable ASCII characters and nothing to the rest.
psf() {
  local rows=$1
  printf '\x36\x04\x02'
  printf "\\x$(printf %02x "$rows")"
  local g r esc
  for ((g = 0; g < 256; g++)); do
    esc=$(printf '\\x%02x' $g)
    for ((r = 0; r < rows; r++)); do printf "$esc"; done
  done
  for ((g = 0; g < 256; g++)); do
    ((g < 95)) && printf "\\x$(printf %02x $((0x20 + g)))\\x00"
    printf '\xff\xff'
  done
}
psf 16 > "$work/ascii.psf"
psf 8 > "$work/short.psf"
printf 'not a font' > "$work/text.psf"

"$conv" --help | grep -q 'tavrik-psf2fnt OUT.fnt FONT' || fail "--help"
"$conv" >/dev/null 2>&1; [[ $? == 2 ]] || fail "no arguments should exit 2"
err=$("$conv" "$work/o.fnt" "$work/text.psf" 2>&1); [[ $? == 1 && $err == *"not a PSF"* ]] || fail "not a font: $err"
err=$("$conv" "$work/o.fnt" "$work/short.psf" 2>&1); [[ $? == 1 && $err == *"not 8x16"* ]] || fail "8-row font: $err"
err=$("$conv" "$work/o.fnt" "$work/ascii.psf" 2>&1)
[[ $? == 1 && $err == *"byte 0x01 "* && ! -e $work/o.fnt ]] || fail "an ASCII-only font must be refused: $err"

"$conv" "$work/o.fnt" "$work/ascii.psf" "${fallback[@]}" || fail "with the console fonts behind it"
[[ $(stat -c %s "$work/o.fnt") == 4096 ]] || fail "size"
for b in 32 65 97 126; do
  got=$(od -An -tu1 -j $((b * 16)) -N 16 "$work/o.fnt" | tr -s ' \n' ' ')
  want=$(for ((r = 0; r < 16; r++)); do printf ' %d' $((b - 32)); done)
  [[ $got == "$want " ]] || fail "byte $b should hold glyph $((b - 32)) of the first font: $got"
done
# Byte 0xC4, a horizontal line, is not in the first font: a row of full ink.
od -An -tx1 -j $((0xC4 * 16)) -N 16 "$work/o.fnt" | grep -q ff || fail "byte 0xC4 from the console font"
echo "tavrik-psf2fnt command line: all checks passed"
