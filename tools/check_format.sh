#!/usr/bin/env bash
# Fails when C++ lines changed since a base commit do not follow .clang-format, and prints the
# fix as a diff (apply it with `git clang-format <base>`). Only changed lines are checked, so old
# code is never reformatted wholesale and merges stay small.
# The base: KERBSIDE_FORMAT_BASE if set; on a branch ahead of origin/main, their merge base;
# else the commit before HEAD, i.e. the change that landed last.
set -euo pipefail
cd "$(dirname "$0")/.."

base="${KERBSIDE_FORMAT_BASE:-}"
if [ -z "$base" ]; then
  if git rev-parse -q --verify origin/main >/dev/null &&
     [ "$(git rev-parse HEAD)" != "$(git rev-parse origin/main)" ]; then
    base="$(git merge-base HEAD origin/main)"
  elif git rev-parse -q --verify 'HEAD^' >/dev/null; then
    base='HEAD^'
  else
    echo "format check: no earlier commit to compare with; nothing checked"
    exit 0
  fi
fi

diff="$(git clang-format --diff --extensions cpp,h "$base" -- src app content tests bench)"
case "$diff" in
  "" | *"no modified files to format"* | *"did not modify any files"*)
    echo "format check: the lines changed since $(git rev-parse --short "$base") follow .clang-format"
    ;;
  *)
    echo "$diff"
    echo "format check: the lines above do not follow .clang-format; run: git clang-format $base"
    exit 1
    ;;
esac
