#!/usr/bin/env bash
# The widget against the local server: it shows the newest wallpapers, a touch on the left one gives the item
# link (a touch on a point: the slot under it), and the app launched with that link receives it.
#   widget-opens-app.sh <tesvane-widget> <tesvane> <home folder>
set -euo pipefail
widget=$1 app=$2 home=$3
source "$(dirname "$0")/lib.sh"
e2e_begin "$home"

# A finger on a point touches that point: over the first slot, over the third, and in the corner (no slot:
# the widget opens the app on no wallpaper).
cat >"$home/widget.tvs" <<'SCRIPT'
wait 5
screen
tap img1
tap img2
tap point:60,50
tap point:300,50
tap point:1,1
quit
SCRIPT
out=$("$widget" --home "$home" --virtual-time --settings "$env_file" --script "$home/widget.tvs") ||
  fail "the widget's script failed: $out"
echo "$out"
# The newest wallpaper of the demo catalogue is released and shown everywhere.
url="tesvane://item/Wp00000001"
grep -qx "widget opens $url" <<<"$out" || fail "the widget did not open $url"
grep -q "image=secret_wallpaper-42.jpg" <<<"$out" || fail "the secret wallpaper is not shown locked"
grep -qx "$url" "$home/AppGroup/group.tesvane.widget/widget-outbox.txt" || fail "the link is not in the app group's outbox"
[[ -n $(ls "$home/Containers/com.tesvane.app.widget/Library/Preferences/") ]] || fail "the widget kept nothing in its container"

# The app launched with the second slot's link opens on that wallpaper once its first sync is in.
url2="tesvane://item/Wp00000003"
grep -qx "widget opens $url2" <<<"$out" || fail "the widget's second slot did not open $url2"
opened=$(grep '^widget opens ' <<<"$out" | tail -n 3 | tr '\n' ' ')
[[ $opened == "widget opens $url widget opens tesvane://item/Wp00000005 widget opens tesvane://item/ " ]] ||
  fail "the widget's points opened: $opened"
printf 'wait 5\nscreen\nquit\n' >"$home/app.tvs"
out=$("$app" --home "$home" --virtual-time --clock +30d --settings "$env_file" --open-url "$url2" --script "$home/app.tvs") ||
  fail "the app's script failed: $out"
grep -qx "tesvane: launched to open $url2" <<<"$out" || fail "the app was not launched with $url2: $out"
shown=$(grep -o '"Wallpaper Wp[0-9]*"' <<<"$out" | head -1)
[[ $shown == '"Wallpaper Wp00000003"' ]] || fail "the app did not open on Wp00000003 (on screen: ${shown:-nothing})"

# A running app picks the link up from the app group's outbox.
printf 'widget-links\nquit\n' >"$home/links.tvs"
out=$("$app" --home "$home" --virtual-time --clock +30d --settings "$env_file" --script "$home/links.tvs") ||
  fail "the app's script failed: $out"
grep -qx "opening $url" <<<"$out" || fail "the running app did not pick $url up: $out"
rm -rf -- "$home"
