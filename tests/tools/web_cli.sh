#!/usr/bin/env bash
# The command line of tavrik-web: help, exit codes, errors, a written site.
set -u
web=$1
demo=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$web" --help | grep -q 'usage: tavrik-web \[--codepage N\] MAGAZINE OUTDIR' || fail "--help"
"$web" --help | grep -q 'tavrik-web --serve OUTDIR \[--port N\]' || fail "--help on --serve"
"$web" >/dev/null 2>&1; [[ $? == 2 ]] || fail "no arguments should exit 2"
"$web" "$demo" >/dev/null 2>&1; [[ $? == 2 ]] || fail "one argument should exit 2"
"$web" --codepage 1252 "$demo" "$work/a" >/dev/null 2>&1; [[ $? == 2 ]] || fail "an unknown code page should exit 2"
"$web" --frobnicate "$demo" "$work/a" >/dev/null 2>&1; [[ $? == 2 ]] || fail "an unknown option should exit 2"
err=$("$web" "$work/none.rs" "$work/a" 2>&1); [[ $? == 1 && $err == *"none.rs: no such file"* ]] || fail "missing magazine: $err"
"$web" --serve >/dev/null 2>&1; [[ $? == 2 ]] || fail "--serve without a folder should exit 2"
"$web" --serve "$work" --port 70000 >/dev/null 2>&1; [[ $? == 2 ]] || fail "a port past 65535 should exit 2"
err=$("$web" --serve "$work/none" 2>&1); [[ $? == 1 && $err == *"none: no such folder"* ]] || fail "--serve on nothing: $err"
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

# The server: 127.0.0.1 only, the site's files with their types, nothing
# outside it, no pipe or device, only GET and HEAD, only for this computer.
ln -s /etc/passwd "$work/site/outside.txt"
mkfifo "$work/site/pipe.html"
"$web" --serve "$work/site" --port 0 >"$work/served" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do grep -q "http://127.0.0.1:" "$work/served" && break; sleep 0.1; done
port=$(sed -n 's|.*http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/served")
[[ -n $port ]] || fail "the server says where it serves: $(cat "$work/served")"
ss -ltn 2>/dev/null | grep -q "127.0.0.1:$port " || fail "it listens on 127.0.0.1 alone: $(ss -ltn | grep ":$port ")"
get() {  # get PATH [CURL ARGS...]: "CODE TYPE"
  local path=$1
  shift
  curl -s -o /dev/null --max-time 10 --path-as-is -w '%{http_code} %{content_type}' "$@" "http://127.0.0.1:$port$path"
}
[[ $(get /) == "200 text/html; charset=utf-8" ]] || fail "/ is the index: $(get /)"
[[ $(get /music/chiptune3.worklet.js) == "200 application/javascript; charset=utf-8" ]] ||
  fail "the worklet's type: $(get /music/chiptune3.worklet.js)"
[[ $(get /tavrik.css) == "200 text/css; charset=utf-8" ]] || fail "the style sheet's type"
[[ $(get /pictures/panel.png) == "200 image/png" ]] || fail "a picture's type"
[[ $(get "/arts-menu.tk2.html?x=1#y") == "200 text/html; charset=utf-8" ]] || fail "a query is dropped"
[[ $(curl -s --max-time 10 "http://127.0.0.1:$port/nv-qh.it" | cmp - "$demo/nv-qh.it" && echo same) == same ]] ||
  fail "a module is served whole"
for bad in /../../etc/passwd /%2e%2e/%2e%2e/etc/passwd /pictures/..%2f..%2fx '/a%00b' '/a\b'; do
  code=$(get "$bad")
  [[ $code == 403* || $code == 400* ]] || fail "$bad is refused: $code"
done
[[ $(get /outside.txt) == 403* ]] || fail "a link out of the folder is refused: $(get /outside.txt)"
[[ $(get /pipe.html) == 403* ]] || fail "a pipe is refused at once: $(get /pipe.html)"
[[ $(get /none.html) == 404* ]] || fail "a missing file is 404: $(get /none.html)"
[[ $(get /.hidden) == 404* ]] || fail "a hidden name is 404"
[[ $(get / -X POST) == 405* ]] || fail "POST is refused: $(get / -X POST)"
[[ $(get / -H "Host: attacker.example:$port") == 421* ]] ||
  fail "a request for another host is refused: $(get / -H "Host: attacker.example")"
[[ $(get / -H "Host: localhost:$port") == 200* ]] || fail "localhost is this computer"
kill $server
echo "tavrik-web command line: all checks passed"
