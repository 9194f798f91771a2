#!/usr/bin/env bash
# Runs a loopback server test: starts Debian's Firebird server when none listens on
# 127.0.0.1:3050, hands the test the SYSDBA password, and stops the server it started.
# Exit 77 tells ctest the test was skipped.
#
# A server started here may be killed and started again by the test, to play a server lost
# under an open desk: ARDEMO_FB_RESTART names the command (this script with --restart).
set -u
server=/usr/sbin/firebird
password_file=/etc/firebird/3.0/SYSDBA.password

listening() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }

# Starts the server, records its process in $1; false when it does not listen.
start_server() {
  if [ "$(id -u)" -eq 0 ] && id firebird >/dev/null 2>&1; then
    runuser -u firebird -- "$server" >/dev/null 2>&1 &
  else
    "$server" >/dev/null 2>&1 &
  fi
  echo $! >"$1"
  for _ in $(seq 1 50); do
    listening && return 0
    sleep 0.2
  done
  return 1
}

stop_server() {
  local pid
  pid=$(cat "$1" 2>/dev/null) || return 0
  [ -n "$pid" ] || return 0
  # Under runuser the server is runuser's child, which a KILL of runuser would not reach.
  pkill "-${2:-TERM}" -P "$pid" 2>/dev/null
  kill "-${2:-TERM}" "$pid" 2>/dev/null
  for _ in $(seq 1 50); do
    listening || break
    sleep 0.2
  done
  wait "$pid" 2>/dev/null
  return 0
}

if [ "${1:-}" = "--restart" ]; then
  stop_server "$2" KILL
  start_server "$2"
  exit $?
fi

test_binary=$1
if [ ! -x "$server" ]; then
  echo "SKIP: $server is not installed"; exit 77
fi
if [ ! -r "$password_file" ]; then
  echo "SKIP: $password_file cannot be read"; exit 77
fi
password=$(sed -n 's/^ISC_PASSWORD="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$password_file")
if [ -z "$password" ]; then
  echo "SKIP: no SYSDBA password in $password_file"; exit 77
fi

pid_file=""
restart=""
if ! listening; then
  pid_file=$(mktemp)
  if ! start_server "$pid_file"; then
    stop_server "$pid_file"
    rm -f "$pid_file"
    echo "SKIP: the Firebird server did not start listening on 127.0.0.1:3050"; exit 77
  fi
  restart="bash $0 --restart $pid_file"
fi

ARDEMO_FB_SERVER=localhost ARDEMO_FB_PASSWORD="$password" ARDEMO_FB_RESTART="$restart" \
  "$test_binary"
rc=$?
if [ -n "$pid_file" ]; then
  stop_server "$pid_file"
  rm -f "$pid_file"
fi
exit $rc
