#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole chain on the bundled
# example (examples/chain): six contour lines around a hill on levels 10 and
# 11, cut into 60 line strings stored in scattered order, with a database
# row per contour, and a contour that the sheet's edge cuts off (two more
# pieces, whose joined ends dangle). The run driver extracts the end points
# (pellax), sorts them (sorvik) and runs the joiner (vornel) with the same
# options: join levels 10 and 11, flag dangling ends on level 12 with circles
# of 0.5 m, weed vertices that lie within 0.05 m of the line (5 cm keeps the
# contours round; 0.5 m would turn them into 5-10-sided polygons). Then it
# draws what changed into build/demo/contours-before-after.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The programs the chain runs alone: no tests, no benchmarks, no window.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build build -j"$(nproc)" --target pellax quillet sorvik vornel dgnhost dgntool dgndb file_fingerprint option_reference
bin=$PWD/build/bin

work=build/demo
rm -rf "$work" && mkdir -p "$work"
cat examples/chain/contours.txt examples/chain/sheet_edge.txt >"$work/contours.txt"
"$bin/dgntool" make "$work/contours.txt" "$work/contours.dgn"
"$bin/dgndb" make examples/chain/contours_db.txt "$work/contours.db"
cd "$work"

# Graphic elements in the design file: not deleted, not the header.
elements() {
  "$bin/dgntool" dump contours.dgn | awk 'NR > 1 && / deleted=0 / && !/ type=9 /' | wc -l
}
before=$(elements)
cp contours.dgn contours-before.dgn

options=(-F contours.dgn -ll 10,11 -D 12,0.5 -W 0.05,0,0)
echo "perl -S vornel.pl ${options[*]}"
set +e
PATH="$bin:$PATH" perl -S vornel.pl "${options[@]}"
status=$?
set -e
after=$(elements)
echo
echo "chain exit status: $status"
echo "elements before: $before, after: $after"
if ((status == 0)); then
  "$bin/dgntool" render --before contours-before.dgn contours.dgn contours-before-after.png --width 900
  echo "what changed: $PWD/contours-before-after.png"
fi
exit "$status"
