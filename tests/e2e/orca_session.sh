# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

# Sourced by the tests that listen through the Orca screen reader.
#
# in_pid_namespace "$@": as root, runs the sourcing script again in a PID
# namespace of its own, so that everything it starts ends with it; call it
# before sourcing anything else.
# The rest needs xsession.sh and check.sh.
# start_orca_session [LOCALE]: Xvfb, openbox, a private session bus and the
# AT-SPI bus, with speech-dispatcher speaking to a silent sound card, in a home
# of its own ($home); exits 77 where Orca or its speech is not installed. With
# a LOCALE (ja_JP.UTF-8), the session is in it, as a Japanese desktop's is:
# Orca speaks through that language's voice; its own messages stay English,
# which the tests read.
# start_orca: starts Orca and waits until it speaks.
# spoken: what Orca has spoken so far, one utterance a line as
# "HH:MM:SS.micro text"; spoken_since TIME PATTERN: some utterance at or after
# TIME matches PATTERN; now: the time in that form.
# processed EVENT NAME: Orca has finished handling an AT-SPI event EVENT (such
# as document:load-complete) from an object named NAME.
# voice_language LANGUAGE: Orca has set its voice to LANGUAGE (ja).

in_pid_namespace() {
    # Inside a chroot the root is no mount point, which unshare's default
    # (making every mount private) refuses.
    if [ -z "${KAVRELO_ORCA_NAMESPACE:-}" ] && [ "$(id -u)" -eq 0 ]; then
        local propagation=()
        if ischroot; then
            propagation=(--propagation unchanged)
        fi
        export KAVRELO_ORCA_NAMESPACE=1
        exec unshare --pid --fork --kill-child=TERM --mount-proc "${propagation[@]}" bash "$0" "$@"
    fi
}

start_orca_session() {
    local tool
    for tool in orca speech-dispatcher espeak-ng; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIPPED: $tool is not installed"
            exit 77
        fi
    done

    # A home of its own: Orca's settings, speech-dispatcher's configuration and
    # a sound card that swallows everything at once (without one,
    # speech-dispatcher waits on an audio server and Orca waits on it).
    home=$(mktemp -d)
    trap 'stop_xsession; rm -rf "$home"' EXIT
    export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share
    export XDG_CACHE_HOME=$home/.cache XDG_RUNTIME_DIR=$home/run
    mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher" "$XDG_RUNTIME_DIR" "$home/orca"
    chmod 700 "$XDG_RUNTIME_DIR"
    echo 'pcm.!default { type null }' >"$home/.asoundrc"
    printf 'AudioOutputMethod "alsa"\nDefaultModule espeak-ng\n' >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
    log=$home/orca.log

    if [ -n "${1:-}" ]; then
        # Made in the session's home, so that the system's locales stay as
        # they are (needs Debian's locales package for the definitions).
        mkdir -p "$home/locale"
        localedef -i "${1%%.*}" -f "${1#*.}" "$home/locale/$1" 2>/dev/null || [ -d "$home/locale/$1" ] ||
            { echo "cannot make the locale $1 (Debian package locales)"; exit 1; }
        export LOCPATH=$home/locale LANG=$1 LC_ALL=$1 LANGUAGE=en
    fi

    start_xsession
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
}

# spoken_question NUMBER VALUE: what a screen reader is to say for a question,
# as the design words it (KAVRELO_DESIGN_JSON); VALUE may be a pattern.
spoken_question() {
    /usr/bin/python3 -c 'import json, sys
words = json.load(open(sys.argv[1], encoding="utf-8"))["spoken_question"]
print(words.replace("{number}", sys.argv[2]).replace("{value}", sys.argv[3]))' "$KAVRELO_DESIGN_JSON" "$1" "$2"
}

spoken() {
    tr -d '\r' <"$log" 2>/dev/null | sed -n "s/^\([0-9:.]*\) - SPEECH OUTPUT: '\(.*\)'.*$/\1 \2/p"
}

spoken_since() {
    spoken | awk -v t="$1" '$1 >= t' | cut -d' ' -f2- | grep -E -- "$2" >/dev/null
}

now() { date +%H:%M:%S.%6N; }

# Orca 43 logs "Dequeued EVENT [role | NAME]" and ends with "^^^^^ PROCESS
# OBJECT EVENT EVENT ^^^^^"; Orca 48 and later "Dequeued EVENT for [role:
# 'NAME' ...]" and "^^^^^ FINISHED ... EVENT ^^^^^" in capitals.
processed() {
    tr -d '\r' <"$log" 2>/dev/null | awk -v event="$1" -v name="$2" -v quote="'" '
        index($0, "Dequeued " event) && (index($0, "| " name "]") || index($0, quote name quote)) { taken = 1; next }
        taken && /^\^\^\^\^\^ / && index(tolower($0), tolower(event)) { found = 1; exit }
        END { exit !found }'
}

# Orca 43 and 48 log "language ja", Orca 51 "'lang': 'ja'" in a voice's family.
voice_language() {
    tr -d '\r' <"$log" 2>/dev/null | grep -q -i -E "(language|'lang')[^a-z]{1,4}$1([^a-z]|$)"
}

start_orca() {
    # Orca writes its debug file through a buffer, late; to a terminal it
    # writes each line at once, so it runs in one that script(1) logs.
    script -q -f -e -c "orca --debug-file=/dev/tty -u '$home/orca'" "$log" </dev/null >/dev/null 2>&1 &
    # Orca greets the user once it listens.
    eventually_for 60 spoken_since 00 'Screen reader on'
}
