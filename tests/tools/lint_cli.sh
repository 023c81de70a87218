#!/usr/bin/env bash
# The command line of tavrik-lint: help, exit codes, a folder tree, --werror,
# module files judged as the player reads them, and the same magazine packed
# into an archive. The demo issue's folder gives the tunes.
set -u
lint=$1
pack=$2
demo=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
if command -v convert >/dev/null 2>&1; then im=(convert); else im=(magick); fi

"$lint" --help | grep -q 'usage: tavrik-lint \[--werror\] MAGAZINE' || fail "--help"
# Every check the linter can name is explained by --help.
help=$("$lint" --help)
for check in unclosed-tag tag-closer tag-value unknown-tag not-a-tag value-cut colour-value \
  font-size font-not-made face-name font-style link-target empty-link unclosed-link \
  unclosed-justify justified-bitmap missing-document not-a-document history-depth \
  missing-module bad-module unsafe-module missing-picture picture-format bad-picture icon-value \
  picture-width hover-size right-edge line-end control-byte zero-byte encoding layout-fatal \
  unreachable missing-file bad-file shadowed-entry; do
  [[ $help == *"  $check "* ]] || fail "--help does not explain $check"
done
# The manual page names the same checks and options as --help.
manual=$(dirname "$0")/../../share/tavrik-lint.1
help_checks=$(sed -n '/^Checks:/,/^$/p' <<<"$help" | grep -oE '^  [a-z-]+' | tr -d ' ' | sort)
manual_checks=$(sed -n '/^\.SH CHECKS/,/^\.SH EXIT/p' "$manual" | grep -A1 '^\.TP' |
  grep -oE '^\.B [a-z-]+$' | cut -c4- | sort)
[[ -n $help_checks && $help_checks == "$manual_checks" ]] ||
  fail "the manual page's checks differ from --help: $(diff <(echo "$help_checks") <(echo "$manual_checks"))"
grep -q 'werror' "$manual" || fail "the manual page does not tell of --werror"
"$lint" >/dev/null 2>&1; [[ $? == 2 ]] || fail "no arguments should exit 2"
"$lint" --frobnicate "$work" >/dev/null 2>&1; [[ $? == 2 ]] || fail "an unknown option should exit 2"
err=$("$lint" "$work/nowhere" 2>&1); [[ $? == 2 && $err == *"no such archive or folder"* ]] || fail "missing input: $err"

# A magazine the reader runs without trouble, laid out as a folder.
m=$work/mag
mkdir -p "$m/ARTS" "$m/DATA"
for f in coverek '!tavrik2' panel; do "${im[@]}" -size 640x480 xc:navy "$m/DATA/$f.png" || fail "convert"; done
"${im[@]}" -size 16x64 xc:gray "$m/DATA/flow.png"
"${im[@]}" -size 640x480 xc:black "$m/DATA/pmap.gif"
"${im[@]}" -size 100x40 xc:red "$m/DATA/logo.png"
head -c 4096 /dev/zero > "$m/DATA/font1.fnt"
for i in 1 2 3 4 5 6 7; do printf 'xx' > "$m/DATA/but_$i.dat"; done
for t in nv-qh.it nameless.xm tidewatr.xm; do cp "$demo/$t" "$m/$t" || fail "no tune $t in $demo"; done
printf 'Menu\r\n<#SELC ART:ARTS/a.TK2#>Article<#ENDS#>\r\n' > "$m/ARTS/menu.TK2"
printf 'Setup\r\n' > "$m/ARTS/cfgmnu.txt"
printf '<#ICON DATA/logo.png#>\r\nText\r\n' > "$m/ARTS/a.TK2"

out=$("$lint" "$m" 2>"$work/err"); rc=$?
[[ $rc == 0 && -z $out ]] || fail "a clean magazine: rc $rc, output: $out"
grep -q "0 errors, 0 warnings in 3 documents" "$work/err" || fail "summary: $(cat "$work/err")"

