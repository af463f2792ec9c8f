#!/bin/sh
# Installs the Debian packages given as arguments that are not installed yet.
# Runs apt-get directly as root, through sudo otherwise, and says so clearly when neither works.
set -eu
missing=""
for p in "$@"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0
echo "hexaya: installing missing Debian packages:$missing"
if [ "$(id -u)" = 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1; then
  SUDO="sudo"
else
  echo "hexaya: these packages are missing and you are not root, and sudo is not available:" >&2
  echo "  $missing" >&2
  echo "hexaya: install them as root (apt-get install$missing) and run make again." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
# shellcheck disable=SC2086
$SUDO apt-get install -y --no-install-recommends $missing
