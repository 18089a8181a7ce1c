#!/usr/bin/env bash
# Keeps the README's build (Release: -O3 -DNDEBUG) free of warnings with both compilers the
# project supports, without a second full build: every translation unit of the project's own
# is compiled with exactly the flags that build gives it, warnings as errors, and nothing is
# kept or linked.
#   - GCC compiles each unit for real, objects thrown away: its optimiser finds warnings
#     (-Wstringop-overflow, -Warray-bounds, -Wmaybe-uninitialized, ...) that appear only with
#     the Release build's inlining, not in the sanitizer build at -O2.
#   - Clang only parses and checks each unit (-fsyntax-only): its -Wall -Wextra warnings come
#     from the front end and do not depend on optimisation.
# Generated code (Qt's moc and resource output) is left out.
# Usage: tools/check-release-warnings.sh [BUILD_DIR]   (default build-release-check)
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build=${1:-build-release-check}

# units TREE EXTRA...: one shell line per unit of the configured TREE, its compile command as
# the build runs it (in the unit's folder), without an output file and with EXTRA added.
units() {
  python3 - "$1/compile_commands.json" "$source_dir" "$(realpath "$1")" "${@:2}" <<'EOF'
import json, shlex, sys
listing, source, build, *extra = sys.argv[1:]
for entry in json.load(open(listing)):
    path = entry["file"]
    if not path.startswith(source + "/") or path.startswith(build + "/"):
        continue  # generated
    words = shlex.split(entry["command"])
    out = words.index("-o")
    del words[out:out + 2]
    print("cd " + shlex.quote(entry["directory"]) + " && " + shlex.join(words + extra))
EOF
}

# check CC CXX EXTRA...: the README's configuration with that compiler (warnings as errors),
# then every unit compiled as it would be, as many at a time as there are processors.
check() {
  local tree=$build/$2 start=$SECONDS count
  CC=$1 CXX=$2 cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=Release -DQUILL_WERROR=ON >/dev/null
  count=$(units "$tree" "${@:3}" | wc -l)
  units "$tree" "${@:3}" | xargs -d '\n' -n 1 -P "$(nproc)" bash -c
  echo "check-release-warnings: $count units warning-free with $2 ($((SECONDS - start)) s)"
}

check gcc g++ -o /dev/null
check clang clang++ -fsyntax-only
