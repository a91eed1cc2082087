#!/usr/bin/env bash
# The option reference and what is made from it:
#   1. every manual page the build wrote renders without a warning;
#   2. every spelling of the joiner's option table and of pellax's option
#      reading is named on its page, so that a new option cannot go
#      undocumented;
#   3. every environment variable the code names is in the table;
#   4. the generator refuses a page that breaks the rules, naming its file
#      and line, and writes nothing for it;
#   5. every exit status the code names is in its program's exit status
#      table: the kExit constants of the C++ programs, the statuses the
#      driver has words for, and the driver's and vornel-batch's own.
#   bash help/tests/reference_test.sh SOURCE_DIR MAN_DIR
set -uo pipefail
source_dir=${1:?usage: reference_test.sh SOURCE_DIR MAN_DIR}
man_dir=${2:?usage: reference_test.sh SOURCE_DIR MAN_DIR}
faults=0
fault() { echo "reference_test: $*" >&2; faults=$((faults + 1)); }

# 1. Manual pages.
pages=("$man_dir"/*.1)
(( ${#pages[@]} >= 10 )) || fault "expected the manual pages in $man_dir"
for page in "${pages[@]}"; do
  warnings=$(groff -ww -man -z "$page" 2>&1)
  [[ -z $warnings ]] || fault "$(basename "$page") warns: $warnings"
  # A list of readers or setters that came out empty.
  ! grep -q 'Read by \.\|Set by \.' "$page" || fault "$(basename "$page") names no reader where it says \"Read by\""
done

# 2. Every spelling a program reads, named on its page as `SPELLING`.
named_on_page() {
  local page=$1 spelling
  while read -r spelling; do
    [[ ${#spelling} -gt 1 ]] || continue
    grep -q -- "\`$spelling[] \`,.]" "$page" || fault "$(basename "$page") does not name $spelling"
  done
}
# (Process substitution keeps the loops in this shell, counting the faults.)
named_on_page "$source_dir/docs/options/vornel.md" \
  < <(grep -o '{"-[A-Za-z0-9_]*"' "$source_dir/joiner/option_table.cpp" | tr -d '{"' | sort -u)
named_on_page "$source_dir/docs/options/pellax.md" \
  < <(grep -o 'a == "-[A-Za-z0-9_]*"\|starts_with(a, "-[A-Za-z0-9_]*")' \
        "$source_dir/extractors/pellax/pellax_options.cpp" | grep -o '"-[^"]*"' | tr -d '"' | sort -u)

# 3. Environment variables named by the programs' code (tests aside).
while read -r variable; do
  grep -q -- "\`$variable\`" "$source_dir/docs/options/environment.md" \
    || fault "environment.md does not name $variable"
done < <(cd "$source_dir" && grep -rhoE --include='*.cpp' --include='*.h' --include='*.pl' --include='*.pm' \
           --exclude-dir=tests '"(MS_|QBT_)[A-Za-z_]+"|"(MSGKEY|TCBKEY|ACTIVEPROJECT)"' \
           client extractors joiner host pointlist driver frontend toolkit protocol tools | tr -d '"' | sort -u)

# 4. Pages the generator refuses (help/tests/refused) and what it says.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
refused=(
  "no_synopsis.md:1: a page needs a \"## Synopsis\" section"
  "no_example.md:9: -x: give an example (a paragraph \"Example: ...\")"
  "short_row.md:15: a table row has 1 cells, its header 2"
  "no_title.md:1: the first line must be \"# NAME(SECTION) - summary\""
  "strange_character.md: no troff name for the character"
  "open_code.md:13: a code block is not closed"
  "no_exit_status.md:1: a page needs a \"## Exit status\" section"
  "bad_status.md:12: \"2 or 3\" is not a status, a list or a range of statuses"
)
for expected in "${refused[@]}"; do
  page=${expected%%:*}
  rm -rf "$work/out" && mkdir -p "$work/out"
  message=$(cd "$source_dir/help/tests/refused" && perl "$source_dir/docs/make_reference.pl" \
    --environment "$source_dir/docs/options/environment.md" --man "$work/out" --cpp "$work/out" \
    --perl "$work/out/Help.pm" "$page" 2>&1)
  status=$?
  (( status != 0 )) || fault "$page was accepted (expected: $expected)"
  [[ $message == *"$expected"* ]] || fault "$page: expected \"$expected\", got \"$message\""
  [[ -z $(ls -A "$work/out") ]] || fault "$page: output written for a refused page"
done

# 5. Exit statuses. What a page's table lists, one a line: its first cells
# with lists and ranges spread out, a signal's status as "128+".
listed_statuses() {
  local item
  awk '/^## Exit status/ { inside = 1; next } /^## / { inside = 0 } inside && /^\|/' "$1" | tail -n +3 |
    cut -d'|' -f2 | tr ',' '\n' | while read -r item; do
      if [[ $item =~ ^([0-9]+)\ to\ ([0-9]+)$ ]]; then
        seq "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
      elif [[ $item =~ ^([0-9]+)\ \+\ [A-Z]$ ]]; then
        echo "${BASH_REMATCH[1]}+"
      else
        echo "$item"
      fi
    done
}
# Every status read (as the program returns it, or "128+") is on the page,
# taken modulo 256 as a shell sees it.
on_exit_table() {
  local page=$1 source=$2 status listed
  listed=" $(listed_statuses "$page" | tr '\n' ' ') "
  while read -r status; do
    [[ $status == *+ ]] || status=$(( (status % 256 + 256) % 256 ))
    [[ $listed == *" $status "* ]] || fault "$(basename "$page") lists no exit status $status ($source)"
  done
}
# The values of the C++ programs' named statuses, `constexpr int kExit... = N`.
exit_constants() {
  grep -rhoE --include='*.cpp' --include='*.h' --exclude-dir=tests 'constexpr int kExit[A-Za-z0-9_]* = -?[0-9]+' \
    "$source_dir/$1" | grep -oE -- '-?[0-9]+$' | sort -u
}
[[ -n $(exit_constants joiner) ]] || fault "no kExit constant found in joiner/: the exit status check reads nothing"
for program in vornel:joiner pellax:extractors/pellax quillet:extractors/quillet sorvik:pointlist/sorvik \
               dgntool:tools/dgntool dgndb:tools/dbmake dgnhost:host vornelf:frontend \
               file_fingerprint:driver/fingerprint; do
  on_exit_table "$source_dir/docs/options/${program%%:*}.md" "a kExit constant in ${program#*:}/" \
    < <(exit_constants "${program#*:}")
done
# The tools' statuses the driver puts in words (Vornel::StatusMeaning).
for tool in pellax quillet sorvik vornel; do
  on_exit_table "$source_dir/docs/options/$tool.md" "Vornel::StatusMeaning" \
    < <(perl -I"$source_dir/driver" -MVornel::StatusMeaning -e \
          'for my $s (0 .. 255) { print "$s\n" if defined Vornel::StatusMeaning::meaning($ARGV[0], $s) }' "$tool")
done
# The statuses the driver and vornel-batch end with by number.
for script in vornel.pl vornel-batch; do
  on_exit_table "$source_dir/docs/options/$script.md" "driver/$script" \
    < <(grep -oE '\b(fail|refuse|leave|exit)\(? *[0-9]+( \+)?' "$source_dir/driver/$script" |
          grep -oE '[0-9]+( \+)?$' | tr -d ' ' | sort -u)
done

(( faults == 0 )) && echo "reference_test: the reference and its pages hold"
exit $(( faults == 0 ? 0 : 1 ))
