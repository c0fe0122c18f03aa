#!/usr/bin/env bash
# Makes a corpus of real-world German texts from Debian's German
# documentation: the manual pages of manpages-de and manpages-de-dev
# (formatted by man) and the HTML pages of gimp-help-de,
# libreoffice-help-de, debian-reference-de, maint-guide-de,
# debian-edu-doc-de, debian-faq-de and developers-reference-de (made plain
# text by html2text). Every text is converted to code page 437 (characters
# without a form there are transliterated), stripped of control characters
# other than the tabulator, and given CR LF line ends. Sources that give no
# text are left out; the rest are named T00001.TXT and on, in the sorted
# order of their source paths. Packages not installed are simply missing.
# Usage: bench/make_german_corpus.sh OUTPUT_DIR [MAX_TEXTS]
# Needs: man, col, iconv, html2text. The sources, and the check over them:
#   scripts/ensure-packages man-db html2text manpages-de manpages-de-dev \
#     gimp-help-de libreoffice-help-de debian-reference-de maint-guide-de \
#     debian-edu-doc-de debian-faq-de developers-reference-de
#   bench/make_german_corpus.sh /tmp/korpus
#   BVX_CORPUS=/tmp/korpus BUILD/tests/belvox_tests --gtest_filter='AddTextsCorpus.*'
# The texts are never committed.
set -euo pipefail
out=$1
max=${2:-30000}
mkdir -p "$out"

sources() {
  [ -d /usr/share/man/de ] && find /usr/share/man/de -type f -name '*.gz' -printf 'man\t%p\n'
  for dir in /usr/share/gimp/2.0/help/de /usr/share/libreoffice/help/de /usr/share/debian-reference \
             /usr/share/doc/maint-guide-de /usr/share/doc/debian-edu-doc-de /usr/share/doc/debian/FAQ/de \
             /usr/share/developers-reference/de; do
    [ -d "$dir" ] || continue
    case $dir in
      /usr/share/debian-reference) find "$dir" -type f -name '*.de.html' -printf 'html\t%p\n' ;;
      *) find "$dir" -type f -name '*.html' -printf 'html\t%p\n' ;;
    esac
  done
}

# One source to one text in code page 437 with CR LF.
convert() {
  local kind=$1 path=$2 target=$3
  {
    if [ "$kind" = man ]; then
      MANWIDTH=78 LC_ALL=C.UTF-8 man -l -E UTF-8 "$path" 2>/dev/null | col -bx
    else
      html2text -utf8 -nobs -width 78 "$path" 2>/dev/null
    fi
  } | iconv -c -f UTF-8 -t CP437//TRANSLIT 2>/dev/null |
    tr -d '\000-\010\013-\037' | sed 's/$/\r/' >"$target.tmp" || true
  # Only a text with at least one letter or digit counts.
  if grep -q '[[:alnum:]]' "$target.tmp"; then mv "$target.tmp" "$target"; else rm -f "$target.tmp"; fi
}
export -f convert

list=$(mktemp)
trap 'rm -f "$list"' EXIT
sources | LC_ALL=C sort -t "$(printf '\t')" -k2 | head -n "$max" >"$list"
n=0
while IFS=$'\t' read -r kind path; do
  n=$((n + 1))
  printf '%s\t%s\t%s\n' "$kind" "$path" "$out/$(printf 'T%05d.TXT' "$n")"
done <"$list" | tr '\t\n' '\0\0' | xargs -0 -n 3 -P "$(nproc)" bash -c 'convert "$0" "$1" "$2"'
count=$(find "$out" -maxdepth 1 -name 'T*.TXT' | wc -l)
bytes=$(cat "$out"/T*.TXT | wc -c)
echo "$count texts, $bytes bytes in $out"