# A warning alone keeps the exit code at 0 unless --werror.
printf '<#ICON DATA/logo.png#>\r\nText\twith a tab\r\n' > "$m/ARTS/a.TK2"
out=$("$lint" "$m" 2>/dev/null); rc=$?
[[ $rc == 0 && $out == "$m/ARTS/a.TK2:2:5: warning: a tab is drawn as one character of the font, not as a jump to a tab stop (1 tab in this document) [control-byte]" ]] \
  || fail "a warning: rc $rc, output: $out"
"$lint" --werror "$m" >/dev/null 2>&1; [[ $? == 1 ]] || fail "--werror with a warning should exit 1"

# An error: a picture that is not there, sorted before the warning after it.
printf '<#ICON DATA/gone.png#>\r\nText\twith a tab\r\n' > "$m/ARTS/a.TK2"
out=$("$lint" "$m" 2>"$work/err"); rc=$?
expected="$m/ARTS/a.TK2:1:8: error: the picture 'DATA/gone.png' is not in the magazine: the reader ends with \"KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !\" when it opens this document [missing-picture]
$m/ARTS/a.TK2:2:5: warning: a tab is drawn as one character of the font, not as a jump to a tab stop (1 tab in this document) [control-byte]"
[[ $rc == 1 && $out == "$expected" ]] || fail "an error: rc $rc, output: $out"
grep -q "1 error, 1 warning in 3 documents" "$work/err" || fail "summary: $(cat "$work/err")"

# Module files as the player reads them: there, but no module, or too large.
printf 'noise' > "$m/noise.xm"
truncate -s 70M "$m/huge.xm"
printf 'M\r\n<#SELC PMSX:noise.xm#>n<#ENDS#><#SELC PMSX:huge.xm#>h<#ENDS#>\r\n' > "$m/ARTS/cfgmnu.txt"
printf 'Text\r\n' > "$m/ARTS/a.TK2"
out=$("$lint" "$m" 2>/dev/null); rc=$?
expected="$m/ARTS/cfgmnu.txt:2:8: error: the module 'noise.xm' in the folder $m is not a module the player can load: with music on, clicking this link ends the reader with \"Can't play the file - open/load/format error !\" [bad-module]
$m/ARTS/cfgmnu.txt:2:39: error: the module 'huge.xm' in the folder $m is empty or larger than the 64 MiB a module may have: with music on, clicking this link ends the reader with \"Can't play the file - open/load/format error !\" [bad-module]"
[[ $rc == 1 && $out == "$expected" ]] || fail "modules the player refuses: rc $rc, output: $out"
rm "$m/noise.xm" "$m/huge.xm"
printf 'Setup\r\n' > "$m/ARTS/cfgmnu.txt"
printf '<#ICON DATA/gone.png#>\r\nText\twith a tab\r\n' > "$m/ARTS/a.TK2"

# Packed: entries are named as stored; modules lie beside the archive.
mkdir -p "$work/issue"
"$pack" create "$work/issue/tavrik.rs" "$m" >/dev/null || fail "pack"
for t in nv-qh.it nameless.xm tidewatr.xm; do cp "$m/$t" "$work/issue/"; done
for input in "$work/issue/tavrik.rs" "$work/issue"; do
  out=$("$lint" "$input" 2>/dev/null); rc=$?
  [[ $rc == 1 && $out == "ARTS/a.TK2:1:8: error: the picture 'DATA/gone.png'"* ]] || fail "archive $input: rc $rc, output: $out"
done
rm "$work/issue/nameless.xm"
out=$("$lint" "$work/issue" 2>/dev/null)
[[ $out == *"the built-in tune 'nameless.xm' is not in the folder $work/issue"* ]] || fail "tune beside the archive: $out"
head -c 300 "$work/issue/tavrik.rs" > "$work/cut.rs"
err=$("$lint" "$work/cut.rs" 2>&1); [[ $? == 2 && $err == *"damaged archive"* ]] || fail "damaged archive: $err"
echo "tavrik-lint command line: all checks passed"
