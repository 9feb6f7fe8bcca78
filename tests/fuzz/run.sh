#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address + undefined sanitizers) and runs each for a
# short fixed time from its seed corpus. Usage: run.sh BUILD_DIR [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
src="$root/src/core"
out="$1/fuzz"
secs="${2:-10}"
mkdir -p "$out/obj"
# Readers live in files of their own (no moc, no network stack), so a target links only those.
export FUZZ_CXXFLAGS="-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
    -DQT_NO_CAST_FROM_ASCII -I$src -include $root/cmake/orvane_pch.h
    $(pkg-config --cflags Qt6Core Qt6Network)"
libs="$(pkg-config --libs Qt6Core Qt6Network) -lsimdjson"

declare -A target_sources
target_sources[fuzz_json_readers]="$here/fuzz_json_readers.cpp $src/net/json_read.cpp $src/lottery/lottery_meta.cpp
    $src/lottery/lottery_catalogue.cpp $src/lottery/issue_calculator.cpp"
target_sources[fuzz_records]="$here/fuzz_records.cpp $src/net/json_read.cpp $src/net/http_paths.cpp
    $src/lottery/lottery_meta.cpp $src/lottery/lottery_catalogue.cpp $src/lottery/issue_calculator.cpp
    $src/plans/play_types.cpp $src/plans/plan_record.cpp $src/plans/plan_list_reader.cpp $src/plans/plan_template.cpp
    $src/planners/planner.cpp $src/ai/ai_records.cpp $src/ai/ordered_json.cpp $src/ai/ai_settings.cpp
    $src/ads/ad_models.cpp $src/updates/remote_version.cpp $src/accounts/auth_user.cpp"
target_sources[fuzz_socketio_codec]="$here/fuzz_socketio_codec.cpp $src/net/json_read.cpp
    $src/net/socketio/frame_codec.cpp $src/net/socket_events.cpp"

object() { local rel=${1#"$root"/}; echo "$out/obj/${rel//\//_}.o"; }

# Each source is compiled once for all targets, both cores at a time; an object is redone when
# its source or any header changed after it.
newest_header=$(find "$src" "$here" "$root/cmake" -name '*.h' -printf '%T@ %p\n' | sort -n | tail -1 | cut -d' ' -f2)
todo=()
for s in $(printf '%s\n' ${target_sources[@]} | sort -u); do
    o=$(object "$s")
    if [ ! -f "$o" ] || [ "$s" -nt "$o" ] || [ "$newest_header" -nt "$o" ]; then todo+=("$s" "$o"); fi
done
if [ ${#todo[@]} -gt 0 ]; then
    printf '%s\n' "${todo[@]}" | xargs -n2 -P "$(nproc)" sh -c 'clang++ $FUZZ_CXXFLAGS -c "$0" -o "$1"'
fi

for name in "${!target_sources[@]}"; do
    objs=()
    for s in ${target_sources[$name]}; do objs+=("$(object "$s")"); done
    # shellcheck disable=SC2086
    clang++ -fsanitize=fuzzer,address,undefined "${objs[@]}" $libs -o "$out/$name"
done

for name in $(printf '%s\n' "${!target_sources[@]}" | sort); do
    corpus="$out/corpus-$name"
    mkdir -p "$corpus"
    [ -d "$here/seeds/$name" ] && cp -n "$here/seeds/$name"/* "$corpus"/ 2>/dev/null || true
    echo "fuzzing $name for ${secs}s"
    # A finding prints the sanitizer's whole report; a clean run only its last lines.
    if ! "$out/$name" -max_total_time="$secs" -timeout=5 -artifact_prefix="$out/" -rss_limit_mb=2048 \
        -print_final_stats=0 "$corpus" > "$out/$name.log" 2>&1; then
        cat "$out/$name.log"
        exit 1
    fi
    tail -3 "$out/$name.log"
done
