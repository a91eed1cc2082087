#!/usr/bin/env bash
# The option reference and what is made from it:
#   1. every manual page the build wrote renders without a warning;
#   2. every spelling of the joiner's option table and of pellax's option
#      reading is named on its page, so that a new option cannot go
#      undocumented;
#   3. every environment variable the code names is in the table;
#   4. the generator refuses a page that breaks the rules, naming its file
#      and line, and writes nothing for it.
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

(( faults == 0 )) && echo "reference_test: the reference and its pages hold"
exit $(( faults == 0 ? 0 : 1 ))
