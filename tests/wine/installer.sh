#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT
# The installer as a school's IT and a teacher meet it, under Wine: MSIs of
# two versions made from the same folder; per user by default (no Program
# Files, the user's entry), per machine with ALLUSERS=1; a newer version
# replaces an older one (one entry, the new files), an older one over a newer
# is refused, the same again repairs; the entry's location, size and no
# "Change"; file versions in the File table. Then signing with a throw-away
# self-signed certificate, verified for the exe and the MSI, with nothing of
# the key in the output. Usage: installer.sh DIST-DIR (with Kavrelo/ in it)
set -euo pipefail
dist=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
source "$here/../lib/check.sh"
source "$repo/scripts/deps.sh"
source "$repo/scripts/sign.sh"

work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
unset WINEPATH QT_PLUGIN_PATH QT_QPA_FONTDIR QT_QPA_PLATFORM
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1

msi() { # msi VERSION: an MSI of that version: the program's folder with a
    # file only that version has, whose text is the version
    cp -r "$dist/Kavrelo" "$work/Kavrelo-$1"
    echo "$1" >"$work/Kavrelo-$1/only-$1.txt"
    /usr/bin/python3 "$repo/packaging/windows/make_msi.py" "$work/Kavrelo-$1" "$1" "$work/kavrelo-$1.msi" &&
        echo "$work/kavrelo-$1.msi"
}
old=$(msi 1.0.0)
new=$(msi 1.0.1)
install() { # install MSI NAME [PROPERTY=VALUE...]: msiexec /i /qn, logging to NAME.log; its status
    local package=$1 name=$2
    shift 2
    wine msiexec /i "$(winepath -w "$package")" /qn /l*v "$(winepath -w "$work/$name.log")" "$@" >/dev/null 2>&1
}
# Installed versions, from the installed-programs entries (Wine (8) writes
# even a user's entry under HKLM).
entries() {
    wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | tr -d '\r' |
        awk '/^HKEY/ { key = $0 } /DisplayName +REG_SZ +Kavrelo$/ { found[key] = 1 }
             /DisplayVersion/ { version[key] = $3 } END { for (k in found) print version[k] }' | sort | tr '\n' ' '
}
entry_value() { # entry_value NAME: that value of Kavrelo's entry
    wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | tr -d '\r' |
        awk -v name="$1" '/^HKEY/ { key = $0 } /DisplayName +REG_SZ +Kavrelo$/ { found = key }
             $1 == name { value[key] = $3 } END { print value[found] }'
}
# Who a product is published for: the user (HKCU) or the machine (HKLM).
published() {
    local user machine
    user=$(wine reg query 'HKCU\Software\Microsoft\Installer\Products' /s 2>/dev/null | tr -d '\r' | grep -c 'ProductName.*Kavrelo' || true)
    machine=$(wine reg query 'HKLM\Software\Classes\Installer\Products' /s 2>/dev/null | tr -d '\r' | grep -c 'ProductName.*Kavrelo' || true)
    echo "user=$user machine=$machine"
}
user_dir="$WINEPREFIX/drive_c/users/$(whoami)/AppData/Local/Programs/Kavrelo"
machine_dir="$WINEPREFIX/drive_c/Program Files/Kavrelo"
files_of() { # files_of FOLDER VERSION: the folder holds that version's files and no other's
    test -f "$1/kavrelo.exe" -a -f "$1/only-$2.txt" && [ "$(ls "$1"/only-*.txt | wc -l)" = 1 ]
}

check "the package needs no administrator (summary: elevation not required)" \
    bash -c "msiinfo suminfo '$old' | grep -q -E '^Source: [0-9]+ \\(([0-9a-f]*[89a-f])\\)$'"
check "the File table carries the libraries' versions" \
    bash -c "msiinfo export '$old' File | grep -q -P '\\tQt6Core.dll\\t[0-9]+\\t6\\.[0-9]+\\.[0-9]+\\.[0-9]+\\t'"

# For the user, by default.
check "1.0.0 installs for the user" install "$old" user-1.0.0
check "into the user's Programs folder, not Program Files" files_of "$user_dir" 1.0.0
check "nothing under Program Files" test ! -e "$machine_dir"
check "published for the user ($(published))" test "$(published)" = "user=1 machine=0"
check "one entry, 1.0.0 ($(entries))" test "$(entries)" = "1.0.0 "
location=$(entry_value InstallLocation)
check "the entry gives the install location ($location)" test "$location" = "$(winepath -w "$user_dir")\\"
check "the entry gives a size ($(entry_value Size) KB)" test "$(entry_value Size)" -gt 1000
check "the entry offers no Change" test "$(entry_value NoModify)" = 0x1
check "the user's Start menu has Kavrelo" \
    bash -c "find '$WINEPREFIX/drive_c/users' -path '*/Start Menu/Programs/Kavrelo.lnk' | grep -q ."

