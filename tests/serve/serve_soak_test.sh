#!/usr/bin/env bash
# A short soak: quorvel-serve under a steady mix of requests (values, tiles
# at random, small CSV posts, refusals) from wrk for a bounded time, its
# resident memory (VmRSS) sampled every second; after the warm-up it stays
# flat (the tile cache is held to 4 MB), and every answer was as expected.
# Usage: serve_soak_test.sh QUORVEL_SERVE SOURCE_DIR [SECONDS]
set -euo pipefail
serve=$1
source_dir=$2
seconds=${3:-30}
command -v wrk >/dev/null || { echo "no wrk: skipped"; exit 77; }
work=$(mktemp -d)
server_pid=
cleanup() {
  if [[ -n $server_pid ]]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$serve" --port 0 --tile-cache-mb 4 "$source_dir/examples/grid.txt" >"$work/out" 2>"$work/log" &
server_pid=$!
for _ in $(seq 100); do grep -q "http://" "$work/out" && break; sleep 0.05; done
port=$(sed -n 's|.*127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/out")
[[ -n $port ]] || fail "no port printed"

# Each request chosen at random; a wrong status counts as an error.
cat >"$work/mix.lua" <<'LUA'
local csv = "Name,lat,lon,h\nA,45.5,15.25,100\nB,46d30m,14.5,1\nC,48,14,3\n"
math.randomseed(42)
local expected = {}
request = function()
  local pick = math.random(1, 10)
  if pick <= 5 then
    return wrk.format("GET", string.format("/v1/value?grid=grid&lat=%.6f&lon=%.6f&h=100",
                                           45 + 2 * math.random(), 13 + 3 * math.random()))
  elseif pick <= 7 then
    local z = math.random(0, 9)
    return wrk.format("GET", string.format("/v1/tiles/grid/%d/%d/%d.png", z,
                      math.random(0, 2 ^ (z + 1) - 1), math.random(0, 2 ^ z - 1)))
  elseif pick <= 9 then
    return wrk.format("POST", "/v1/points?grid=grid&in=csv&to-orthometric", nil, csv)
  else
    return wrk.format("GET", "/v1/value?grid=grid&lat=91&lon=1")
  end
end
-- Each thread's own: an answer not among those expected is printed.
response = function(status, headers, body)
  if status ~= 200 and not (status == 400 and body:find('"field":"lat"', 1, true)) then
    io.write("wrong answer: " .. status .. " " .. body:sub(1, 200) .. "\n")
  end
end
done = function(summary, latency, requests)
  io.write(string.format("soak: %d requests, %d errors\n", summary.requests,
                         summary.errors.status + summary.errors.connect + summary.errors.read +
                         summary.errors.write + summary.errors.timeout))
end
LUA
rss() { sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$server_pid/status"; }
wrk -t 2 -c 8 -d "${seconds}s" -s "$work/mix.lua" "http://127.0.0.1:$port" >"$work/wrk.txt" &
wrk_pid=$!
samples=()
for ((s = 0; s < seconds; s++)); do
  sleep 1
  samples+=("$(rss)")
done
wait "$wrk_pid"
cat "$work/wrk.txt" | grep -E "soak:|Requests/sec"
# The status errors wrk counts are those of 400 and more: the refusals
# asked for. Connection errors are not allowed.
grep -q "wrong answer" "$work/wrk.txt" && fail "$(grep -m 5 'wrong answer' "$work/wrk.txt")"
grep -Eq "Socket errors" "$work/wrk.txt" && fail "socket errors: $(grep 'Socket errors' "$work/wrk.txt")"
warm=${samples[$((seconds / 3))]}
last=${samples[$((seconds - 1))]}
echo "VmRSS (kB) every second: ${samples[*]}"
echo "after the warm-up: $warm kB; at the end: $last kB"
# Flat: no more than a tenth and 4 MB above the warmed-up size.
((last <= warm + warm / 10 + 4096)) || fail "memory grew from $warm kB to $last kB"
curl -s --noproxy '*' "http://127.0.0.1:$port/healthz" | grep -q ok || fail "no health after the soak"
echo "serve_soak: ok"
