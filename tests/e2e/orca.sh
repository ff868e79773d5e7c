#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT
# Listens to the program through the Orca screen reader, as a blind learner
# does: Xvfb, openbox, a private session bus, the AT-SPI bus, speech-dispatcher
# speaking to a silent sound card, and Orca, all in a PID namespace of their
# own that ends with the test. Reads what Orca speaks from its debug log.
#
# Usage: orca.sh PROGRAM QT-VERSION [before|after [LOCALE]]
#   after (the default): Orca runs first, then the program starts, as on a
#   desktop where the screen reader is on at login; before: the program runs
#   first and Orca is switched on while it runs. LOCALE: the session's, such
#   as ja_JP.UTF-8, where Orca speaks through the Japanese voice.
set -euo pipefail
program=$(realpath "$1")
qt_version=$2
order=${3:-after}
session_locale=${4:-}
here=$(cd "$(dirname "$0")" && pwd)

# Everything the test starts lives in a PID namespace: when this script ends,
# the kernel ends the rest.
source "$here/orca_session.sh"
in_pid_namespace "$@"
source "$here/../lib/xsession.sh"
source "$here/../lib/check.sh"

start_orca_session "$session_locale"

if [ "$order" = after ]; then
    check "Orca starts and speaks" start_orca
fi

opened=$(now)
echo "program started at $opened"
"$program" 2>"$home/program.err" &
pid=$!
window=$(wait_for_window Kavrelo)

if [ "$order" = before ]; then
    check "Orca starts while the program runs" start_orca
    # Qt before 6.8 reads whether accessibility is on once, at start: the
    # program stays off the accessibility bus, and must simply go on working.
    if [ "$(printf '%s\n' "$qt_version" 6.8 | sort -V | head -n 1)" != 6.8 ]; then
        echo "note: Qt $qt_version does not follow accessibility switched on while the program runs"
        xdotool key --window "$window" space space
        check "the program goes on running after keys" eventually_for 20 \
            bash -c "xprop -id '$window' WM_NAME >/dev/null && ! grep -q -i noreply '$home/program.err'"
        close_window "$window" "$pid"
        check "closing the window ends the program with status 0 (got $closed_status)" test "$closed_status" -eq 0
        check "no call timed out" bash -c "! grep -i -E 'NoReply|timed? ?out|Timeout' '$home/program.err' >/dev/null"
        finish
        exit
    fi
    # Orca speaks the focused window once it finds it; give it the focus anew
    # as a window manager does when the user switches to it.
    xdotool windowactivate "$window" 2>/dev/null || true
fi

if [ -n "${session_locale:-}" ]; then
    check "in the $session_locale session Orca's voice is Japanese" eventually_for 30 voice_language ja
fi
check "on opening Orca speaks the title Kavrelo" eventually_for 30 spoken_since "$opened" 'Kavrelo'
check "on opening Orca speaks the button 出題" eventually_for 30 spoken_since "$opened" '出題'
check "and its reading しゅつだい" eventually_for 30 spoken_since "$opened" 'しゅつだい'

# The question the window shows: its number and value.
shown_question() {
    /usr/bin/python3 "$here/shown_question.py"
}

shows_question() { # shows_question N: the window shows question N
    shown_question | grep -q "^$1 "
}

# Qt 6.8 learns which events Orca listens to after accessibility has been
# switched on, over the bus and not at once: a question asked in that moment
# may go unspoken. With Orca started while the program runs, questions are
# asked until one is spoken; the three checked questions follow.
first=1
if [ "$order" = before ]; then
    for first in 1 2 3 4 5; do
        pressed=$(now)
        xdotool key --window "$window" space
        eventually_for 20 shows_question "$first" || true
        eventually_for 10 spoken_since "$pressed" "$(spoken_question "$first" '[0-9]+')" && break
    done
    echo "first question spoken: $first"
    first=$((first + 1))
fi
last=$((first + 2))

for n in $(seq "$first" "$last"); do
    pressed=$(now)
    xdotool key --window "$window" space
    question=""
    eventually_for 20 shows_question "$n" || true
    question=$(shown_question || true)
    echo "window shows: $question"
    words=$(spoken_question "$n" "${question#* }")
    check "after press $n Orca speaks $words" eventually_for 30 spoken_since "$pressed" "$words"
done

titled=$(now)
xdotool keydown Insert key KP_Enter keyup Insert
check "the title key speaks Kavrelo" eventually_for 30 spoken_since "$titled" 'Kavrelo'

for n in $(seq "$first" "$last"); do
    count=$(spoken | cut -d' ' -f2- | grep -c -E "$(spoken_question "$n" '[0-9]+')" || true)
    check "question $n is spoken once (spoken $count times)" test "$count" -eq 1
done
# Qt passes each key to the screen reader first and waits 100 ms for its
# answer (QSpiApplication's key forwarding, a fixed limit in Qt 6.4 and 6.8),
# then handles the key itself with a keyEventError: on a loaded machine Orca
# answers later. That is Qt's call to Orca, not Orca's to the program.
check "no call from Orca to the program timed out" \
    bash -c "! grep -v 'keyEventError' '$home/program.err' '$log' | grep -i -E 'NoReply|timed? ?out|Timeout' >/dev/null"

echo "--- what Orca spoke"
spoken
echo "--- the program's messages"
cat "$home/program.err"

close_window "$window" "$pid"
check "closing the window ends the program with status 0 (got $closed_status)" test "$closed_status" -eq 0
finish
