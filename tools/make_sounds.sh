#!/usr/bin/env bash
# Makes Ballworks' sound effects and its music loop with sox.
#
#   make_sounds.sh OUT_SOUNDS_DIR
#
# Every clip is synthesised here (no recordings) at 44.1 kHz and written as mono
# Ogg Vorbis at 44.1 kHz (the mixer's rate) and the quality it needs (QUALITY_OF
# below), cleared of what a phone's speaker cannot play (SPEAKER below), peaks
# normalised to -2 dBFS and then set to the clip's level in the game's mix
# (LEVEL_DB below), so that every level is about as loud as the others.  One-shot clips fade in and out over a few
# milliseconds so they start and stop without a click; the looping clips
# (machine, car, crank, music) are built so that their last sample runs
# straight on into their first.  sox runs in repeatable mode (-R), so the
# noise it makes, and therefore every file, is the same on every run.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: make_sounds.sh OUT_SOUNDS_DIR" >&2
  exit 2
fi
out="$1"
if ! command -v sox >/dev/null 2>&1; then
  echo "make_sounds.sh: sox not found; install sox and libsox-fmt-all" >&2
  exit 1
fi
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

RATE=44100

# Every clip is written at 44.1 kHz, the rate the game's mixer runs at, so
# the mixer plays the file's samples as they are: a clip at another rate is
# resampled as it loads, one-shot fashion, which pads its edges and loses a
# few milliseconds of its tail (a loop would click at every wrap).  Vorbis
# quality 2 for the effects; the 24 s music at quality 1: its error, decoded
# and compared sample by sample, stays 22 dB under the music.  Short knocks
# and clicks keep quality 3 (level files set theirs): their file is mostly the
# Vorbis header, and a transient smears first at a low quality.
OUT_RATE=$RATE
QUALITY=2
declare -A RATE_HZ=()  # a clip at another rate is refused (see finish)
declare -A QUALITY_OF=([music]=1 [click]=3)
# Clips that loop are resampled as a ring (the clip between copies of itself),
# so the resampler's edges fall on neighbouring copies, not on the seam.  Their
# lengths are whole numbers of samples at their rate.
declare -A LOOPS=([music]=1 [machine]=1 [car]=1 [crank]=1)
# Where a loop's file starts, in samples into the loop as it is made: its seam
# is put in a quiet stretch (between a pulse's tail and the next, away from a
# rattle or a crackle), so the wrap falls where nothing happens and a loop
# started mid-scene fades in on its steady part.
declare -A LOOP_START=([machine]=4000 [car]=3000 [crank]=3000)

# Each clip's level in dB after normalising, set by ear and by measure: a
# steady sound (a machine, a hum) carries far more energy than a peak of the
# same height in a tune or a blip, so the steady ones are turned well down.
# The music plays at 0.63 of its volume, so it keeps its full level.  Measured
# on the offline mix of every level played through (the mix tests print each
# level's loudness, BS.1770): the whole play-through at -16 LUFS, every level
# within 2 LU of the others, the chime 3-6 LU over the music on 3 s windows (it
# is at its full level: louder would clip its file).  Level sound files add
# their own clips' levels here.
declare -A LEVEL_DB=(
  [music]=1 [machine]=-8 [freezer]=-13.5 [car]=-8 [crank]=-6 [chime]=1 [pop]=-1.5 [click]=0
)

