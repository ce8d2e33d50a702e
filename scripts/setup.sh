#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/packages.txt that are missing.
# Usage: scripts/setup.sh [--with-tests]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
with_tests=0
[ "${1:-}" = "--with-tests" ] && with_tests=1

wanted=()
while IFS= read -r line; do
  line=${line%%#*}
  line=$(echo "$line" | xargs)
  [ -z "$line" ] && continue
  if [[ $line == test:* ]]; then
    [ "$with_tests" = 1 ] || continue
    line=${line#test:}
  fi
  wanted+=("$line")
done < "$here/packages.txt"

missing=()
for p in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
