#!/usr/bin/env bash
# cmake --install puts the reader, the tools, the demo issue, the desktop
# entry with its launcher and the manual page in place, and the launcher
# opens the demo from a folder of the user's own.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
home=$(mktemp -d)
trap 'rm -rf "$prefix" "$home"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/tavrik bin/tavrik-pack bin/tavrik-lint bin/tavrik-render bin/tavrik-web \
         share/tavrik/demo/tavrik.rs share/tavrik/demo/nv-qh.it share/tavrik/demo/nameless.xm \
         share/tavrik/demo/tidewatr.xm share/applications/tavrik.desktop \
         share/icons/hicolor/48x48/apps/tavrik.png share/man/man1/tavrik.1 libexec/tavrik/tavrik-demo \
         libexec/tavrik/tavrik-message-box; do
  [[ -e $prefix/$f ]] || { echo "not installed: $f"; exit 1; }
done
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
