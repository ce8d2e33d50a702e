#!/bin/sh
# Installs the build into a folder of its own and checks the desktop entry found there with the
# distribution's validator, as a packager would.
#   validate-desktop-entry.sh CMAKE BUILD-DIR PREFIX
set -eu
command -v desktop-file-validate >/dev/null || {
  echo "needs desktop-file-validate (desktop-file-utils)"
  exit 77
}
rm -rf "$3"
"$1" --install "$2" --prefix "$3" >/dev/null
desktop-file-validate "$3/share/applications/co.ruvek.larkspan.desktop"
