#!/usr/bin/env bash
# Writes the README's screenshots from the game itself, through the automation
# scripts: tools/screenshots.sh [OUT_DIR] (default docs/screenshots).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshots}"
# The house banner loads in 0.2 s, before each screen asks for it at 0.5 s: the
# pictures show the banner where the player sees it.
game="build/ballworks --ad-delay 0.2"
mkdir -p "$out"

# The menus and a full-screen ad (the ad shows when Back is pressed once it has loaded).
$game --headless --window 1280x720 --script - <<EOS
wait 1.5
shot $out/main_menu.png
click PlayButton
wait 1.5
shot $out/ball_choice.png
click Back
frames 2
shot $out/fullscreen_ad.png
EOS

# Level 2, the freezer: start, the tray in the freezer, freezing, done.
$game --headless --window 1280x720 --scene level2 --script - <<EOS
wait 1
shot $out/level2_start.png
press tray
move 0 -0.4
move -1.8 0
wait 0.3
shot $out/level2_tray_in.png
release
wait 1
tap "freeze button"
wait 2
shot $out/level2_mid.png
wait 3.5
tap "freeze button"
wait 0.8
shot $out/level2_end.png
EOS

# Level 3, releasing the balls: the gates closed, the balls in the polisher, all six in the tray.
$game --headless --window 1280x720 --scene level3 --script - <<EOS
wait 1
shot $out/level3_start.png
tap chock1
wait 0.6
tap chock2
wait 3.4
shot $out/level3_mid.png
wait 4
shot $out/level3_end.png
EOS

# Level 4, five cuts: the slab and the first knife, a knife coming down, five pieces.
$game --headless --window 1280x720 --scene level4 --script - <<EOS
wait 1
shot $out/level4_start.png
tap "Cut(Clone)"
wait 5.2
tap "Cut(Clone)"
wait 5.2
tap "Cut(Clone)"
wait 0.32
shot $out/level4_mid.png
wait 4.9
tap "Cut(Clone)"
wait 5.2
tap "Cut(Clone)"
wait 5.6
shot $out/level4_end.png
EOS

# Level 5, the dispenser: start, balls rolling, done.
$game --headless --window 1280x720 --scene level5 --script - <<EOS
wait 1.5
shot $out/level5_start.png
tap handle
wait 10
shot $out/level5_mid.png
wait 13.2
shot $out/level5_end.png
EOS

# Level 6, the ball machine: start, the first cart carrying its balls away, done.
$game --headless --window 1280x720 --scene level6 --script - <<EOS
wait 1
shot $out/level6_start.png
tap handle
wait 3.95
shot $out/level6_mid.png
wait 13
shot $out/level6_end.png
EOS

# Level 7, the ball box: start, a ball on its way in, done.
$game --headless --window 1280x720 --scene level7 --script - <<EOS
wait 1
shot $out/level7_start.png
drag B1 "box open2" 0.5
drag B2 "box open2" 0.5
press B3
move -1 1.5
move 0.6 1.4
wait 0.3
shot $out/level7_mid.png
move 2 0
release
drag B4 "box open2" 0.5
wait 2.2
tap "box open2"
wait 0.6
shot $out/level7_end.png
EOS

# The car level: the truck driving in, a box held over it, the loaded truck driving off.
$game --headless --window 1280x720 --scene car --script - <<EOS
wait 2.3
shot $out/car_start.png
wait 1.5
press box1
move -6 1
move -2 3.2
move 0.6 3.4
wait 0.3
shot $out/car_load.png
move 2.6 0
release
drag box3 Car 0.6
drag box2 Car 0.6
wait 1.2
shot $out/car_depart.png
EOS

