#!/usr/bin/env bash
# Checks that the tree's C++ files are laid out as the .clang-format at the root says (Debian's
# clang-format 14), without changing them. Prints each file that is not, and fails when there is one.
#   tools/format-check.sh
# To fix a file it names: clang-format-14 -i FILE
set -euo pipefail
cd "$(dirname "$0")/.."

format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ]; then
  echo "format check: clang-format is missing (tools/install-deps.sh installs it)" >&2
  exit 1
fi

mapfile -d '' files < <(find engine game platform app tests bench fuzz \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
# One error line per offending file is enough to name it.
status=0
report=$("$format" --dry-run -Werror --ferror-limit=1 --style=file "${files[@]}" 2>&1) || status=$?
offending=$(printf '%s\n' "$report" |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)

if [ -n "$offending" ]; then
  echo "format check: $(printf '%s\n' "$offending" | wc -l) of ${#files[@]} files are not formatted by .clang-format:"
  printf '%s\n' "$offending" | sed 's/^/  /'
  exit 1
fi
if [ "$status" -ne 0 ]; then
  # clang-format failed for another reason (a bad .clang-format, an unreadable file).
  printf '%s\n' "$report" >&2
  echo "format check: clang-format failed" >&2
  exit 1
fi
echo "format check: ${#files[@]} files formatted"
