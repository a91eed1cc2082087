#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and uses it as a user would:
# the chain runs from P/bin with nothing of the build tree on PATH, the
# manual pages render, and the README's C++ example compiles with the line
# the README gives and runs against the installed dgnhost.
#   bash scripts/install-test.sh BUILD_DIR
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "${1:?usage: install-test.sh BUILD_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() { echo "install-test: $*" >&2; exit 1; }

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

for f in bin/vornel.pl bin/pellax bin/quillet bin/sorvik bin/vornel bin/dgnhost bin/dgntool bin/dgndb \
         bin/file_fingerprint share/vornel/dgnhost.rsc share/vornel/perl5/Vornel/Help.pm \
         share/vornel/perl5/Vornel/Run.pm share/doc/vornel/vornelf-help.html share/doc/vornel/README.md \
         share/doc/vornel/docs/options/vornel.md \
         share/doc/vornel/docs/contours-before-after.png share/man/man1/vornel.pl.1 share/man/man1/vornel.1 \
         lib/pkgconfig/vornel-client.pc include/vornel/client/session/session.h; do
  [[ -e $prefix/$f ]] || fail "$f was not installed"
done

# The chain, from the prefix alone: the driver finds its tools and modules,
# dgnhost its dgnhost.rsc. No MS_ variable is set.
clean_env=(env -i HOME="$work" PATH="$prefix/bin:/usr/bin:/bin" LANG=C.UTF-8)
mkdir "$work/run"
cd "$work/run"
"$prefix/bin/dgntool" make "$source_dir/examples/chain/contours.txt" contours.dgn
pieces=$("$prefix/bin/dgntool" dump contours.dgn | grep ' type=4 ' | grep -c ' deleted=0 ' || true)
"${clean_env[@]}" perl -S vornel.pl -F contours.dgn -ll 10,11 > run.log 2>&1 \
  || { cat run.log >&2; fail "the chain failed from the installed tree"; }
chains=$("$prefix/bin/dgntool" dump contours.dgn | grep ' type=4 ' | grep -c ' deleted=0 ' || true)
(( chains > 0 && chains < pieces )) || fail "the run joined nothing: $pieces pieces before, $chains after"
"${clean_env[@]}" perl -S vornel.pl --help | grep -q '^Usage: vornel.pl -F' || fail "vornel.pl --help from the prefix"

# Every installed manual page renders without a warning.
for page in "$prefix"/share/man/man1/*.1; do
  warnings=$(groff -ww -man -z "$page" 2>&1)
  [[ -z $warnings ]] || fail "$(basename "$page"): $warnings"
  MANWIDTH=80 man -l "$page" 2>&1 >/dev/null | grep . && fail "man -l $(basename "$page") warns"
done

# The README's C++ example, compiled with the README's own command line.
readme=$source_dir/README.md
awk '/^<!-- client example -->/ { take = 1; next } take && /^```cpp/ { inside = 1; next }
     inside && /^```/ { exit } inside { print }' "$readme" > demo.cpp
[[ -s demo.cpp ]] || fail "no client example in the README"
compile=$(sed -n 's/^\$ \(g++ .*demo\.cpp.*\)$/\1/p' "$readme" | head -1)
[[ -n $compile ]] || fail "no compile line for the example in the README"
P=$prefix
eval "$compile" || fail "the README's example does not compile: $compile"
cat > base.txt <<'DESC'
dimension 2
units 10 1000 m cm
line level=1 : 0 0 10000 10000
DESC
"$prefix/bin/dgntool" make base.txt demo.dgn
"${clean_env[@]}" MS_EXE="$prefix/bin" ./demo > demo.log 2>&1 || { cat demo.log >&2; fail "the example failed"; }
"$prefix/bin/dgntool" dump demo.dgn | grep -q 'type=4 level=10 .*vertices=0,0;5000,0;5000,5000' \
  || fail "the example's line string is not in demo.dgn"
echo "install-test: the installed tree works"
