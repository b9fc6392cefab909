#!/usr/bin/env bash
# quorvel-serve under load with wrk on loopback, bounded in time:
#  1. GET /v1/value of one point at 64 connections: requests a second and the
#     latency's 50th and 99th percentiles (targets: 20000 requests/s, p99 of
#     10 ms or less on a 2-core machine);
#  2. POST /v1/points of a million xyz points, one request after another,
#     against quorvel-batch --stream on the same file (target: within 1.5
#     times its time).
# Usage: bench/serve_load.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-10}
serve=$build/src/quorvel-serve
batch=$build/src/quorvel-batch
grid=examples/grid.txt
command -v wrk >/dev/null || { echo "no wrk: install it (scripts/setup.sh)" >&2; exit 1; }

work=$(mktemp -d)
server_pid=
cleanup() {
  if [[ -n $server_pid ]]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$serve" --port 0 "$grid" >"$work/serve.out" 2>"$work/serve.log" &
server_pid=$!
for _ in $(seq 100); do grep -q "http://" "$work/serve.out" && break; sleep 0.05; done
port=$(sed -n 's|.*127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/serve.out")
[[ -n $port ]] || { cat "$work/serve.out" "$work/serve.log" >&2; exit 1; }
url=http://127.0.0.1:$port

echo "== GET /v1/value, 64 connections, ${seconds} s (machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
wrk -t 2 -c 64 -d "${seconds}s" --latency "$url/v1/value?grid=grid&lat=46.1&lon=14.7" |
  tee "$work/value.txt" | grep -E "Requests/sec|Non-2xx|Socket errors|^ +(50|99)%"

echo "== POST /v1/points, a million xyz points, against quorvel-batch --stream"
awk 'BEGIN { srand(7); for (i = 0; i < 1000000; i++)
  printf "%.6f %.6f %.3f\n", 13 + 3 * rand(), 45 + 2 * rand(), 1000 * rand() }' >"$work/points.xyz"
echo "point file: $(stat -c %s "$work/points.xyz") bytes"
stream_times=()
for _ in 1 2 3; do
  start=$(date +%s.%N)
  "$batch" --stream --quiet --in xyz --to-orthometric "$grid" "$work/points.xyz" "$work/stream.xyz"
  stream_times+=("$(echo "$(date +%s.%N) - $start" | bc)")
done
stream=$(printf '%s\n' "${stream_times[@]}" | sort -n | sed -n 2p)
cat >"$work/post.lua" <<LUA
local file = io.open("$work/points.xyz", "rb")
wrk.method = "POST"
wrk.body = file:read("*a")
file:close()
wrk.headers["Content-Type"] = "text/plain"
LUA
wrk -t 1 -c 1 -d "$((seconds * 2))s" --timeout 60s --latency -s "$work/post.lua" \
  "$url/v1/points?grid=grid&in=xyz&to-orthometric" >"$work/post.txt"
grep -E "Requests/sec|requests in|Non-2xx|^ +50%" "$work/post.txt"
post=$(awk '/^ +50%/ { v = $2; if (v ~ /ms$/) { sub("ms", "", v); v /= 1000 } else if (v ~ /us$/) { sub("us", "", v); v /= 1e6 } else { sub("s", "", v) } print v }' "$work/post.txt")
curl -s --noproxy '*' --data-binary @"$work/points.xyz" \
  "$url/v1/points?grid=grid&in=xyz&to-orthometric" -o "$work/post.xyz"
cmp -s "$work/post.xyz" "$work/stream.xyz" && same="the same bytes" || same="DIFFERENT BYTES"
echo "quorvel-batch --stream: ${stream} s (median of 3); POST: ${post} s (median); ratio $(echo "scale=2; $post / $stream" | bc) (target 1.5 or less); $same"
echo "server memory: $(grep VmRSS /proc/$server_pid/status)"
