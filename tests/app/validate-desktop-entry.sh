#!/bin/sh
# Installs the build into a folder of its own and checks what a launcher reads there, as a
# packager would: the desktop entry passes the distribution's validator and starts the program
# by the full path it was installed at, and the icon is there in every pixel size.
#   validate-desktop-entry.sh CMAKE BUILD-DIR PREFIX EXPECTED-EXEC-LINE
set -eu
command -v desktop-file-validate >/dev/null || {
  echo "needs desktop-file-validate (desktop-file-utils)"
  exit 77
}
rm -rf "$3"
"$1" --install "$2" --prefix "$3" >/dev/null
entry="$3/share/applications/co.ruvek.larkspan.desktop"
desktop-file-validate "$entry"
exec_line=$(grep '^Exec=' "$entry")
if [ "$exec_line" != "$4" ]; then
  echo "expected: $4"
  echo "found:    $exec_line"
  exit 1
fi
test -x "$3/bin/larkspan"
for side in 16 22 24 32 48 64 96 128 256; do
  icon="$3/share/icons/hicolor/${side}x${side}/apps/co.ruvek.larkspan.png"
  test -s "$icon" || { echo "missing: $icon"; exit 1; }
done
test -s "$3/share/icons/hicolor/scalable/apps/co.ruvek.larkspan.svg"
