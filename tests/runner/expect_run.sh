#!/usr/bin/env bash
# Runs a program and checks its exit code and that its output (stdout and stderr together)
# matches an extended regular expression ("" matches anything).
# Usage: expect_run.sh EXIT PATTERN PROGRAM [ARGS...]
set -u
want=$1 pattern=$2
shift 2
out=$("$@" 2>&1)
got=$?
status=0
if [ "$got" -ne "$want" ]; then
    echo "exit code $got, wanted $want"
    status=1
fi
if [ -n "$pattern" ] && ! printf '%s' "$out" | tr '\n' ' ' | grep -Eq -- "$pattern"; then
    echo "output does not match: $pattern"
    status=1
fi
if [ "$status" -ne 0 ]; then
    echo "--- output of: $*"
    printf '%s\n' "$out" | tail -n 60
fi
exit $status
