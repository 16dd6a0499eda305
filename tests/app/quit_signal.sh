#!/usr/bin/env bash
# A headless run given SIGTERM or SIGINT quits as from its window: it saves and exits with 0.
# Usage: quit_signal.sh <kerbside binary> <scratch folder>
set -u
bin=$1
work=$2
for signal in TERM INT; do
  rm -rf "$work"
  mkdir -p "$work"
  "$bin" --headless --seed 3 --data-dir "$work" >"$work/out.txt" 2>"$work/err.txt" &
  pid=$!
  # The save is written only once the run has loaded it, so wait for the set-up line.
  for _ in $(seq 300); do
    grep -q "ControlGarbage: run set up" "$work/err.txt" && break
    sleep 0.1
  done
  if ! grep -q "ControlGarbage: run set up" "$work/err.txt"; then
    kill -KILL "$pid"
    echo "SIG$signal: the run never set itself up"; cat "$work/err.txt"; exit 1
  fi
  kill -"$signal" "$pid"
  wait "$pid"
  rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "SIG$signal: exit code $rc, expected 0"; tail -20 "$work/err.txt"; exit 1
  fi
  if ! grep -q '"dataVersion":1' "$work/Saves/save.txt" 2>/dev/null; then
    echo "SIG$signal: no save written at quit"; tail -20 "$work/err.txt"; exit 1
  fi
  grep -q "SIG$signal received; quitting" "$work/err.txt" || { echo "SIG$signal: no quit line"; exit 1; }
  grep -q "headless run:" "$work/out.txt" || { echo "SIG$signal: no summary"; exit 1; }
done
echo "both signals quit cleanly with a save"
