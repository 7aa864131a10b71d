# Touch answers, shared by every level: the soft "not yet" of a piece or control
# that cannot act now, and the little "ready" of a control that can again.

# Not yet: a dull, muted double tock, low and short (0.16 s), well under the
# click of a button that works, so it reads as "nothing happened, try another".
not_yet() {
  local d="$tmp/not_yet"; mkdir -p "$d"
  gen "$d/a.wav" synth 0.07 sine 330-240 fade l 0.001 0.07 0.065 lowpass 900
  gen "$d/b.wav" synth 0.07 sine 300-220 fade l 0.001 0.07 0.065 lowpass 900
  gen "$d/t.wav" synth 0.006 brownnoise lowpass 1200 fade 0.0005 0.006 0.005
  sx "$d/b.wav" -e floating-point -b 32 "$d/b2.wav" pad 0.075
  mixv "$d/m.wav" 0.6 "$d/a.wav" 0.45 "$d/b2.wav" 0.2 "$d/t.wav"
  fit "$d/m.wav" 7056
  finish "$d/m.wav" not_yet highpass 120 fade 0.004 0.16 0.03
}
LEVEL_DB[not_yet]=-6
QUALITY_OF[not_yet]=3

# Ready: two bright little notes going up (0.22 s), as a control wakes again.
ready() {
  local d="$tmp/ready"; mkdir -p "$d"
  gen "$d/a.wav" synth 0.09 sine 1320 fade l 0.002 0.09 0.08
  gen "$d/b.wav" synth 0.13 sine 1760 fade l 0.002 0.13 0.12
  sx "$d/b.wav" -e floating-point -b 32 "$d/b2.wav" pad 0.08
  mixv "$d/m.wav" 0.5 "$d/a.wav" 0.5 "$d/b2.wav"
  fit "$d/m.wav" 9702
  finish "$d/m.wav" ready fade 0.002 0.22 0.05
}
LEVEL_DB[ready]=-9

level_jobs+=(not_yet ready)

# Fanfare: the whole factory done. A bright rising arpeggio and a held chord
# with a little shimmer, 1.6 s.
fanfare() {
  local d="$tmp/fanfare"; mkdir -p "$d"
  local parts=() k=0
  for note in 523 659 784 1047; do
    gen "$d/n$k.wav" synth 0.5 sine "$note" sine mix "$((note * 2))" fade l 0.005 0.5 0.4
    sx "$d/n$k.wav" -e floating-point -b 32 "$d/p$k.wav" pad "0.$((k * 12))"
    parts+=(0.3 "$d/p$k.wav")
    k=$((k + 1))
  done
  gen "$d/chord.wav" synth 1.1 sine 523 sine mix 659 sine mix 784 tremolo 6 20 fade l 0.02 1.1 0.8
  sx "$d/chord.wav" -e floating-point -b 32 "$d/chord2.wav" pad 0.5
  gen "$d/shim.wav" synth 1.0 whitenoise highpass 6000 tremolo 11 60 fade q 0.1 1.0 0.6
  sx "$d/shim.wav" -e floating-point -b 32 "$d/shim2.wav" pad 0.45
  mixv "$d/m.wav" "${parts[@]}" 0.35 "$d/chord2.wav" 0.05 "$d/shim2.wav"
  fit "$d/m.wav" 70560
  finish "$d/m.wav" fanfare fade 0.003 1.6 0.3
}
LEVEL_DB[fanfare]=-6
level_jobs+=(fanfare)
