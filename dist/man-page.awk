# Lays out a program's --help text as a manual page, merging in the sections of
# a hand-written roff fragment by name.
#
#   awk -v section=6 -v version="infoview 1.0.0" -f man-page.awk PAGE.man HELP.txt
#
# PAGE.man: roff sections (".SH NAME" first). A section that --help also has
# is added after the generated text; the others follow at the end, in order.
# HELP.txt, as the launcher writes it:
#   "Usage: NAME [OPTIONS]"     -> SYNOPSIS
#   paragraphs before a heading -> DESCRIPTION
#   "Heading:" alone on a line  -> a section, named in capitals
#   "  TERM   text", with lines indented deeper continuing it -> a tagged paragraph
#   other lines                 -> running text; a blank line ends a paragraph

function esc(s) {
  gsub(/\\/, "\\e", s)
  gsub(/-/, "\\-", s)
  return s
}
# A line of running text: escaped, and kept from being read as a request.
function text_line(s) {
  s = esc(s)
  if (s ~ /^[.']/) s = "\\&" s
  return s
}
# An option in bold, its value in italics: --shot=WHEN:FILE.
function term(s, eq) {
  eq = index(s, "=")
  if (eq == 0) return "\\fB" esc(s) "\\fR"
  return "\\fB" esc(substr(s, 1, eq - 1)) "\\fR=\\fI" esc(substr(s, eq + 1)) "\\fR"
}
function open_section(name) {
  close_section()
  print ".SH " name
  current = name
  first = 1
}
function close_section() {
  if (current != "" && (current in extra)) {
    printf "%s", extra[current]
    done[current] = 1
  }
  current = ""
}

# The hand-written page, kept by section.
FNR == NR {
  if ($0 ~ /^\.SH /) {
    name = substr($0, 5)
    gsub(/"/, "", name)
    order[++sections] = name
    extra[name] = ""
  } else if (name != "") {
    extra[name] = extra[name] $0 "\n"
  }
  next
}

# The --help text.
FNR == 1 {
  if ($0 !~ /^Usage: [^ ]+/) {
    print "man-page.awk: the help text does not start with 'Usage: NAME'" > "/dev/stderr"
    failed = 1
    exit 1
  }
  program = $2
  printf ".TH %s %s \"\" \"%s\" \"%s\"\n", toupper(program), section, version,
         section == 6 ? "Games" : "User Commands"
  if (!("NAME" in extra)) {
    print "man-page.awk: the hand-written page has no NAME section" > "/dev/stderr"
    failed = 1
    exit 1
  }
  print ".SH NAME"
  printf "%s", extra["NAME"]
  done["NAME"] = 1
  open_section("SYNOPSIS")
  print ".B " esc(program)
  rest = substr($0, length("Usage: " program) + 2)
  if (rest != "") print text_line(rest)
  close_section()
  next
}
/^$/ { blank = 1; tagged = 0; next }
/^[A-Z][^:]*:$/ {
  open_section(toupper(substr($0, 1, length($0) - 1)))
  blank = 0
  tagged = 0
  next
}
/^  [^ ]/ {
  if (current == "") open_section("DESCRIPTION")
  line = substr($0, 3)
  split_at = match(line, /  +/)
  print ".TP"
  if (split_at) {
    print term(substr(line, 1, split_at - 1))
    print text_line(substr(line, split_at + RLENGTH))
  } else {
    print term(line)
  }
  tagged = 1
  blank = 0
  first = 0
  next
}
/^   / && tagged {
  sub(/^ +/, "")
  print text_line($0)
  next
}
{
  if (current == "") open_section("DESCRIPTION")
  if (tagged || (blank && !first)) print ".PP"
  sub(/^ +/, "")
  print text_line($0)
  blank = 0
  tagged = 0
  first = 0
}
END {
  if (failed) exit 1
  close_section()
  for (i = 1; i <= sections; i++)
    if (!(order[i] in done)) {
      print ".SH " order[i]
      printf "%s", extra[order[i]]
    }
}
