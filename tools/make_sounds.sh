#!/bin/sh
# Regenerates the synthesised sounds of assets/sounds/ that ship as Ogg Vorbis: the button
# tick, the booster chime and the looping music track. Needs sox with its Ogg Vorbis format.
#
#   tools/make_sounds.sh            # writes into assets/sounds/ of this checkout
#   tools/make_sounds.sh OUT_DIR    # writes into OUT_DIR instead
#
# Every clip is built from sine tones only and sox runs in repeatable mode (-R), so a run
# gives byte-identical files on the same sox version.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-"$here/../assets/sounds"}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

rate=22050
# tones OUT CHANNELS EFFECTS...: CHANNELS sine voices (given in EFFECTS' synth) mixed to mono.
tones() {
  target=$1
  channels=$2
  shift 2
  sox -R -r "$rate" -c "$channels" -n -r "$rate" -c 1 -b 16 "$target" "$@"
}
# ogg WAV NAME: WAV encoded as OUT/NAME.ogg (Vorbis quality QUALITY, default 4).
ogg() { sox -R "$1" -C "${QUALITY:-4}" "$out/$2.ogg"; }
plus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a + b }'; }

# Button: a short dry tick, a 1200 Hz tone with a quieter octave, fast decay, 0.07 s.
tones "$work/button.wav" 2 synth 0.07 sine 1200 sine 2400 remix 1v0.8,2v0.2 \
  fade q 0.002 0.07 0.06 norm -8
ogg "$work/button.wav" Button

# hint_used: three quick rising notes of an E major triad and a ringing top note, 0.51 s.
tones "$work/hint.wav" 1 \
  synth 0.07 sine 1318.5 fade q 0.003 0.07 0.03 gain -8 \
  : synth 0.07 sine 1661.2 fade q 0.003 0.07 0.03 gain -8 \
  : synth 0.07 sine 1975.5 fade q 0.003 0.07 0.03 gain -8 \
  : synth 0.30 sine 2637 fade q 0.003 0.30 0.27 gain -10
ogg "$work/hint.wav" hint_used

# music: a soft pad of four chords (A minor, F, C, G), 6 s each, 24 s in all. Each chord is
# a low root and three voices, each voice two sines a fraction of a hertz apart so that it
# slowly beats. Chords last 7 s with 2 s fades and overlap by 1 s; the second that runs past
# the end is laid over the start, so the track loops without a dip or a click.
chord() { # chord NAME ROOT V1 V2 V3
  name=$1
  shift
  tones "$work/$name.wav" 7 \
    synth 7 sine "$1" sine "$2" sine "$(plus "$2" 0.6)" sine "$3" sine "$(plus "$3" 0.5)" \
    sine "$4" sine "$(plus "$4" 0.7)" \
    remix - lowpass 1400 fade h 2 7 2 norm -1
}
chord am 110 220 261.63 329.63
chord f 87.31 174.61 220 261.63
chord c 130.81 261.63 329.63 392
chord g 98 196 246.94 293.66
sox -R "$work/f.wav" "$work/f6.wav" pad 6
sox -R "$work/c.wav" "$work/c12.wav" pad 12
sox -R "$work/g.wav" "$work/g18.wav" pad 18
sox -R -m -v 1 "$work/am.wav" -v 1 "$work/f6.wav" -v 1 "$work/c12.wav" -v 1 "$work/g18.wav" \
  "$work/full.wav"
sox -R "$work/full.wav" "$work/body.wav" trim 0 24
sox -R "$work/full.wav" "$work/tail.wav" trim 24
sox -R -m -v 1 "$work/body.wav" -v 1 "$work/tail.wav" "$work/loop.wav" norm -9
QUALITY=1 ogg "$work/loop.wav" music

echo "wrote Button.ogg hint_used.ogg music.ogg to $out"
