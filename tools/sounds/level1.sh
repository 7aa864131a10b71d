# Level 1 sounds: the chock knocked away and the cooker's fire.

# Chock: a wooden clonk (a low knock with a short hollow ring) and a little
# scrape as it tips over, 0.35 s.
chock() {
  local d="$tmp/chock"; mkdir -p "$d"
  gen "$d/knock.wav" synth 0.16 sine 190-120 fade l 0.001 0.16 0.15
  gen "$d/ring.wav" synth 0.22 sine 620 sine mix 930 fade l 0.001 0.22 0.2
  gen "$d/tick.wav" synth 0.01 whitenoise highpass 1500 fade 0.0005 0.01 0.009
  gen "$d/scrape.wav" synth 0.18 brownnoise bandpass 1800 1200h fade q 0.03 0.18 0.1
  sx "$d/scrape.wav" -e floating-point -b 32 "$d/scrape2.wav" pad 0.12
  mixv "$d/m.wav" 0.6 "$d/knock.wav" 0.18 "$d/ring.wav" 0.3 "$d/tick.wav" 0.25 "$d/scrape2.wav"
  fit "$d/m.wav" 15435
  finish "$d/m.wav" chock fade 0.002 0.35 0.05
}

# Fire: a soft roar with crackles, a seamless 3 s loop.
fire() {
  local d="$tmp/fire"; mkdir -p "$d"
  local L=132300 X=4410
  gen "$d/roar.wav" synth "$((L + X))"s brownnoise highpass 90 lowpass 500 tremolo 0.7 30
  seamless "$d/roar.wav" "$d/roar_l.wav" "$L" "$X"
  # Crackles: short clicks at uneven places, the same in every run.
  local k=0 parts=()
  for gap in 5500 9100 3300 12000 7400 4100 15800 6200 10300 8800 2900 11600; do
    gen "$d/c$k.s.wav" synth 0.006 whitenoise highpass 2200 fade 0.0003 0.006 0.005
    fit "$d/c$k.s.wav" "$gap"
    parts+=("$d/c$k.s.wav")
    k=$((k + 1))
  done
  sx "${parts[@]}" -e floating-point -b 32 "$d/cr.wav"
  fit "$d/cr.wav" "$L"
  mixv "$d/m.wav" 0.7 "$d/roar_l.wav" 0.35 "$d/cr.wav"
  finish "$d/m.wav" fire
}

# The fire's roar is mostly low rumble, heavy for its loudness.
LEVEL_DB[fire]=-0.5
LOOPS[fire]=1
LOOP_START[fire]=115000  # the seam in the quiet after the last crackle
QUALITY_OF[chock]=3
level_jobs+=(chock fire)
