# Level 3: the gate flap swinging open, a metal clack with a short ring.
l3_clack() {
  local d="$tmp/l3_clack"; mkdir -p "$d"
  gen "$d/a.wav" synth 0.012 whitenoise highpass 1800 fade 0.0005 0.012 0.010
  gen "$d/b.wav" synth 0.16 sine 620 fade l 0.001 0.16 0.15
  gen "$d/c.wav" synth 0.09 sine 1480 fade l 0.001 0.09 0.085
  gen "$d/e.wav" synth 0.05 brownnoise lowpass 600 fade 0.001 0.05 0.045
  mixv "$d/m.wav" 0.5 "$d/a.wav" 0.45 "$d/b.wav" 0.2 "$d/c.wav" 0.35 "$d/e.wav"
  finish "$d/m.wav" l3_clack
}
QUALITY_OF[l3_clack]=3
level_jobs+=(l3_clack)
