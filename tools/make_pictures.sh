#!/bin/bash
# Draws the store's card and pack pictures and the about page's pictures into assets/ with
# ImageMagick (and Pango for the title texts). The pictures are committed; run this again only
# to change them: tools/make_pictures.sh [ASSETS_DIR]
set -euo pipefail
out=${1:-$(dirname "$0")/../assets}
mkdir -p "$out/store" "$out/about"

green='#1d4e45'; leaf='#2e7d5b'; cream='#f7f1e3'; gold='#f2c14e'; rim='#c9962a'; ink='#1f3b34'

# A pointy-top hexagon of radius r centred at (cx, cy), as a polygon for -draw.
hex() {
  awk -v cx="$1" -v cy="$2" -v r="$3" 'BEGIN { pi = atan2(0, -1); s = "polygon";
    for (i = 0; i < 6; i++) { a = pi / 180 * (60 * i - 90);
      s = s sprintf(" %.1f,%.1f", cx + r * cos(a), cy + r * sin(a)) } print s }'
}
tile() { echo "roundrectangle 16,16 495,495 72,72"; }

# support: a heart on the tile.
convert -size 512x512 xc:none -fill "$green" -draw "$(tile)" \
  -fill "$gold" -draw "path 'M 256,410 C 120,320 80,250 110,190 C 140,130 220,130 256,200 C 292,130 372,130 402,190 C 432,250 392,320 256,410 Z'" \
  -fill "$cream" -draw "$(hex 256 236 34)" "$out/store/support.png"

# sponsor_aya: an open book under one gold cell.
convert -size 512x512 xc:none -fill "$green" -draw "$(tile)" \
  -fill "$cream" -draw "path 'M 250,250 C 200,225 140,225 90,240 L 90,410 C 140,395 200,395 250,420 Z'" \
  -draw "path 'M 262,250 C 312,225 372,225 422,240 L 422,410 C 372,395 312,395 262,420 Z'" \
  -fill "$gold" -draw "$(hex 256 150 70)" "$out/store/sponsor_aya.png"

# sponsor_sura: seven cells, the centre in gold.
args=(-fill "$cream")
for k in 0 1 2 3 4 5; do
  read -r x y < <(awk -v k="$k" 'BEGIN { pi = atan2(0, -1); a = pi / 180 * (60 * k);
    printf "%.1f %.1f\n", 256 + 128 * cos(a), 256 + 128 * sin(a) }')
  args+=(-draw "$(hex "$x" "$y" 70)")
done
convert -size 512x512 xc:none -fill "$green" -draw "$(tile)" "${args[@]}" \
  -fill "$gold" -draw "$(hex 256 256 70)" "$out/store/sponsor_sura.png"

# Coin packs: one coin, a stack of three, a pile of six.
coin() {  # cx cy r
  echo "-fill '$rim' -draw \"circle $1,$2 $(( $1 + $3 )),$2\"" \
       "-fill '$gold' -draw \"circle $1,$2 $(( $1 + $3 * 84 / 100 )),$2\"" \
       "-fill '$rim' -draw \"circle $1,$2 $(( $1 + $3 * 52 / 100 )),$2\"" \
       "-fill '$gold' -draw \"circle $1,$2 $(( $1 + $3 * 40 / 100 )),$2\""
}
eval convert -size 256x256 xc:none $(coin 128 128 100) "$out/store/coins_1.png"
eval convert -size 256x256 xc:none $(coin 92 150 70) $(coin 164 150 70) $(coin 128 96 70) \
  "$out/store/coins_2.png"
eval convert -size 256x256 xc:none $(coin 60 182 52) $(coin 128 182 52) $(coin 196 182 52) \
  $(coin 94 124 52) $(coin 162 124 52) $(coin 128 66 52) "$out/store/coins_3.png"

# About: the game's cells, the verse text, the two faces.
cp "$out/store/sponsor_sura.png" "$out/about/hexaya.png"
cp "$out/store/sponsor_aya.png" "$out/about/verses.png"
letter() {  # font letter file
  convert -size 512x512 xc:none -fill "$leaf" -draw "$(tile)" \
    \( -background none -fill "$cream" pango:"<span font='$1 200'>$2</span>" -trim +repage \
       -resize 300x300 \) -gravity center -composite "$3"
}
letter "Amiri Quran" "ق" "$out/about/amiri.png"
letter "Lemonada Bold" "ع" "$out/about/lemonada.png"

# Titles cut to their ink, so that the picture box fits them to its width.
title() {  # text file
  convert -background none -fill "$gold" pango:"<span font='Lemonada Bold 72'>$1</span>" \
    -trim +repage -bordercolor none -border 8 "$2"
}
title "صُنعت بحبّ لقرّاء القرآن" "$out/about/title_ar.png"
title "Made with love for readers of the Quran" "$out/about/title_en.png"
