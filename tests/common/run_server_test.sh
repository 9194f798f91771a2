#!/usr/bin/env bash
# Runs a loopback server test: starts Debian's Firebird server when none listens on
# 127.0.0.1:3050, hands the test the SYSDBA password, and stops the server it started.
# Exit 77 tells ctest the test was skipped.
set -u
test_binary=$1
server=/usr/sbin/firebird
password_file=/etc/firebird/3.0/SYSDBA.password

listening() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }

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

started=""
if ! listening; then
  if [ "$(id -u)" -eq 0 ] && id firebird >/dev/null 2>&1; then
    runuser -u firebird -- "$server" >/dev/null 2>&1 &
  else
    "$server" >/dev/null 2>&1 &
  fi
  started=$!
  for _ in $(seq 1 50); do
    listening && break
    sleep 0.2
  done
  if ! listening; then
    kill "$started" 2>/dev/null
    echo "SKIP: the Firebird server did not start listening on 127.0.0.1:3050"; exit 77
  fi
fi

ARDEMO_FB_SERVER=localhost ARDEMO_FB_PASSWORD="$password" "$test_binary"
rc=$?
if [ -n "$started" ]; then
  kill "$started" 2>/dev/null
  wait "$started" 2>/dev/null
fi
exit $rc
