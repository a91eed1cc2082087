#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the full suite in a
# normal build beside a throwaway PostgreSQL cluster (scripts/with-postgres.sh,
# which the database tests find through VORNEL_TEST_PG), the output check of the whole chain (scripts/same-output.sh),
# then the input-hardening tests (labels sanitize and mutation) again under
# ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
bash scripts/with-postgres.sh bash -c 'cd build && ctest --output-on-failure -j"$(nproc)"'
bash scripts/same-output.sh
bash scripts/build.sh build-asan -DVORNEL_SANITIZE=ON -DVORNEL_BENCH=OFF
bash scripts/with-postgres.sh bash -c \
  'cd build-asan && ctest --output-on-failure -j"$(nproc)" -L "sanitize|mutation" --no-tests=ignore'