check "1.0.1 over 1.0.0 installs" install "$new" user-1.0.1
check "one entry, 1.0.1 ($(entries))" test "$(entries)" = "1.0.1 "
check "the files are 1.0.1's" files_of "$user_dir" 1.0.1

install "$old" downgrade && status=0 || status=$?
check "1.0.0 over 1.0.1 is refused (status $status)" test "$status" -ne 0
check "the log says a newer version is installed" grep -q -a "NEWER_INSTALLED = {" "$work/downgrade.log"
check "still one entry, 1.0.1 ($(entries))" test "$(entries)" = "1.0.1 "
check "the files are still 1.0.1's" files_of "$user_dir" 1.0.1

rm -f "$user_dir/kavrelo.exe"
check "1.0.1 again installs" install "$new" repair
check "and repairs: kavrelo.exe is back" files_of "$user_dir" 1.0.1
check "still one entry, 1.0.1 ($(entries))" test "$(entries)" = "1.0.1 "

check "msiexec /x /qn removes it" wine msiexec /x "$(winepath -w "$new")" /qn
check "nothing is left in the user's folder" test ! -e "$user_dir"
check "no entry is left ($(entries))" test -z "$(entries)"

# For the whole machine, as IT deploys it.
check "1.0.0 installs for the machine with ALLUSERS=1" install "$old" machine-1.0.0 ALLUSERS=1
check "into Program Files" files_of "$machine_dir" 1.0.0
check "nothing in the user's folder" test ! -e "$user_dir"
check "published for the machine ($(published))" test "$(published)" = "user=0 machine=1"
check "1.0.1 replaces it for the machine" install "$new" machine-1.0.1 ALLUSERS=1
check "one entry, 1.0.1 ($(entries))" test "$(entries)" = "1.0.1 "
check "the files are 1.0.1's" files_of "$machine_dir" 1.0.1
check "msiexec /x /qn removes it" wine msiexec /x "$(winepath -w "$new")" /qn
check "nothing is left in Program Files" test ! -e "$machine_dir"
check "no entry is left ($(entries))" test -z "$(entries)"
wineserver -k 2>/dev/null || true

# Signing, with a throw-away certificate for code signing.
keys=$work/keys
mkdir -m 700 "$keys"
head -c 24 /dev/urandom | base64 >"$keys/pass"
openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -subj "/CN=Kavrelo test signing" \
    -addext "extendedKeyUsage=codeSigning" -addext "keyUsage=digitalSignature" \
    -passout "file:$keys/pass" -keyout "$keys/key.pem" -out "$keys/cert.pem" 2>/dev/null
cp "$dist/Kavrelo/kavrelo.exe" "$work/kavrelo.exe"
cp "$new" "$work/signed.msi"
verify() { osslsigncode verify -CAfile "$keys/cert.pem" -in "$1" >"$work/verify.txt" 2>&1; }
check "without a certificate nothing is signed" bash -c "
    $(declare -f kavrelo_signing kavrelo_sign); unset KAVRELO_SIGN_CERT KAVRELO_SIGN_KEY
    kavrelo_sign '$work/kavrelo.exe' && ! osslsigncode verify -in '$work/kavrelo.exe' >/dev/null 2>&1"
KAVRELO_SIGN_CERT=$keys/cert.pem KAVRELO_SIGN_KEY=$keys/key.pem KAVRELO_SIGN_PASS_FILE=$keys/pass \
    kavrelo_sign "$work/kavrelo.exe" "$work/signed.msi" >"$work/sign.txt" 2>&1 && signed=0 || signed=$?
sed 's/^/  /' "$work/sign.txt"
check "signing the exe and the MSI succeeds" test "$signed" = 0
check "the exe's signature verifies" verify "$work/kavrelo.exe"
check "the MSI's signature verifies" verify "$work/signed.msi"
check "the signer is the certificate given" grep -q "Kavrelo test signing" "$work/verify.txt"
check "neither the password nor the key is in the output" bash -c "
    ! grep -q -F -f '$keys/pass' '$work/sign.txt' && ! grep -q 'PRIVATE KEY' '$work/sign.txt'"
check "the signed MSI still installs" install "$work/signed.msi" signed
check "a key without its certificate is refused" bash -c "
    $(declare -f kavrelo_signing kavrelo_sign); KAVRELO_SIGN_KEY='$keys/key.pem'; unset KAVRELO_SIGN_CERT
    ! (kavrelo_sign '$work/kavrelo.exe') 2>/dev/null"
finish
