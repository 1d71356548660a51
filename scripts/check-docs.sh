#!/usr/bin/env bash
# Checks the documentation: the README stays short enough to be read in minutes, and every
# relative link of README.md and docs/*.md names a file that exists.
#   scripts/check-docs.sh
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
max_readme_bytes=12288
readme_bytes=$(wc -c <README.md)
if [ "$readme_bytes" -gt "$max_readme_bytes" ]; then
  echo "README.md has $readme_bytes bytes, more than $max_readme_bytes: move the detail to docs/" >&2
  status=1
fi

for file in README.md docs/*.md; do
  dir=$(dirname "$file")
  # Every Markdown link target; addresses with a scheme and links within the page are left out.
  while IFS= read -r target; do
    case "$target" in
      *://* | mailto:* | '#'*) continue ;;
    esac
    path=${target%%#*}
    if [ ! -e "$dir/$path" ]; then
      echo "$file: the link ($target) names no file" >&2
      status=1
    fi
  done < <(grep -o '\](\([^)]*\))' "$file" | sed 's/^](\(.*\))$/\1/')
done
exit $status
