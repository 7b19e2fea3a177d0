#!/usr/bin/env bash
# Photographs the X display from outside the client (ImageMagick's import of the root window) into
# the file given and passes when the picture shows the table mid-hand, a face at each place of the
# player's own row and a tile at the first place of his discards, and when the pointer, moved as a
# mouse would, shows the game's own cursors: one over the felt, another over a tile of the row.
# The places are those of the client's window on the 1280x1024 screen of tests/xvfb/start.sh, at
# the top left as the window system without a window manager puts it.
#   check_shot.sh <x11_pointer> <shot>
set -euo pipefail
pointer=$1
shot=$2
import -window root "$shot"

# The mean brightness (red + green + blue, 0-765) of a box: a tile's face is light, its ink
# included, the table's felt dark.
brightness() {
  convert "$shot" -crop "$1" +repage -format '%[fx:int(255*(mean.r+mean.g+mean.b))]' info:
}
FACE_LEAST=360
# The own row: 13 places of 54 pixels from x 114, the face from y 910.
for place in $(seq 0 12); do
  [ "$(brightness "44x60+$((114 + 54 * place))+910")" -gt "$FACE_LEAST" ] || exit 1
done
# The first of the player's discards.
[ "$(brightness 24x30+306+755)" -gt "$FACE_LEAST" ] || exit 1
felt=$("$pointer" 500 300)
tile=$("$pointer" 298 940)
# The pointer leaves the row, where it would hold a tile raised for the rest of the hand.
"$pointer" 500 300 >/dev/null
[ "$felt" != "$tile" ] || exit 1
echo "check shot: the cursor over the felt $felt, over the own row $tile"
