#!/usr/bin/env bash
# tavrik-render and tavrik-web on a magazine that is only pages: a folder
# laid out like the archive without DATA/, and the archive packed of it.
# Both draw the text area alone over black and say once what is missing;
# a damaged fixed file is named in the error.
#   only_pages_cli.sh RENDER WEB PACK
set -u
render=$1 web=$2 pack=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

tree=$work/tree
mkdir -p "$tree/ARTS"
printf '<#COLR FFFFFF#>Only pages\r\n<#SELC ART:ARTS/a.TK2#>the other page<#ENDS#>\r\n<#FTPE BITS#>bitmap text\r\n' \
  >"$tree/ARTS/menu.TK2"
printf 'The other page\r\n<#SELC ART:ARTS/menu.TK2#>back<#ENDS#>\r\n' >"$tree/ARTS/a.TK2"
"$pack" create "$work/tavrik.rs" "$tree" >/dev/null || fail "packing the fixture"

# The picture's pixels at the points X,Y given, each "r g b" on a line.
pixels() { python3 - "$@" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, idat = 8, b""
while pos < len(data):
    n, kind = struct.unpack(">I4s", data[pos:pos + 8])
    if kind == b"IHDR":
        w, h = struct.unpack(">II", data[pos + 8:pos + 16])
    elif kind == b"IDAT":
        idat += data[pos + 8:pos + 8 + n]
    pos += 12 + n
raw, stride, prev, rows = zlib.decompress(idat), w * 3, bytearray(w * 3), []
for r in range(h):
    f, line = raw[r * (stride + 1)], bytearray(raw[r * (stride + 1) + 1:(r + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - 3] if i >= 3 else 0
        b, c = prev[i], prev[i - 3] if i >= 3 else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    prev = line
    rows.append(line)
for point in sys.argv[2:]:
    x, y = (int(v) for v in point.split(","))
    print(*rows[y][x * 3:x * 3 + 3])
PY
}

for magazine in "$tree" "$work/tavrik.rs"; do
  err=$("$render" "$magazine" ARTS/menu.TK2 "$work/frame.png" 2>&1) || fail "render $magazine: $err"
  [[ $(grep -c "has no" <<<"$err") == 1 && $err == *DATA/panel.png* && $err == *DATA/pmap.gif* ]] ||
    fail "the missing fixed files are said once: $err"
  [[ $err == *"drawn over black"* && $err == *"default face"* ]] || fail "what is left out: $err"
  [[ $(pixels "$work/frame.png" 5,5 320,450 | sort -u) == "0 0 0" ]] || fail "the panel's places are black"
  # The first line's text at the top of the text area, and the bitmap-font
  # line (rows 92 to 107) in the default face.
  [[ $(pixels "$work/frame.png" $(seq -f '%g,68' 0 2 100) | sort -u | wc -l) -gt 1 ]] ||
    fail "the first line's text is drawn at the top of the text area"
  [[ $(pixels "$work/frame.png" $(seq -f '%g,100' 0 1 90) | sort -u | wc -l) -gt 1 ]] ||
    fail "the bitmap-font line is drawn in the default face"
  "$render" --full "$magazine" ARTS/a.TK2 "$work/full.png" 2>/dev/null || fail "render --full $magazine"

  rm -rf "$work/site"
  out=$("$web" "$magazine" "$work/site" 2>"$work/err") || fail "web $magazine: $(cat "$work/err")"
  [[ $out == "tavrik-web: 2 pages and 0 modules written to $work/site in "* ]] || fail "web said: $out"
  [[ $(grep -c "has no" "$work/err") == 1 ]] && grep -q "DATA/panel.png" "$work/err" ||
    fail "the web edition says once what is missing: $(cat "$work/err")"
  ! grep -q "setup button" "$work/err" || fail "no setup button without a panel: $(cat "$work/err")"
  [[ -s $work/site/arts-menu.tk2.html && -s $work/site/arts-a.tk2.html ]] || fail "the pages"
  [[ ! -e $work/site/pictures/panel.png ]] || fail "no panel picture without a panel"
  ! grep -q 'class="panel-top"' "$work/site/arts-menu.tk2.html" || fail "the page is its text area alone"
  grep -q 'href="arts-a.tk2.html"' "$work/site/arts-menu.tk2.html" || fail "the link to the other page"
done

# A fixed file that is there but damaged ends the render, and is named.
mkdir -p "$tree/DATA"
printf 'not a picture' >"$tree/DATA/panel.png"
err=$("$render" "$tree" ARTS/menu.TK2 "$work/frame.png" 2>&1)
[[ $? == 1 && $err == *"ARTS/menu.TK2: DATA/panel.png: "* ]] || fail "a damaged panel is named: $err"
err=$("$web" "$tree" "$work/site2" 2>&1)
[[ $? == 1 && $err == *"DATA/panel.png: "* ]] || fail "the web edition names the damaged panel: $err"
echo "a magazine that is only pages: all checks passed"
