#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT
# Listens to the page through the Orca screen reader, as a blind learner with
# Chromium does: the session of the desktop Orca tests, the site on a local
# server, Chromium (not headless) with its accessibility on, and Space pressed
# three times. Each question the page shows must be spoken once, as a teacher
# reads it (だい1もん、ルート72).
#
# Usage: orca_page.sh SITE [LOCALE]
#   LOCALE: the session's, such as ja_JP.UTF-8, where Orca speaks through the
#   Japanese voice.
set -euo pipefail
site=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
e2e=$here/../e2e

source "$e2e/orca_session.sh"
in_pid_namespace "$@"
source "$e2e/../lib/xsession.sh"
source "$e2e/../lib/check.sh"

if ! command -v chromium >/dev/null; then
    echo "SKIPPED: chromium is not installed"
    exit 77
fi
session_locale=${2:-}
start_orca_session "$session_locale"
check "Orca starts and speaks" start_orca

# The site on a port of its own; the server ends with the session.
/usr/bin/python3 -u -m http.server --bind 127.0.0.1 --directory "$site" 0 >"$home/server.log" 2>&1 &
eventually grep -q "Serving HTTP" "$home/server.log" || { echo "the server did not start:"; cat "$home/server.log"; exit 1; }
port=$(sed -n 's/.*port \([0-9]*\).*/\1/p' "$home/server.log" | head -n 1)

# A fresh profile with Chromium's own settings, translation offers included:
# the page says that its texts are not to be translated.
profile=$home/chromium
start_chromium() {
    chromium --no-sandbox --user-data-dir="$profile" --no-first-run --no-default-browser-check --disable-gpu \
        --password-store=basic --force-renderer-accessibility --disable-background-networking \
        --disable-component-update --disable-sync --window-size=1024,700 \
        "http://127.0.0.1:$port/" >>"$home/chromium.log" 2>&1 &
    chromium_pid=$!
}
opened=$(now)
start_chromium
# As a person would, starts Chromium once more where it ended before showing
# the page (seen once in a whole suite's run: a failed check at its start),
# and says so.
if ! window=$(wait_for_window 'Kavrelo - Chromium') && ! kill -0 "$chromium_pid" 2>/dev/null; then
    echo "note: Chromium ended before it showed the page; the end of its log:"
    tail -n 5 "$home/chromium.log" | sed 's/^/  /'
    opened=$(now)
    start_chromium
    window=$(wait_for_window 'Kavrelo - Chromium')
fi
[ -n "$window" ] || exit 1
# Orca 43 reads the loaded page's title; Orca 48 and 51 speak the focused button.
check "on opening Orca reads the page" eventually_for 60 spoken_since "$opened" 'Kavrelo|出題'
nothing_announced() { ! spoken | grep -q 'ルート'; }
check "nothing is announced on load" nothing_announced
# As a learner waits for Orca to take in a page that opens: until then, Orca 51
# still holds the document the page replaced as the window's, and passes over
# the page's live region.
check "Orca has taken in the loaded page" eventually_for 60 processed document:load-complete Kavrelo

for n in 1 2 3; do
    pressed=$(now)
    xdotool key --window "$window" space
    words=$(spoken_question "$n" '[0-9]+')
    check "after press $n Orca speaks $words" eventually_for 30 spoken_since "$pressed" "$words"
done
titled=$(now)
xdotool keydown Insert key KP_Enter keyup Insert
check "the title key speaks Kavrelo" eventually_for 30 spoken_since "$titled" 'Kavrelo'
for n in 1 2 3; do
    count=$(spoken | cut -d' ' -f2- | grep -c -E "$(spoken_question "$n" '[0-9]+')" || true)
    check "question $n is spoken once (spoken $count times)" test "$count" -eq 1
done

silent_on_translation() { ! spoken | grep -q -i translat; }
check "Orca says nothing of translating the page" silent_on_translation
echo "--- what Orca spoke"
spoken
finish
