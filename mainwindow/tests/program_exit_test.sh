#!/usr/bin/env bash
# Starts a program in an empty folder, ends it the way the desktop does (SIGTERM,
# SIGHUP) and checks that it left through its Exit path: a clean exit and the
# preferences file rewritten with the current values.
set -euo pipefail
program=$1
export QT_QPA_PLATFORM=offscreen

for signal in TERM HUP; do
    folder=$(mktemp -d)
    trap 'rm -rf "$folder"' EXIT
    cd "$folder"
    "$program" &
    pid=$!
    for _ in $(seq 100); do
        [ -s "cutup Preferences.dat" ] && break
        sleep 0.1
    done
    created=$(od -An -tx1 "cutup Preferences.dat" | tr -s ' \n' ' ')
    [ "$created" = " 34 37 2c 32 33 2c 22 61 22 0d 0a " ] || { echo "created layout: $created"; exit 1; }

    kill -"$signal" "$pid"
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || { echo "SIG$signal: exit status $status"; exit 1; }
    saved=$(od -An -tx1 "cutup Preferences.dat" | tr -s ' \n' ' ')
    [ "$saved" = " 20 34 37 20 20 32 33 20 61 0d 0a " ] || { echo "SIG$signal: saved layout: $saved"; exit 1; }
    cd /
    rm -rf "$folder"
    trap - EXIT
done
echo "$(basename "$program"): ends through its Exit path on SIGTERM and SIGHUP"
