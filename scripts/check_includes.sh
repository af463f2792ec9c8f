#!/bin/bash
# Includes run downward only: each game folder may include itself and the folders below it.
# Prints every include that runs up or sideways and fails if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
declare -A below=(
  [engine]=""
  [content]="engine"
  [ui]="engine content" [player]="engine content" [services]="engine content player"
  [board]="engine content ui player services"
  [level]="engine content ui player services board"
  [boosters]="engine content ui player services board level"
  [screens]="engine content ui player services board level"
  [store]="engine content ui player services board level screens"
  [app]="engine content ui player services board level boosters screens store"
)
bad=0
for folder in "${!below[@]}"; do
  [ -d "$folder" ] || continue
  allowed=" $folder ${below[$folder]} "
  while IFS= read -r line; do
    target=$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$line")
    [ -n "${below[$target]+set}" ] || continue # not a layer folder
    if [[ "$allowed" != *" $target "* ]]; then
      echo "include runs up or sideways: $line"
      bad=1
    fi
  done < <(grep -rnoE '^#include "[a-z_]+/' "$folder" --include='*.cpp' --include='*.h' || true)
done
[ "$bad" = 0 ] && echo "includes run downward only"
exit "$bad"