# sx ARGS...: sox, quiet, repeatable, float intermediates.
sx() { sox -R -V1 "$@"; }
# gen FILE SYNTH/EFFECT ARGS...: a new mono clip made from nothing.
gen() { local f="$1"; shift; sx -r "$RATE" -c 1 -n -e floating-point -b 32 "$f" "$@"; }
# silence FILE SAMPLES
silence() { gen "$1" trim 0 "$2"s; }
# mixv OUT VOL1 IN1 VOL2 IN2 ...: sum of clips, each scaled (no auto-halving).
mixv() {
  local o="$1"; shift
  local args=()
  while [ $# -gt 0 ]; do args+=(-v "$1" "$2"); shift 2; done
  if [ ${#args[@]} -eq 3 ]; then sx "${args[@]}" -e floating-point -b 32 "$o"
  else sx -m "${args[@]}" -e floating-point -b 32 "$o"; fi
}
# fit FILE SAMPLES: pad or cut a clip to an exact length, in place.
fit() {
  sx "$1" -e floating-point -b 32 "$1.fit.wav" pad 0 "$2"s trim 0 "$2"s
  mv "$1.fit.wav" "$1"
}
# What a phone's speaker cannot play, taken out of every clip: nothing under
# about 70 Hz (two 2-pole high-passes: -6 dB at 70 Hz, -20 dB at 40 Hz, -43
# dB at 20 Hz) and so no offset either.  Rumble there is heard as nothing but
# a speaker's buzz, and it pushes the mix into its limiter all the same.
SPEAKER=(highpass 70 highpass 70)
# finish IN NAME [EFFECTS...]: take out the rumble, normalise, set to its level
# and encode to OUT/NAME.ogg at the mixer's rate and the clip's quality.  A
# loop is filtered as a ring, so the filter's start falls on a neighbouring copy.
finish() {
  local in="$1" name="$2"; shift 2
  local rate="${RATE_HZ[$name]:-$OUT_RATE}" quality="${QUALITY_OF[$name]:-$QUALITY}"
  if [ "$rate" -ne "$OUT_RATE" ]; then
    echo "make_sounds.sh: $name: written at $rate Hz; every clip is written at the mixer's $OUT_RATE Hz" >&2
    return 1
  fi
  if [ -n "${LOOPS[$name]:-}" ]; then
    local n; n=$(soxi -s "$in")
    if [ $((n * rate % RATE)) -ne 0 ]; then
      echo "make_sounds.sh: $name: a loop of $n samples is no whole number of samples at $rate Hz" >&2
      return 1
    fi
    local m=$((n * rate / RATE)) r="${LOOP_START[$name]:-0}"
    sx "$in" "$in" "$in" -e floating-point -b 32 "$tmp/$name.ring.wav"
    sx "$tmp/$name.ring.wav" -c 1 -C "$quality" "$tmp/$name.ogg" "${SPEAKER[@]}" rate -v "$rate" trim "$((m + r))"s "$m"s "$@" \
      norm -2 gain "${LEVEL_DB[$name]:-0}"
  else
    sx "$in" -r "$rate" -c 1 -C "$quality" "$tmp/$name.ogg" "${SPEAKER[@]}" "$@" norm -2 gain "${LEVEL_DB[$name]:-0}"
  fi
  mv "$tmp/$name.ogg" "$out/$name.ogg"
}
# seamless IN OUT L X: IN is L+X samples of steady noise; OUT is L samples
# whose end runs on into its start (the extra X samples are crossfaded,
# equal-power, over the first X).
seamless() {
  local in="$1" o="$2" L="$3" X="$4"
  sx "$in" "$o.h.wav" trim 0 "$X"s fade h "$X"s
  sx "$in" "$o.t.wav" trim "$L"s "$X"s fade h 0 "$X"s "$X"s
  mixv "$o.x.wav" 1 "$o.h.wav" 1 "$o.t.wav"
  sx "$in" "$o.b.wav" trim "$X"s "$((L - X))"s
  sx "$o.x.wav" "$o.b.wav" -e floating-point -b 32 "$o"
}

# ---------------------------------------------------------------- effects

# UI tick: a short bright blip on a tiny noise transient, padded to exactly
# 0.2 s (the menus wait for the click's length before changing screens).
click() {
  local d="$tmp/click"; mkdir -p "$d"
  gen "$d/a.wav" synth 0.035 sine 2600-1300 fade l 0.001 0.035 0.032
  gen "$d/b.wav" synth 0.06 sine 1250 fade l 0.001 0.06 0.057
  gen "$d/c.wav" synth 0.008 whitenoise highpass 2500 fade 0.0005 0.008 0.007
  mixv "$d/m.wav" 0.55 "$d/a.wav" 0.3 "$d/b.wav" 0.25 "$d/c.wav"
  sx "$d/m.wav" -e floating-point -b 32 "$d/p.wav" pad 132s      # 3 ms lead-in
  mv "$d/p.wav" "$d/m.wav"
  fit "$d/m.wav" 8820
  finish "$d/m.wav" click
}

# Ball pop: a quick upward "bloop" with a soft body under it, 0.15 s.
pop() {
  local d="$tmp/pop"; mkdir -p "$d"
  gen "$d/a.wav" synth 0.1 sine 300-1000 fade l 0.002 0.1 0.095
  gen "$d/b.wav" synth 0.06 sine 190-90 fade l 0.002 0.06 0.057
  gen "$d/c.wav" synth 0.006 pinknoise highpass 1200 fade 0.0005 0.006 0.005
  mixv "$d/m.wav" 0.6 "$d/a.wav" 0.3 "$d/b.wav" 0.15 "$d/c.wav"
  sx "$d/m.wav" -e floating-point -b 32 "$d/p.wav" pad 132s      # 3 ms lead-in
  mv "$d/p.wav" "$d/m.wav"
  fit "$d/m.wav" 6615
  finish "$d/m.wav" pop
}

# Celebration: a rising bell arpeggio C6 E6 G6 C7 E7 over a held chord, with a
# little room, 2.25 s.
chime() {
  local d="$tmp/chime"; mkdir -p "$d"
  local notes=(15 19 22 27 31) i=0 parts=()
  for st in "${notes[@]}"; do
    local at=$((i * 3528))                 # 0.08 s apart
    gen "$d/n$i.wav" synth 1.2 sine "%$st" sine mix "%$((st + 12))" fade l 0.003 1.2 1.15 pad "$at"s
    gen "$d/p$i.wav" synth 1.2 pluck "%$st" lowpass 7000 fade 0.001 1.2 0.4 pad "$at"s
    parts+=(0.13 "$d/n$i.wav" 0.07 "$d/p$i.wav")
    i=$((i + 1))
  done
  # A held chord under the arpeggio, swelling in as its last notes ring: the
  # chime stands over the music as long as it rings, not only at its onset.
  gen "$d/pad.wav" synth 2.0 sine "%15" sine mix "%19" sine mix "%22" sine mix "%27" fade q 0.25 2.0 1.4 pad 0.12
  parts+=(0.09 "$d/pad.wav")
  mixv "$d/m.wav" "${parts[@]}"
  sx "$d/m.wav" -e floating-point -b 32 "$d/r.wav" reverb 35 50 60 pad 0 0.5 trim 0 99225s fade q 0.002 99225s 0.6
  finish "$d/r.wav" chime
}

# Machine at work: motor hum and gear whirr under a steady rattle.  2.4 s
# loop: the hum and the tremolos have whole numbers of cycles in it, the
# rattle repeats exactly and the whirr noise is crossfaded round the seam.
machine() {
  local d="$tmp/machine"; mkdir -p "$d"
  local L=105840 X=4410
  # Made twice as long and the second half kept, so the filter has settled.
  gen "$d/hum.wav" synth "$((2 * L))"s sawtooth 100 sawtooth mix 150 lowpass 900 tremolo 10 35 trim "$L"s
  gen "$d/wn.wav" synth "$((L + X))"s brownnoise bandpass 1400 900h tremolo 5 50
  seamless "$d/wn.wav" "$d/whirr.wav" "$L" "$X"
  # One rattle group: three clacks, 0.4 s, repeated six times.
  local k=0 slots=()
  for f in 3100 2500 2800; do
    gen "$d/k$k.n.wav" synth 0.012 whitenoise highpass 1800 fade 0.0005 0.012 0.011
    gen "$d/k$k.s.wav" synth 0.05 sine "$f" fade l 0.0005 0.05 0.048
    mixv "$d/k$k.wav" 0.5 "$d/k$k.n.wav" 0.5 "$d/k$k.s.wav"
    fit "$d/k$k.wav" 5880
    slots+=("$d/k$k.wav")
    k=$((k + 1))
  done
  sx "${slots[@]}" -e floating-point -b 32 "$d/rg.wav"
  sx "$d/rg.wav" -e floating-point -b 32 "$d/rattle.wav" repeat 5
  mixv "$d/m.wav" 0.35 "$d/hum.wav" 0.4 "$d/whirr.wav" 0.25 "$d/rattle.wav"
  finish "$d/m.wav" machine
}

# Freezer: a low compressor hum and a cold hiss that swells and settles, 5 s
# (as long as level 2's freezing takes).
freezer() {
  local d="$tmp/freezer"; mkdir -p "$d"
  gen "$d/hum.wav" synth 5.0 sine 120 sine mix 240 tremolo 3 20
  gen "$d/hum2.wav" synth 5.0 sawtooth 360 lowpass 700 tremolo 6 40
  gen "$d/hiss.wav" synth 5.0 whitenoise highpass 3000 lowpass 9000 fade q 0.8 5.0 2.0
  gen "$d/air.wav" synth 5.0 pinknoise bandpass 900 600h fade h 0.5 5.0 3.0
  mixv "$d/m.wav" 0.4 "$d/hum.wav" 0.15 "$d/hum2.wav" 0.25 "$d/hiss.wav" 0.2 "$d/air.wav"
  finish "$d/m.wav" freezer fade q 0.06 5.0 0.5
}

# Toy car engine: putt-putt pulses at 12 a second (accented in fours) over a
# small motor whine; a 2 s loop made of six identical 4-pulse groups.
car() {
  local d="$tmp/car"; mkdir -p "$d"
  local i=0 slots=()
  for pulse in "80 1.0" "72 0.6" "76 0.8" "72 0.6"; do
    set -- $pulse
    gen "$d/p$i.s.wav" synth 3675s sawtooth "$1" sawtooth mix "$(( $1 * 2 ))" lowpass 700 fade l 0.002 3675s 0.07
    gen "$d/p$i.n.wav" synth 3675s brownnoise lowpass 1200 fade l 0.001 3675s 0.075
    mixv "$d/p$i.wav" "$(awk "BEGIN{print 0.6*$2}")" "$d/p$i.s.wav" "$(awk "BEGIN{print 0.4*$2}")" "$d/p$i.n.wav"
    fit "$d/p$i.wav" 3675
    slots+=("$d/p$i.wav")
    i=$((i + 1))
  done
  sx "${slots[@]}" -e floating-point -b 32 "$d/g.wav"
  sx "$d/g.wav" -e floating-point -b 32 "$d/putt.wav" repeat 5
  gen "$d/whine.wav" synth 88200s sine 330 sine mix 495 tremolo 12 60
  mixv "$d/m.wav" 0.82 "$d/putt.wav" 0.18 "$d/whine.wav"
  finish "$d/m.wav" car
}

# Turning a crank: ratchet clicks, ten a second, a 2 s loop of five
# identical 4-click groups, with a faint gear grind under them.
crank() {
  local d="$tmp/crank"; mkdir -p "$d"
  local i=0 slots=()
  for tick in "3000 900 1.0" "2700 850 0.7" "2900 880 0.85" "2650 840 0.7"; do
    set -- $tick
    gen "$d/c$i.n.wav" synth 0.005 whitenoise highpass 2000 fade 0.0003 0.005 0.0045
    gen "$d/c$i.p.wav" synth 0.02 sine "$1" fade l 0.0005 0.02 0.019
    gen "$d/c$i.k.wav" synth 0.035 sine "$2" fade l 0.0005 0.035 0.033
    mixv "$d/c$i.wav" "$(awk "BEGIN{print 0.4*$3}")" "$d/c$i.n.wav" "$(awk "BEGIN{print 0.35*$3}")" "$d/c$i.p.wav" \
      "$(awk "BEGIN{print 0.25*$3}")" "$d/c$i.k.wav"
    fit "$d/c$i.wav" 4410
    slots+=("$d/c$i.wav")
    i=$((i + 1))
  done
  sx "${slots[@]}" -e floating-point -b 32 "$d/g.wav"
  sx "$d/g.wav" -e floating-point -b 32 "$d/clicks.wav" repeat 4
  gen "$d/grind.wav" synth 176400s sawtooth 140 lowpass 500 tremolo 2.5 80 trim 88200s
  mixv "$d/m.wav" 0.85 "$d/clicks.wav" 0.15 "$d/grind.wav"
  finish "$d/m.wav" crank
}

# ---------------------------------------------------------------- music

# A bouncy 12-bar tune in C at 120 beats a minute: 48 beats, exactly 24 s.
# Four parts, each a row of eighth-note slots (11025 samples each) whose
# notes die away inside their slot, so the loop has no seam: a plucky lead,
# off-beat chord stabs, a hopping bass and a small drum kit.
music() {
  local d="$tmp/music"; mkdir -p "$d"
  local E=11025
  # Semitones from A4 (440 Hz).
  declare -A ST=(
    [F2]=-28 [G2]=-26 [A2]=-24 [C3]=-21 [E3]=-17 [F3]=-16 [G3]=-14 [A3]=-12 [B3]=-10
    [C4]=-9 [D4]=-7 [E4]=-5 [F4]=-4 [G4]=-2 [A4]=0 [B4]=2 [C5]=3 [D5]=5 [E5]=7 [F5]=8 [G5]=10
  )
  local melody=(
    "E4:1 G4:1 C5:2 G4:1 E4:1 G4:2"
    "A4:1 C5:1 E5:2 C5:1 A4:1 E4:2"
    "F4:1 A4:1 C5:1 A4:1 F4:1 A4:1 C5:2"
    "B4:1 A4:1 G4:1 F4:1 D4:2 G4:2"
    "E4:1 G4:1 C5:2 D5:1 C5:1 G4:2"
    "A4:1 B4:1 C5:1 E5:1 D5:2 C5:2"
    "A4:1 C5:1 F5:2 E5:1 D5:1 C5:2"
    "D5:1 B4:1 G4:1 B4:1 D5:4"
    "C5:1 A4:1 F4:1 A4:1 C5:1 D5:1 C5:2"
    "B4:1 G4:1 D4:1 G4:1 B4:1 C5:1 D5:2"
    "E5:1 D5:1 C5:1 G4:1 E4:1 G4:1 C5:2"
    "D5:2 B4:1 G4:1 A4:1 B4:1 R:2"
  )
  local chords=(C Am F G C Am F G F G C G)
  declare -A STAB=([C]="C4 E4 G4" [Am]="C4 E4 A4" [F]="C4 F4 A4" [G]="B3 D4 G4")
  declare -A ROOT=([C]=C3 [Am]=A2 [F]=F2 [G]=G2)

  # Lead notes: pluck plus a soft square for a toy-piano edge.
  lead() {  # lead NOTE EIGHTHS -> path
    local f="$d/lead_$1_$2.wav"
    if [ ! -f "$f" ]; then
      local len=$(($2 * E))
      if [ "$1" = R ]; then silence "$f" "$len"
      else
        local st=${ST[$1]}
        gen "$f.a.wav" synth "$len"s pluck "%$st" lowpass 4500
        gen "$f.b.wav" synth "$len"s square "%$st" lowpass 2400 fade l 0.004 "$len"s "$((len - 200))"s
        mixv "$f" 0.65 "$f.a.wav" 0.35 "$f.b.wav"
        sx "$f" -e floating-point -b 32 "$f.c.wav" fade 0.003 "$len"s 0.02
        mv "$f.c.wav" "$f"
      fi
    fi
    echo "$f"
  }
  local files=() bar item
  for bar in "${melody[@]}"; do
    for item in $bar; do files+=("$(lead "${item%%:*}" "${item##*:}")"); done
  done
  sx "${files[@]}" -e floating-point -b 32 "$d/lead.wav"

  # Chord stabs on the off-beats.
  silence "$d/rest1.wav" "$E"
  local c
  for c in C Am F G; do
    local parts=() nn
    for nn in ${STAB[$c]}; do
      gen "$d/stab_${c}_$nn.wav" synth "$E"s pluck "%${ST[$nn]}" lowpass 3000 fade 0.002 "$E"s 0.06
      parts+=(0.33 "$d/stab_${c}_$nn.wav")
    done
    mixv "$d/stab_$c.wav" "${parts[@]}"
    sx "$d/rest1.wav" "$d/stab_$c.wav" "$d/rest1.wav" "$d/stab_$c.wav" \
       "$d/rest1.wav" "$d/stab_$c.wav" "$d/rest1.wav" "$d/stab_$c.wav" -e floating-point -b 32 "$d/chordbar_$c.wav"
  done
  files=()
  for c in "${chords[@]}"; do files+=("$d/chordbar_$c.wav"); done
  sx "${files[@]}" -e floating-point -b 32 "$d/chords.wav"

  # Bass: root, octave, fifth, octave, root, hopping on the eighths.
  bassnote() {  # bassnote SEMITONES -> path
    local f="$d/bass_$1.wav"
    if [ ! -f "$f" ]; then
      gen "$f" synth "$E"s triangle "%$1" square mix "%$1" lowpass 1100 fade l 0.003 "$E"s 0.2
    fi
    echo "$f"
  }
  files=()
  for c in "${chords[@]}"; do
    local r=${ST[${ROOT[$c]}]}
    files+=("$(bassnote "$r")" "$d/rest1.wav" "$(bassnote $((r + 12)))" "$d/rest1.wav"
            "$(bassnote $((r + 7)))" "$d/rest1.wav" "$(bassnote $((r + 12)))" "$(bassnote "$r")")
  done
  sx "${files[@]}" -e floating-point -b 32 "$d/bass.wav"

  # Drums: kick on 1, 3 and the "and" of 3, snare on 2 and 4, hats on every eighth.
  gen "$d/kick.wav" synth 0.16 sine 160-45 fade l 0.001 0.16 0.15
  gen "$d/kclick.wav" synth 0.006 whitenoise lowpass 4000 fade 0.0005 0.006 0.005
  mixv "$d/k.wav" 0.85 "$d/kick.wav" 0.15 "$d/kclick.wav"
  gen "$d/sn.wav" synth 0.14 whitenoise highpass 1500 lowpass 8000 fade l 0.001 0.14 0.13
  gen "$d/st.wav" synth 0.09 sine 230-160 fade l 0.001 0.09 0.085
  mixv "$d/s.wav" 0.7 "$d/sn.wav" 0.3 "$d/st.wav"
  gen "$d/h.wav" synth 0.03 whitenoise highpass 7000 fade l 0.0005 0.03 0.028
  local hit
  for hit in k s h; do fit "$d/$hit.wav" "$E"; done
  mixv "$d/KH.wav" 0.8 "$d/k.wav" 0.2 "$d/h.wav"
  mixv "$d/SH.wav" 0.8 "$d/s.wav" 0.2 "$d/h.wav"
  mixv "$d/H.wav" 0.2 "$d/h.wav"
  sx "$d/KH.wav" "$d/H.wav" "$d/SH.wav" "$d/H.wav" "$d/KH.wav" "$d/KH.wav" "$d/SH.wav" "$d/H.wav" \
     -e floating-point -b 32 "$d/drumbar.wav"
  sx "$d/drumbar.wav" -e floating-point -b 32 "$d/drums.wav" repeat 11

  mixv "$d/dry.wav" 0.4 "$d/lead.wav" 0.17 "$d/chords.wav" 0.23 "$d/bass.wav" 0.2 "$d/drums.wav"
  # Room: play the loop twice through the reverb and keep the second pass,
  # which starts with the tail of the first, just as it does when looping.
  sx "$d/dry.wav" "$d/dry.wav" -e floating-point -b 32 "$d/wet.wav" reverb 25 50 40 trim 1058400s 1058400s
  finish "$d/wet.wav" music
}

# ---------------------------------------------------------------- levels

# Each level makes its own sounds in tools/sounds/<level>.sh: the file defines
# one function per clip (using the helpers above) and adds their names to
# level_jobs.
level_jobs=()
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ -d "$here/sounds" ]; then
  for f in "$here"/sounds/*.sh; do
    [ -e "$f" ] || continue
    # shellcheck source=/dev/null
    . "$f"
  done
fi

# ---------------------------------------------------------------- run

jobs_list=(click pop chime machine freezer car crank music "${level_jobs[@]}")
pids=()
for j in "${jobs_list[@]}"; do
  ( "$j" ) 2>"$tmp/$j.log" &
  pids+=($!)
done
failed=()
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then failed+=("${jobs_list[$i]}"); fi
done
if [ ${#failed[@]} -gt 0 ]; then
  for j in "${failed[@]}"; do
    echo "make_sounds.sh: $j.ogg failed:" >&2
    sed 's/^/  /' "$tmp/$j.log" >&2
  done
  exit 1
fi
echo "make_sounds.sh: ${#jobs_list[@]} sounds written to $out"
