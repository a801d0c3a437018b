#!/usr/bin/env bash
# Compares the binary interface of the built shared libraries with the baseline in
# abi/, or records it there.
#   scripts/abi-check.sh [BUILD_DIR]            check the build (default build/)
#   scripts/abi-check.sh --update [BUILD_DIR]   record the build's interface as the baseline
# The interface is read from the debug information of the installed libraries (the
# build needs -g: RelWithDebInfo, the default, or Debug): every exported function and
# variable with the types declared in this project's headers; Qt's and the standard
# library's types are theirs to keep and are left out, which keeps the baseline small.
# The rule: additions pass; removing or changing an exported function, variable or
# public type needs the SONAME's version moved (the project version in the top
# CMakeLists.txt, from which KS_SOVERSION follows) and the baseline refreshed.
set -euo pipefail
cd "$(dirname "$0")/.."

update=0
if [ "${1:-}" = "--update" ]; then update=1; shift; fi
build="${1:-build}"
refresh="bash scripts/abi-check.sh --update"
if [ "$build" != "build" ]; then refresh="$refresh $build"; fi

for tool in abidw abidiff readelf; do
  if ! command -v "$tool" >/dev/null; then
    echo "abi-check: $tool not found (bash scripts/install-deps.sh installs abigail-tools)" >&2
    exit 1
  fi
done

work="$build/abi-check"
rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
# Types declared anywhere but the public headers (a room of platform/, library/ or a
# room of library/) are dropped from the record. The path may come through the moc's
# own folder (".../autogen/../../library/KsPreview.h"), so only its end is matched.
cat >"$work/own-types.suppr" <<'SUPPR'
[suppress_type]
  source_location_not_regexp = /(platform/[a-z]+|library(/(document|view|print|dialog))?)/[A-Za-z_]+\.h$
  drop = yes
SUPPR

failed=0
for lib in KsPlatform KsPreview; do
  so=$(find "$work/prefix" -name "lib$lib.so.*.*.*" -type f | head -n 1)
  baseline="abi/lib$lib.abi"
  if [ -z "$so" ]; then
    echo "abi-check: no shared lib$lib in $build (configured with BUILD_SHARED_LIBS=OFF?)" >&2
    exit 1
  fi
  if ! readelf -S "$so" | grep -q '\.debug_info'; then
    echo "abi-check: lib$lib has no debug information; configure $build with -DCMAKE_BUILD_TYPE=RelWithDebInfo" >&2
    exit 1
  fi
  current="$work/lib$lib.abi"
  abidw --suppressions "$work/own-types.suppr" --exported-interfaces-only --no-parameter-names \
        --no-show-locs --no-corpus-path --no-comp-dir-path --no-elf-needed --out-file "$current" "$so"
  # Translation units by their path in the checkout, so the record does not depend on
  # where the checkout lies.
  sed -i -e "s|path='$(cd "$build" && pwd)/|path='build/|" -e "s|path='$PWD/|path='|" "$current"
  soname=$(readelf -d "$so" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')

  if [ ! -f "$baseline" ]; then
    if [ "$update" -eq 1 ]; then
      mkdir -p abi
      cp "$current" "$baseline"
      echo "abi-check: recorded $baseline ($soname)"
      continue
    fi
    echo "abi-check: no baseline $baseline; record it with: $refresh" >&2
    failed=1
    continue
  fi

  recorded=$(grep -o "soname='[^']*'" "$baseline" | head -n 1 | sed "s/soname='\(.*\)'/\1/")
  # Added functions and variables are compatible: they are not reported.
  set +e
  abidiff --no-added-syms --no-show-locs "$baseline" "$current" >"$work/lib$lib.diff" 2>&1
  rc=$?
  set -e
  if [ $((rc & 3)) -ne 0 ]; then
    echo "abi-check: abidiff failed on lib$lib ($rc):" >&2
    cat "$work/lib$lib.diff" >&2
    exit 1
  fi

  if [ "$update" -eq 1 ]; then
    if [ $((rc & 12)) -ne 0 ] && [ "$recorded" = "$soname" ]; then
      cat "$work/lib$lib.diff" >&2
      echo "abi-check: lib$lib changes or removes interface under the same SONAME $soname;" \
           "move the version in CMakeLists.txt's project() first, rebuild, then run: $refresh" >&2
      failed=1
      continue
    fi
    cp "$current" "$baseline"
    echo "abi-check: recorded $baseline ($soname)"
    continue
  fi

  if [ "$recorded" != "$soname" ]; then
    echo "abi-check: $baseline records SONAME $recorded, the build has $soname;" \
         "record the new interface with: $refresh" >&2
    failed=1
  elif [ $((rc & 12)) -ne 0 ]; then
    cat "$work/lib$lib.diff" >&2
    echo "abi-check: lib$lib removes or changes exported interface under the same SONAME $soname." \
         "Keep the interface, or move the version in CMakeLists.txt's project() (KS_SOVERSION" \
         "follows it), rebuild and refresh the baseline with: $refresh" >&2
    failed=1
  else
    echo "abi-check: lib$lib matches $baseline ($soname)"
  fi
done
exit "$failed"
