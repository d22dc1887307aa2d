# Writes the changelog in the Keep a Changelog form (CHANGELOG.md) as the
# plain text that the zips hold as CHANGELOG.txt, for Notepad: no Markdown
# marks, lines of at most 76 columns, released versions only, newest first,
# and a version or kind heading only where a change stands under it.
#
#   awk -v name=NAME -v eol=LINE_END -v out=FILE -f changelog-text.awk CHANGELOG.md
#
# Fails on a line it cannot place, as debian-changelog.awk does.

function fail(why) {
  printf "%s:%d: %s: %s\n", FILENAME, FNR, why, $0 > "/dev/stderr"
  failed = 1
  exit 1
}

function emit(line) { printf "%s%s", line, eol > out }

# Markdown's inline marks made plain: a link's text stays, code loses its
# backticks, emphasis its stars or underscores.
function plain(text) {
  while (match(text, /\[[^]]*\]\([^)]*\)/)) {
    link = substr(text, RSTART + 1, RLENGTH - 2)
    sub(/\]\(.*/, "", link)
    text = substr(text, 1, RSTART - 1) link substr(text, RSTART + RLENGTH)
  }
  gsub(/`/, "", text)
  gsub(/\*\*/, "", text)
  gsub(/__/, "", text)
  return text
}

# Prints the change held, wrapped to 76 columns under an indent of two.
function flush_change(   words, count, i, line) {
  if (change == "") return
  if (!version_shown) {
    emit("")
    emit(version_line)
    version_shown = 1
  }
  if (!kind_shown) {
    emit("")
    emit(kind_line)
    kind_shown = 1
  }
  emit("")
  count = split(plain(change), words, " ")
  line = " "
  for (i = 1; i <= count; i++) {
    if (length(line) + 1 + length(words[i]) > 76 && line != " ") {
      emit(line)
      line = " "
    }
    line = line " " words[i]
  }
  emit(line)
  change = ""
}

BEGIN {
  if (eol == "") eol = "\n"
  in_release = 0
  versions = 0
  emit(name ": what each version changed, newest first.")
}

/^## \[Unreleased\]$/ { flush_change(); in_release = 0; next }

/^\[[^]]*\]: / { next }

/^## \[[0-9][0-9A-Za-z.+~]*\] - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$/ {
  flush_change()
  version = $2
  gsub(/[][]/, "", version)
  version_line = "Version " version ", " $4
  version_shown = 0
  kind_line = ""
  in_release = 1
  versions++
  next
}

/^## / { fail("a version heading is \"## [VERSION] - YYYY-MM-DD\"") }

!in_release { next }

/^$/ { flush_change(); next }

/^### [A-Z][a-z]*$/ { flush_change(); kind_line = $2 ":"; kind_shown = 0; next }

/^- / {
  if (kind_line == "") fail("a change comes under a \"### Kind\" heading")
  flush_change()
  change = substr($0, 3)
  next
}

/^  [^ ]/ {
  if (change == "") fail("a continuation comes after a change")
  change = change " " substr($0, 3)
  next
}

{ fail("not a heading, a change or its continuation") }

END {
  if (failed) exit 1
  flush_change()
  if (versions == 0) { print "no released version in the changelog" > "/dev/stderr"; exit 1 }
}
