#!/usr/bin/env bash
# Turns the German manual pages of Debian's manpages-de into a corpus of
# real-world texts: each page formatted by man as plain text, converted to
# code page 437 (characters without a form there are transliterated) with
# CR LF line ends, named P00001.TXT and on.
# Usage: bench/make_manpage_corpus.sh OUTPUT_DIR [MAX_PAGES]
set -euo pipefail
out=$1
max=${2:-100000}
mkdir -p "$out"
n=0
find /usr/share/man/de -type f -name '*.gz' | sort | while read -r page; do
  [ "$n" -ge "$max" ] && break
  n=$((n + 1))
  name=$(printf 'P%05d.TXT' "$n")
  MANWIDTH=78 LC_ALL=C.UTF-8 man -l -E UTF-8 "$page" 2>/dev/null | col -bx |
    iconv -f UTF-8 -t CP437//TRANSLIT 2>/dev/null | sed 's/$/\r/' >"$out/$name" || true
done
