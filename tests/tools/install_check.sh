#!/usr/bin/env bash
# cmake --install puts the reader, the tools, the demo issue, the desktop
# entry with its launcher, the icons and the manual pages in place; the
# desktop entry passes desktop-file-validate without a word; the launcher
# opens the demo from a folder of the user's own.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
home=$(mktemp -d)
trap 'rm -rf "$prefix" "$home"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

tools="tavrik-pack tavrik-lint tavrik-render tavrik-web tavrik-modwriter tavrik-specimen tavrik-art
       tavrik-psf2fnt"
for f in bin/tavrik $(for t in $tools; do echo bin/$t; done) \
         share/tavrik/demo/tavrik.rs share/tavrik/demo/nv-qh.it share/tavrik/demo/nameless.xm \
         share/tavrik/demo/tidewatr.xm share/applications/tavrik.desktop \
         share/icons/hicolor/scalable/apps/tavrik.svg share/man/man1/tavrik.1 libexec/tavrik/tavrik-demo \
         libexec/tavrik/tavrik-message-box; do
  [[ -e $prefix/$f ]] || { echo "not installed: $f"; exit 1; }
done
# A manual page for every tool; each one reads.
for t in $tools; do
  page=$prefix/share/man/man1/$t.1
  [[ -e $page ]] || { echo "not installed: share/man/man1/$t.1"; exit 1; }
  groff -man -Tutf8 "$page" 2>/dev/null | grep -q "$t" || { echo "$t.1 does not read"; exit 1; }
done
# The icon at every size of the hicolor theme, each a PNG of that size.
for size in 16 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/tavrik.png
  [[ $(identify -format '%m %wx%h' "$icon" 2>/dev/null) == "PNG ${size}x${size}" ]] ||
    { echo "the ${size}x${size} icon is not a PNG of that size: $(identify "$icon" 2>&1)"; exit 1; }
done
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/tavrik.svg" ||
  { echo "the scalable icon is no SVG"; exit 1; }
said=$(desktop-file-validate "$prefix/share/applications/tavrik.desktop" 2>&1) ||
  { echo "desktop-file-validate refuses the entry: $said"; exit 1; }
[[ -z $said ]] || { echo "desktop-file-validate has more to say: $said"; exit 1; }
grep -qx "Exec=$prefix/libexec/tavrik/tavrik-demo" "$prefix/share/applications/tavrik.desktop" ||
  { echo "the desktop entry does not start the launcher"; exit 1; }
grep -q '^Type=Application' "$prefix/share/applications/tavrik.desktop"
"$prefix/bin/tavrik" --version | grep -q '^tavrik '
groff -man -Tutf8 "$prefix/share/man/man1/tavrik.1" 2>/dev/null | grep -q 'tavrik - the reader' ||
  man -l "$prefix/share/man/man1/tavrik.1" 2>/dev/null | grep -q 'tavrik - the reader' ||
  { echo "the manual page does not read"; exit 1; }

# The launcher copies the issue into the user's folder; the program then
# starts there (it would open its window next, so --help stands in for it
# through a fake tavrik on the launcher's path).
sed "s|exec $prefix/bin/tavrik|exec echo would open|" "$prefix/libexec/tavrik/tavrik-demo" \
  > "$home/launch"
out=$(XDG_DATA_HOME="$home/data" sh "$home/launch")
[[ $out == "would open $home/data/tavrik/demo" ]] || { echo "launcher said: $out"; exit 1; }
cmp "$home/data/tavrik/demo/tavrik.rs" "$prefix/share/tavrik/demo/tavrik.rs"
echo "installed and opens the demo from $home/data/tavrik/demo"
