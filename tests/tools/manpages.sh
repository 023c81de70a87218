#!/usr/bin/env bash
# The manual page of each authors' tool: it reads without a warning, names
# its tool, and holds every option the tool's --help names.
#   manpages.sh SHARE-DIR TOOL...
set -u
share=$1
shift
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
for tool in "$@"; do
  name=${tool##*/}
  page=$share/$name.1
  [[ -f $page ]] || { fail "$name has no manual page"; continue; }
  warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
  [[ -z $warnings ]] || fail "$name.1 gives warnings: $warnings"
  text=$(groff -man -Tascii -rHY=0 -rLL=250n "$page" 2>/dev/null | col -b)
  grep -qE "^ *$name +- " <<<"$text" || fail "$name.1 has no NAME line for $name"
  help=$("$tool" --help 2>&1) || fail "$name --help exits $?"
  options=$(grep -oE -- '--[a-z][a-z0-9-]*' <<<"$help" | sort -u)
  for option in $options --help; do
    grep -qe "$option" <<<"$text" || fail "$name.1 does not describe $option, which $name --help names"
  done
  # The usage lines' words (the commands, the arguments' names) are there too.
  for word in $(sed -n 's/^ *\(usage: \)\{0,1\}'"$name"' \(.*\)/\2/p' <<<"$help" | grep -oE '\b[A-Z][A-Z.]+\b|\b(create|list|extract)\b' | sort -u); do
    grep -q -- "$word" <<<"$text" || fail "$name.1 lacks \"$word\" of the usage"
  done
  echo "ok   $name.1: $(wc -w <<<"$text") words, options: $(tr '\n' ' ' <<<"$options")"
done
((failures)) && { echo "$failures check(s) failed"; exit 1; }
echo "manual pages: all match their tools"
