# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT
# Authenticode signing of Windows files with Debian's osslsigncode, for
# whoever holds a code-signing certificate; sourced by scripts/windows.sh.
#
#   KAVRELO_SIGN_CERT       the certificate (chain), PEM or DER
#   KAVRELO_SIGN_KEY        its private key, PEM or DER
#   KAVRELO_SIGN_PASS_FILE  a file holding the key's password, if it has one
#   KAVRELO_SIGN_TIMESTAMP  an RFC 3161 time-stamp server's URL, if any
#
# Without a certificate and key nothing is signed. The password is read from
# its file by osslsigncode itself: it is never on a command line or in a log.

# kavrelo_signing: whether a certificate and key are given (and exist).
kavrelo_signing() {
    [ -n "${KAVRELO_SIGN_CERT:-}" ] || [ -n "${KAVRELO_SIGN_KEY:-}" ] || return 1
    local file
    for file in "${KAVRELO_SIGN_CERT:-}" "${KAVRELO_SIGN_KEY:-}" ${KAVRELO_SIGN_PASS_FILE:+"$KAVRELO_SIGN_PASS_FILE"}; do
        if [ ! -r "$file" ]; then
            echo "sign.sh: KAVRELO_SIGN_CERT and KAVRELO_SIGN_KEY must both name readable files" \
                "(and KAVRELO_SIGN_PASS_FILE, where given)" >&2
            exit 1
        fi
    done
}

# kavrelo_sign FILE...: signs each file in place (SHA-256, described as
# Kavrelo), with a time stamp where a server is given; does nothing without
# a certificate.
kavrelo_sign() {
    kavrelo_signing || return 0
    command -v osslsigncode >/dev/null || kavrelo_install osslsigncode
    local file options=(-certs "$KAVRELO_SIGN_CERT" -key "$KAVRELO_SIGN_KEY" -h sha256 -n Kavrelo)
    [ -n "${KAVRELO_SIGN_PASS_FILE:-}" ] && options+=(-readpass "$KAVRELO_SIGN_PASS_FILE")
    [ -n "${KAVRELO_SIGN_TIMESTAMP:-}" ] && options+=(-ts "$KAVRELO_SIGN_TIMESTAMP")
    for file in "$@"; do
        rm -f "$file.signed"
        if ! osslsigncode sign "${options[@]}" -in "$file" -out "$file.signed" >/dev/null; then
            rm -f "$file.signed"
            echo "sign.sh: signing $(basename "$file") failed" >&2
            return 1
        fi
        mv "$file.signed" "$file"
        echo "== signed $(basename "$file")"
    done
}
