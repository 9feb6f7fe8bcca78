#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address + undefined sanitizers) and runs each for a
# short fixed time from its seed corpus. Usage: run.sh BUILD_DIR [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
src="$here/../../src/core"
out="$1/fuzz"
secs="${2:-10}"
mkdir -p "$out"
qt=$(pkg-config --cflags --libs Qt6Core Qt6Network)
flags=(-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -DQT_NO_CAST_FROM_ASCII -I"$src")

build() { # name sources...
    local name=$1; shift
    if [ ! -x "$out/$name" ] || [ -n "$(find "$here" "$src" -newer "$out/$name" -name '*.[ch]*' | head -1)" ]; then
        clang++ "${flags[@]}" "$@" $qt -o "$out/$name"
    fi
}

build fuzz_json_readers "$here/fuzz_json_readers.cpp" \
    "$src/net/json_read.cpp" "$src/lottery/lottery_meta.cpp" "$src/lottery/lottery_catalogue.cpp" \
    "$src/lottery/issue_calculator.cpp"

for target in "$out"/fuzz_*; do
    name=$(basename "$target")
    corpus="$out/corpus-$name"
    mkdir -p "$corpus"
    [ -d "$here/seeds/$name" ] && cp -n "$here/seeds/$name"/* "$corpus"/ 2>/dev/null || true
    echo "fuzzing $name for ${secs}s"
    "$target" -max_total_time="$secs" -timeout=5 -rss_limit_mb=2048 -print_final_stats=0 "$corpus" 2>&1 | tail -3
done
