#!/usr/bin/env bash
# Runs the whole chain (vornel.pl) with a fixed set of option lines on the
# bundled examples, small fixtures and the benchmarks' contour pieces, and
# compares every result - the design file, every table of the database, the
# console text and the exit status - with the fingerprints recorded in
# scripts/same-output/expected.txt. A change that must not alter behaviour
# keeps every line of that file.
#
#   bash scripts/same-output.sh [--bin DIR]            check (status 1 on a difference)
#   bash scripts/same-output.sh --record [--bin DIR]   write expected.txt anew
#   bash scripts/same-output.sh --keep DIR ...         leave each case's results in DIR
#
# The programs come from build/bin unless --bin names another folder, so the
# results of two builds (an older commit built elsewhere) can be compared
# with --keep and diff -r.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
cases_dir=$here/same-output
bin=$root/build/bin
record=0
keep=

while (($#)); do
  case $1 in
    --record) record=1 ;;
    --bin) bin=$(cd "$2" && pwd); shift ;;
    --keep) keep=$2; shift ;;
    *) echo "same-output: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done

for tool in dgntool dgndb vornel.pl pellax sorvik vornel dgnhost bench_pieces; do
  [[ -x $bin/$tool || -f $bin/$tool ]] || { echo "same-output: $bin/$tool is missing: build first" >&2; exit 2; }
done
command -v sqlite3 >/dev/null || { echo "same-output: sqlite3 is missing (scripts/install-deps.sh)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [[ -n $keep ]]; then mkdir -p "$keep"; keep=$(cd "$keep" && pwd); fi

# Makes the design file (and its database, where one is described) of a case.
make_inputs() {
  local design=$1 dir=$2
  case $design in
    contours)
      "$bin/dgntool" make "$root/examples/chain/contours.txt" "$dir/in.dgn"
      "$bin/dgndb" make "$root/examples/chain/contours_db.txt" "$dir/in.db" ;;
    pieces:*)
      "$bin/bench_pieces" "${design#pieces:}" "$dir/in.dgn" ;;
    *)
      "$bin/dgntool" make "$cases_dir/$design.txt" "$dir/in.dgn"
      if [[ -f $cases_dir/${design}_db.txt ]]; then "$bin/dgndb" make "$cases_dir/${design}_db.txt" "$dir/in.db"; fi ;;
  esac
}

fingerprint() { sha256sum | cut -c1-16; }

trim() {
  local text=$1
  text=${text#"${text%%[![:space:]]*}"}
  printf '%s' "${text%"${text##*[![:space:]]}"}"
}

# The console text with what differs from run to run taken out: the run
# identifier in the run file names and the case's folder.
console_text() {
  sed -E -e 's/\b(startstp|sorted|dimen|list)\.[0-9]{5}\b/\1.RUN/g' -e "s|$1|WORK|g" "$1/console.txt"
}

database_text() {
  if [[ -f $1/in.db ]]; then sqlite3 "$1/in.db" .dump; else echo "no database"; fi
}

results=$work/results.txt
: > "$results"
while IFS='|' read -r name design options; do
  name=$(trim "$name")
  [[ -z $name || $name == \#* ]] && continue
  design=$(trim "$design")
  read -r -a opts <<< "$options"
  dir=$work/$name
  mkdir -p "$dir"
  make_inputs "$design" "$dir" > "$dir/make.txt" 2>&1 || { echo "same-output: $name: inputs could not be made" >&2; cat "$dir/make.txt" >&2; exit 2; }
  set +e
  (cd "$dir" && PATH="$bin:$PATH" MS_EXE="$bin" perl -S vornel.pl -F in.dgn "${opts[@]}" > console.txt 2>&1)
  status=$?
  set -e
  rm -f "$dir"/*.db-wal "$dir"/*.db-shm
  printf '%-18s status=%-3d dgn=%s db=%s console=%s\n' "$name" "$status" \
    "$(fingerprint < "$dir/in.dgn")" "$(database_text "$dir" | fingerprint)" \
    "$(console_text "$dir" | fingerprint)" >> "$results"
  if [[ -n $keep ]]; then
    mkdir -p "$keep/$name"
    cp "$dir/in.dgn" "$keep/$name/"
    "$bin/dgntool" dump "$dir/in.dgn" > "$keep/$name/dump.txt" 2>&1 || true
    database_text "$dir" > "$keep/$name/database.sql"
    console_text "$dir" > "$keep/$name/console.txt"
    echo "$status" > "$keep/$name/status"
  fi
done < "$cases_dir/cases.txt"

expected=$cases_dir/expected.txt
if ((record)); then
  cp "$results" "$expected"
  echo "same-output: recorded $(wc -l < "$results") cases in $expected"
  exit 0
fi
if diff -u "$expected" "$results"; then
  echo "same-output: all $(wc -l < "$results") cases give the recorded results"
else
  echo "same-output: results differ from $expected (lines with - are recorded, + are now);" \
       "compare with --keep against a build of the recorded commit" >&2
  exit 1
fi
