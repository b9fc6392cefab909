#!/usr/bin/env bash
# quorvel-serve as a user starts it: its usage and version, its refusals in
# words with their exit statuses, and SIGTERM ending it with status 0 after
# the request in flight is answered.
set -euo pipefail
serve=$1
source_dir=$2
work=$(mktemp -d)
server_pid=
cleanup() {
  if [[ -n $server_pid ]]; then kill "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$serve" --help | grep -q "usage: quorvel-serve" || fail "--help"
"$serve" --version | grep -q "^quorvel-serve [0-9]" || fail "--version"

status=0; "$serve" >/dev/null 2>"$work/err" || status=$?
[[ $status == 2 ]] && grep -q "no grid file" "$work/err" || fail "no grid: status $status"

status=0; "$serve" --bind 0.0.0.0 --port 0 "$source_dir/examples/grid.txt" >/dev/null 2>"$work/err" || status=$?
[[ $status == 1 ]] && grep -q "give --token-file FILE" "$work/err" || fail "beyond loopback without a token: $(cat "$work/err")"

status=0; "$serve" --port 0 "$work/none.txt" >/dev/null 2>"$work/err" || status=$?
[[ $status == 1 ]] && grep -q "error: grid file $work/none.txt: File not found" "$work/err" ||
  fail "a missing grid: $(cat "$work/err")"

printf 'short\n' > "$work/token"
status=0; "$serve" --token-file "$work/token" "$source_dir/examples/grid.txt" >/dev/null 2>"$work/err" || status=$?
[[ $status == 2 ]] && grep -q "16 characters" "$work/err" || fail "a short token: $(cat "$work/err")"

# SIGTERM while a body is still arriving: the request is answered, then the
# program ends with status 0.
"$serve" --port 0 "$source_dir/examples/grid.txt" >"$work/out" 2>"$work/log" &
server_pid=$!
for _ in $(seq 50); do grep -q "http://" "$work/out" && break; sleep 0.1; done
port=$(sed -n 's|.*127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/out")
[[ -n $port ]] || fail "no port printed: $(cat "$work/out" "$work/log")"
{
  printf 'POST /v1/points?grid=grid&in=xyz HTTP/1.1\r\nHost: x\r\nContent-Length: 12\r\nConnection: close\r\n\r\n15.25 45.5\n'
  sleep 1
  printf '\n'
} | python3 -c '
import socket, sys
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])))
data = sys.stdin.buffer.read(1000)
s.sendall(data[:95])
import time
time.sleep(0.2)
open(sys.argv[2], "w").write("sent\n")
rest = data[95:]
time.sleep(1)
s.sendall(rest)
answer = b""
while True:
    chunk = s.recv(65536)
    if not chunk:
        break
    answer += chunk
sys.stdout.buffer.write(answer)
' "$port" "$work/sent" > "$work/answer" &
client_pid=$!
for _ in $(seq 50); do [[ -f $work/sent ]] && break; sleep 0.1; done
kill -TERM "$server_pid"
wait "$client_pid"
status=0; wait "$server_pid" || status=$?
server_pid=
[[ $status == 0 ]] || fail "SIGTERM: exit status $status"
grep -q "^HTTP/1.1 200" "$work/answer" || fail "the request in flight: $(cat "$work/answer")"
grep -q "15.25 45.5 45.0786" "$work/answer" || fail "its answer: $(cat "$work/answer")"
grep -q "quorvel-serve: stopped" "$work/out" || fail "no stop told"
echo "serve_program: ok"
