# Level 4: the knife going through the rubber, a soft thud on the board with a
# short swish before it.
l4_chop() {
  local d="$tmp/l4_chop"; mkdir -p "$d"
  gen "$d/a.wav" synth 0.07 pinknoise highpass 2500 fade q 0.03 0.07 0.03
  gen "$d/b.wav" synth 0.12 sine 160-70 fade l 0.002 0.12 0.11
  gen "$d/c.wav" synth 0.03 brownnoise lowpass 900 fade 0.001 0.03 0.028
  sx "$d/b.wav" -e floating-point -b 32 "$d/b2.wav" pad 0.05
  sx "$d/c.wav" -e floating-point -b 32 "$d/c2.wav" pad 0.05
  mixv "$d/m.wav" 0.25 "$d/a.wav" 0.6 "$d/b2.wav" 0.4 "$d/c2.wav"
  finish "$d/m.wav" l4_chop
}
LEVEL_DB[l4_chop]=1
QUALITY_OF[l4_chop]=3
level_jobs+=(l4_chop)
