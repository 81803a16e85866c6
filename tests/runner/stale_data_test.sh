#!/usr/bin/env bash
# A killed run leaves its data folder behind; the next run removes it, and only it: not a
# folder of a run still going, not one without the runner's mark, not another user's kind.
# Usage: stale_data_test.sh HEADLESS
set -u
headless=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mark=.amber-trail-headless-pid
mkdir "$tmp/amber-trail-killed" "$tmp/amber-trail-living" "$tmp/amber-trail-nomark" "$tmp/amber-trail-longer-name"
echo 2147483647 >"$tmp/amber-trail-killed/$mark"  # above any pid the kernel hands out
echo 2147483647 >"$tmp/amber-trail-longer-name/$mark"
echo $$ >"$tmp/amber-trail-living/$mark"
touch "$tmp/amber-trail-killed/settings.xml"
TMPDIR=$tmp "$headless" --test-scene --quiet --monkey 1 >/dev/null 2>&1 || { echo "the run failed"; exit 1; }
status=0
[ -e "$tmp/amber-trail-killed" ] && { echo "the killed run's folder is still there"; status=1; }
for kept in living nomark longer-name; do
    [ -d "$tmp/amber-trail-$kept" ] || { echo "amber-trail-$kept was removed"; status=1; }
done
left=$(ls -A "$tmp" | grep -cv -e '^amber-trail-living$' -e '^amber-trail-nomark$' -e '^amber-trail-longer-name$')
[ "$left" -eq 0 ] || { echo "the run left its own folder behind"; ls -A "$tmp"; status=1; }
exit $status
