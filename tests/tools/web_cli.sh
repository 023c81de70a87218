#!/usr/bin/env bash
# The command line of tavrik-web: help, exit codes, errors, a written site.
set -u
web=$1
demo=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$web" --help | grep -q 'usage: tavrik-web \[--codepage N\] MAGAZINE OUTDIR' || fail "--help"
"$web" >/dev/null 2>&1; [[ $? == 2 ]] || fail "no arguments should exit 2"
"$web" "$demo" >/dev/null 2>&1; [[ $? == 2 ]] || fail "one argument should exit 2"
"$web" --codepage 1252 "$demo" "$work/a" >/dev/null 2>&1; [[ $? == 2 ]] || fail "an unknown code page should exit 2"
"$web" --frobnicate "$demo" "$work/a" >/dev/null 2>&1; [[ $? == 2 ]] || fail "an unknown option should exit 2"
err=$("$web" "$work/none.rs" "$work/a" 2>&1); [[ $? == 1 && $err == *"cannot read"* ]] || fail "missing magazine: $err"
touch "$work/file"
err=$("$web" "$demo" "$work/file" 2>&1); [[ $? == 1 && $err == *"cannot make"* ]] || fail "OUTDIR a file: $err"

out=$("$web" --codepage 850 "$demo/tavrik.rs" "$work/site" 2>"$work/err") || fail "writing the site: $(cat "$work/err")"
[[ $out =~ ^"tavrik-web: "([0-9]+)" pages and 3 modules written to $work/site in " ]] || fail "summary: $out"
pages=$(ls "$work/site" | grep -c '^arts-.*\.html$')
[[ ${BASH_REMATCH[1]} == "$pages" && $pages -ge 2 ]] || fail "the summary counts $pages pages: $out"
[[ ! -s "$work/err" ]] || fail "the demo issue gave warnings: $(cat "$work/err")"
[[ $out != *DEBUG* ]] || fail "the reader's trace on standard output"
for f in index.html arts-menu.tk2.html tavrik.css search.js search-index.js nv-qh.it pictures/panel.png; do
  [[ -s "$work/site/$f" ]] || fail "no $f"
done
cmp -s "$demo/nv-qh.it" "$work/site/nv-qh.it" || fail "the module is not copied whole"
echo "tavrik-web command line: all checks passed"
