#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the full suite in a
# normal build beside a throwaway PostgreSQL cluster (scripts/with-postgres.sh,
# which the database tests find through VORNEL_TEST_PG), the output check of the whole chain (scripts/same-output.sh),
# then the input-hardening tests (labels sanitize and mutation) again under
# ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# A Release build with warnings as errors, as a user's optimised build sees
# them, and the benchmarks built so that they keep compiling.
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DVORNEL_WERROR=ON -DVORNEL_BENCH=ON
bash scripts/with-postgres.sh bash -c 'cd build && ctest --output-on-failure -j"$(nproc)"'
bash scripts/same-output.sh
bash scripts/build.sh build-asan -DVORNEL_SANITIZE=ON -DVORNEL_BENCH=OFF -DBUILD_TESTING=ON -DVORNEL_WERROR=ON
bash scripts/with-postgres.sh bash -c \
  'cd build-asan && ctest --output-on-failure -j"$(nproc)" -L "sanitize|mutation" --no-tests=ignore'
