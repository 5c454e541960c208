#!/usr/bin/env bash
# A person pages through the home screen's list of the demo catalogue with finger swipes, past its end and
# one page back: each swipe rests on exactly one page showing its picture, each page is the next record,
# the list starts again after its last record, and a swipe back shows the previous one. A popup that comes
# on the way (the first run's push or widget suggestion on the pager) is put off with "Not now"; the commands
# go to the app's prompt, which carries on when there is none to answer.
#   paging.sh <tesvane executable> <home folder>
set -euo pipefail
app=$1 home=$2
source "$(dirname "$0")/lib.sh"
e2e_begin "$home"

swipes=70
{
  # A first launch: the user allows personalised ads in the consent popup and skips the tutorial.
  e2e_past_first_run
  echo "screen wallpaperList"
  page() {
    echo "swipe $1 wallpaperList"
    echo "wait 2"
    echo "answer Not now"
    echo "wait 1"
    echo "screen wallpaperList"
  }
  for ((i = 0; i < swipes; i++)); do page left; done
  page right
  echo "quit"
} >"$home/app.tvs"
out=$("$app" --home "$home/device" --virtual-time --clock +30d --settings "$env_file" <"$home/app.tvs" 2>&1) ||
  fail "the app failed: $out"

# One line a dump: the list's offset, then each page on screen as "x record picture".
dumps=$(awk '
  function flush() { if (started) print line; }
  /^WallpapesCollectionView #wallpaperList/ {
    flush(); started = 1; page = "";
    offset = "0"; if (match($0, /offset=\([-0-9.]+,/)) offset = substr($0, RSTART + 8, RLENGTH - 9);
    line = offset; next;
  }
  started && /^  New(Live)?WallpapersCollectionViewCell/ {
    match($0, /\([-0-9.]+,/); x = substr($0, RSTART + 1, RLENGTH - 2);
    match($0, /"[^"]*"/); page = substr($0, RSTART + 1, RLENGTH - 2); sub(/ /, ":", page);
    line = line " " x " " page; next;
  }
  started && /^      ImageView / && page != "" { line = line (/image=/ ? " shown" : " blank"); page = ""; next; }
  END { flush(); }' <<<"$out")
count=$(wc -l <<<"$dumps")
((count == swipes + 2)) || fail "expected $((swipes + 2)) screens of the list, got $count: $out"

records=()
n=0
while read -r offset x record picture rest; do
  [[ -z $rest ]] || fail "screen $n shows more than one page at rest: $offset $x $record $picture $rest"
  [[ -n $record ]] || fail "screen $n shows no page"
  [[ $x == "$offset" ]] || fail "screen $n is not at rest on its page (offset $offset, page at $x)"
  [[ $picture == shown ]] || fail "screen $n ($record) shows no picture"
  expected=$((n <= swipes ? n * 375 : (swipes - 1) * 375))
  [[ $offset == "$expected" ]] || fail "screen $n: offset $offset, expected $expected (one page a swipe)"
  records+=("$record")
  n=$((n + 1))
done <<<"$dumps"

# The list's length: where its first record comes again.
length=0
for ((i = 1; i <= swipes; i++)); do
  if [[ ${records[i]} == "${records[0]}" ]]; then
    length=$i
    break
  fi
done
((length >= 20)) || fail "the list did not start again after at least 20 records (length $length): ${records[*]}"
for ((i = 0; i < length; i++)); do
  for ((j = i + 1; j < length; j++)); do
    [[ ${records[i]} != "${records[j]}" ]] || fail "record ${records[i]} shows twice within the list"
  done
done
for ((i = length; i <= swipes; i++)); do
  [[ ${records[i]} == "${records[i - length]}" ]] ||
    fail "page $i shows ${records[i]}, expected ${records[i - length]} again"
done
[[ ${records[swipes + 1]} == "${records[swipes - 1]}" ]] ||
  fail "the swipe back shows ${records[swipes + 1]}, expected ${records[swipes - 1]}"
echo "paged through $length records and on around the loop: ${records[*]:0:length}"
rm -rf -- "$home"