# Level 1, the rubber machine: the start, the bowl filling, the machine at work
# after the camera's pan, a cut, the tray with the new balls, the end.
$game --headless --window 1280x720 --scene level1 --script - <<EOS
wait 1
shot $out/level1_start.png
tap chock1
wait 0.5
tap chock2
wait 4
drag rubber1 bowl 0.5
drag rubber2 bowl 0.5
drag rubber3 bowl 0.5
wait 0.6
press rubber4
move -5 1.8
move -3.4 2.4
wait 0.2
shot $out/level1_filling.png
move -1.3 2.3
release
drag rubber5 bowl 0.5
drag rubber6 bowl 0.5
drag rubber7 bowl 0.5
drag rubber8 bowl 0.5
drag rubber9 bowl 0.5
drag rubber10 bowl 0.5
wait 6.2
shot $out/level1_machine.png
wait 2.5
tap Cut
wait 3.1
tap Cut
wait 0.2
shot $out/level1_cutting.png
wait 2.9
tap Cut
wait 3.1
tap Cut
wait 3.1
tap Cut
wait 3.1
tap Cut
wait 3.1
tap Cut
wait 3.1
tap Cut
wait 3.1
tap Cut
wait 3.1
tap Cut
wait 3.1
tap Cut
wait 3.1
tap Cut
wait 3.1
tap machinebutton
wait 5.1
tap machinebutton
wait 1.2
drag ball1 Stray 0.5
drag ball2 Stray 0.5
press ball3
move 15 -0.2
wait 0.2
shot $out/level1_tray.png
move 16.3 0.8
release
drag ball4 Stray 0.5
drag ball5 Stray 0.5
drag ball6 Stray 0.5
wait 0.5
shot $out/level1_end.png
EOS

# Every touch answered: level 1's first piece beckoning while a piece out of
# its turn shakes and dims, cut marks and crumbs on the strip, the busy button
# dimmed; level 4's sparks; level 5's globe emptying; the factory finished.
$game --headless --window 1280x720 --scene level1 --script - <<EOS
wait 1
tap chock1
wait 0.5
tap chock2
wait 4.4
press rubber4
wait 0.08
shot $out/feel_level1_not_yet.png
EOS
{ sed -n '/^wait 1$/,$p' content/demo/level1.txt | awk '/tap Cut/{n++} {print} n==5 && /tap Cut/{exit}'; printf 'wait 0.15\nshot %s\n' "$out/feel_level1_cut_marks.png"; } \
  | $game --headless --window 1280x720 --scene level1 --script - >/dev/null
{ sed -n '/^wait 1$/,/^tap machinebutton$/p' content/demo/level1.txt; printf 'wait 1.5\nshot %s\n' "$out/feel_level1_button_busy.png"; } \
  | $game --headless --window 1280x720 --scene level1 --script - >/dev/null
$game --headless --window 1280x720 --scene level4 --script - <<EOS
wait 1
tap "Cut(Clone)"
wait 0.46
shot $out/feel_level4_sparks.png
EOS
$game --headless --window 1280x720 --scene level5 --script - <<EOS
wait 1
tap handle
wait 7.3
shot $out/feel_level5_globe.png
EOS
{ sed '$d' content/demo/car.txt; printf 'wait 0.7\nshot %s\nwait 1.5\nclick Next\nwait 2\nad close\nwait 1.5\nshot %s\n' \
    "$out/feel_car_factory_complete.png" "$out/feel_main_menu_complete.png"; } \
  | $game --headless --window 1280x720 --scene car --script - >/dev/null
echo "screenshots in $out"

# Other screen shapes: the menus, level 3 and level 5 on a 4:3 tablet, a 19.5:9
# and a 21:9 phone, and a phone's browser page of 844x390.
for size in 1024x768 1560x720 1680x720 844x390; do
  case "$size" in 1024x768) tag=4x3 ;; 1560x720) tag=19x9 ;; 1680x720) tag=21x9 ;; *) tag=$size ;; esac
  $game --headless --window "$size" --script - <<EOS
wait 1.5
shot $out/main_menu_$tag.png
click PlayButton
wait 1.5
shot $out/ball_choice_$tag.png
EOS
  $game --headless --window "$size" --scene level3 --script - <<EOS
wait 1
shot $out/level3_$tag.png
EOS
  $game --headless --window "$size" --scene level5 --script - <<EOS
wait 1.5
tap handle
wait 8
shot $out/level5_$tag.png
EOS
done

# Palette pictures, as the game's own are: the same look at a third of the bytes.
if command -v pngquant >/dev/null 2>&1; then
  for f in "$out"/*.png; do pngquant --quality=70-95 --speed 3 --strip --force --output "$f" "$f" || true; done
fi
