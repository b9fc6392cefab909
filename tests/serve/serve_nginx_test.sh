#!/usr/bin/env bash
# Two quorvel-serve instances behind Debian's nginx as a load balancer on
# loopback: nginx runs as the current user with a configuration, pid file,
# logs and temporary folders of its own in a temporary folder; requests
# through it reach both instances, each with the right answer, and a CSV
# posted through it comes back with quorvel-batch's bytes.
# Usage: serve_nginx_test.sh QUORVEL_SERVE QUORVEL_BATCH SOURCE_DIR
set -euo pipefail
serve=$1
batch=$2
source_dir=$3
nginx=$(command -v nginx || echo /usr/sbin/nginx)
[[ -x $nginx ]] || { echo "no nginx: skipped"; exit 77; }
grid=$source_dir/examples/grid.txt
survey=$source_dir/examples/survey.csv

work=$(mktemp -d)
pids=()
cleanup() {
  [[ -f $work/nginx.pid ]] && kill "$(cat "$work/nginx.pid")" 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [[ -f $work/error.log ]] && cat "$work/error.log" >&2; exit 1; }
c() { curl -s --noproxy '*' "$@"; }

ports=()
for i in 1 2; do
  "$serve" --port 0 "$grid" >"$work/serve$i.out" 2>"$work/serve$i.log" &
  pids+=($!)
  for _ in $(seq 100); do grep -q "http://" "$work/serve$i.out" && break; sleep 0.05; done
  ports+=("$(sed -n 's|.*127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/serve$i.out")")
done
front=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

# The README shows this configuration.
user_line=""
[[ $(id -u) == 0 ]] && user_line="user root;"  # workers as the current user
mkdir -p "$work/temp"
cat >"$work/nginx.conf" <<CONF
$user_line
worker_processes 1;
pid $work/nginx.pid;
error_log $work/error.log;
events { worker_connections 256; }
http {
  access_log $work/access.log;
  client_body_temp_path $work/temp/body;
  proxy_temp_path $work/temp/proxy;
  fastcgi_temp_path $work/temp/fastcgi;
  uwsgi_temp_path $work/temp/uwsgi;
  scgi_temp_path $work/temp/scgi;
  upstream quorvel {
    server 127.0.0.1:${ports[0]};
    server 127.0.0.1:${ports[1]};
    keepalive 16;
    # Idle connections let go before the service lets go of them (after 5 s):
    # one it has closed would otherwise be taken for a request.
    keepalive_timeout 4s;
  }
  server {
    listen 127.0.0.1:$front;
    client_max_body_size 256m;
    location / {
      proxy_pass http://quorvel;
      proxy_http_version 1.1;
      proxy_set_header Connection "";
      proxy_read_timeout 130s;
      add_header X-Upstream \$upstream_addr always;
    }
  }
}
CONF
"$nginx" -p "$work" -c "$work/nginx.conf" -e "$work/error.log" || fail "nginx did not start"
for _ in $(seq 100); do c -o /dev/null "http://127.0.0.1:$front/healthz" && break; sleep 0.05; done

# Requests through nginx reach both instances, each answered rightly.
: >"$work/upstreams"
for _ in $(seq 20); do
  c -D "$work/headers" "http://127.0.0.1:$front/v1/value?grid=grid&lat=45.5&lon=15.25" >"$work/body"
  grep -q '"N":45.0786' "$work/body" || fail "a wrong answer through nginx: $(cat "$work/body")"
  sed -n 's/^X-Upstream: \(.*\)\r$/\1/p' "$work/headers" >>"$work/upstreams"
done
for port in "${ports[@]}"; do
  grep -q "127.0.0.1:$port" "$work/upstreams" || fail "no request reached the instance on $port"
done

# A CSV through nginx: the batch command's bytes.
c --data-binary @"$survey" "http://127.0.0.1:$front/v1/points?grid=grid&in=csv&to-orthometric" \
  >"$work/posted.csv"
"$batch" --in csv --to-orthometric "$grid" "$survey" - >"$work/batch.csv" 2>/dev/null
cmp "$work/posted.csv" "$work/batch.csv" || fail "the CSV through nginx differs from quorvel-batch's"

# One instance stopped: nginx takes the other.
kill -TERM "${pids[0]}"
wait "${pids[0]}" || fail "the first instance did not stop with status 0"
for _ in $(seq 5); do
  c "http://127.0.0.1:$front/v1/value?grid=grid&lat=45.5&lon=15.25" | grep -q '"N":45.0786' ||
    fail "no answer with one instance stopped"
done
echo "serve_nginx: ok (ports ${ports[*]} behind $front)"
