#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT
# The installers as a school's IT and its teachers meet them, under Wine, each
# scenario in a fresh prefix, every exit code read whole (through a batch
# file: a shell sees only its low byte): the per-user and the per-machine
# package of two versions made from the same folder, and a rebuild; what
# validation checks of components, folders and names, read from the tables;
# installs for the user and for the machine, upgrades, a rebuild over the
# same version, a refused downgrade and its message, repairs, both contexts
# side by side and removed in either order, chosen folders, a per-machine
# repair without ALLUSERS; after every removal, the files, the shortcut, both
# Software\Kavrelo keys and both hives' entries. Then signing with a
# throw-away self-signed certificate, verified for the exe and the MSI, with
# nothing of the key in the output.
# Usage: installer.sh DIST-DIR (with Kavrelo/ in it)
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
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# msi VERSION KIND [BUILD]: a package of that version and kind (user or
# machine): the program's folder with a file only that version has, whose
# text is the version, and the build's name in another (a rebuild differs).
msi() {
    local folder=$work/Kavrelo-$1-${3:-a}
    [ -d "$folder" ] || {
        cp -r "$dist/Kavrelo" "$folder"
        echo "$1" >"$folder/only-$1.txt"
        echo "${3:-a}" >"$folder/build.txt"
    }
    /usr/bin/python3 "$repo/packaging/windows/make_msi.py" "$folder" "$1" "$2" "$work/kavrelo-$1-$2-${3:-a}.msi" &&
        echo "$work/kavrelo-$1-$2-${3:-a}.msi"
}
user_old=$(msi 1.0.0 user)
user_new=$(msi 1.0.1 user)
user_rebuilt=$(msi 1.0.1 user b)
machine_old=$(msi 1.0.0 machine)
machine_new=$(msi 1.0.1 machine)

# What validation checks, read from the tables.
table() { msiinfo export "$1" "$2" | tail -n +4 | tr -d '\r'; }
ice38() { # per-user components have HKCU key paths
    local keys
    keys=$(table "$1" Registry | awk -F'\t' '$2 == 1 { print $1 }')
    table "$1" Component | awk -F'\t' -v keys="$keys" '
        BEGIN { n = split(keys, k, "\n"); for (i = 1; i <= n; i++) hkcu[k[i]] = 1 }
        !($6 in hkcu) { print "ICE38: " $1 " has key path " $6; bad = 1 } END { exit bad }'
}
ice64() { # every folder made in the profile is removed
    local removed
    removed=$(table "$1" RemoveFile | cut -f4 | sort -u)
    table "$1" Directory | awk -F'\t' -v removed="$removed" '
        BEGIN { n = split(removed, r, "\n"); for (i = 1; i <= n; i++) gone[r[i]] = 1 }
        { parent[$1] = $2 }
        END { for (d in parent) { p = d; while (p != "" && p != "LocalAppDataFolder") p = parent[p]
                  if (p == "LocalAppDataFolder" && d != "LocalAppDataFolder" && !(d in gone)) { print "ICE64: " d; bad = 1 } }
              exit bad }'
}
ice03() { # names that are not 8.3 have a short name
    { table "$1" File | cut -f3; table "$1" Directory | cut -f3; } | awk '
        !/\|/ && $0 != "." && $0 != "SourceDir" {
            n = split($0, part, "."); if (length(part[1]) > 8 || (n > 1 && length(part[2]) > 3) || n > 2 || $0 ~ /[^A-Za-z0-9_.-]/) { print "ICE03: " $0; bad = 1 } }
        END { exit bad }'
}
for kind in user machine; do
    package=$(msi 1.0.1 "$kind")
    [ "$kind" = machine ] || check "ICE38: the user's components have HKCU key paths" ice38 "$package"
    [ "$kind" = machine ] || check "ICE64: every folder made in the profile has a RemoveFile row" ice64 "$package"
    check "ICE03: the $kind package's long names have short names" ice03 "$package"
    check "the $kind package's File table carries the libraries' versions" \
        bash -c "msiinfo export '$package' File | grep -q -P '\t([A-Z0-9~]+\\.DLL\\|)?Qt6Core.dll\t[0-9]+\t6\.[0-9]+\.[0-9]+\.[0-9]+\t'"
done
check "the user's package needs no administrator (summary: elevation not required)" \
    bash -c "msiinfo suminfo '$user_old' | grep -q -E '^Source: [0-9]+ \\(([0-9a-f]*[89a-f])\\)$'"
code_of() { table "$1" Property | awk -F'\t' '$1 == "ProductCode" { print $2 }'; }
check "a rebuild of a version is a product of its own ($(code_of "$user_new") and $(code_of "$user_rebuilt"))" \
    test "$(code_of "$user_new")" != "$(code_of "$user_rebuilt")"
guids() { table "$1" Component | cut -f1,2 | sort; }
same_guids() { [ "$(guids "$1")" = "$(guids "$2")" ]; }
check "components keep their GUIDs across versions and builds" same_guids "$user_old" "$user_rebuilt"
share_none() { ! comm -12 <(table "$1" Component | cut -f2 | sort) <(table "$2" Component | cut -f2 | sort) | grep -q .; }
check "the two kinds of install share no component" share_none "$user_new" "$machine_new"
# Wine writes no refused launch condition's text to its log, as Windows does:
# the texts are read from the package, and their property from Wine's log.
says() { table "$1" LaunchCondition | grep -q -F "$2"; }
check "the user's package says a newer version's number when it refuses" \
    says "$user_old" "A newer version of Kavrelo, [INSTALLED_VERSION], is already installed; this package is 1.0.0."
check "the machine's too" says "$machine_old" "A newer version of Kavrelo, [INSTALLED_VERSION], is already installed"
check "the user's package, given ALLUSERS=1, names the machine's" \
    says "$user_new" "use Kavrelo-1.0.1-x64-machine.msi"

# A fresh prefix for each scenario.
scenario=0
fresh() {
    wineserver -k 2>/dev/null || true
    scenario=$((scenario + 1))
    export WINEPREFIX=$work/prefix-$scenario
    wineboot -i >/dev/null 2>&1
    user_dir="$WINEPREFIX/drive_c/users/$(whoami)/AppData/Local/Programs/Kavrelo"
    machine_dir="$WINEPREFIX/drive_c/Program Files/Kavrelo"
    echo "-- $1"
}
# msiexec ARGUMENTS...: runs msiexec /qn through a batch file and sets status
# to its whole exit code; each run logs to its own file, log to its name.
runs=0
msiexec() {
    runs=$((runs + 1))
    log=$work/msiexec-$scenario-$runs.log
    local args=() arg
    for arg in "$@"; do
        if [ -f "$arg" ]; then
            arg="\"$(winepath -w "$arg" 2>/dev/null)\""
        elif [[ $arg =~ ^([A-Z_]+)=(.*\ .*)$ ]]; then
            arg="${BASH_REMATCH[1]}=\"${BASH_REMATCH[2]}\""
        fi
        args+=("$arg")
    done
    printf '@echo off\r\nstart "" /wait msiexec %s /qn /l*v "%s"\r\necho %%ERRORLEVEL%% > "%s"\r\n' \
        "${args[*]}" "$(winepath -w "$log" 2>/dev/null)" "$(winepath -w "$work/status" 2>/dev/null)" >"$work/run.bat"
    rm -f "$work/status"
    wine cmd /c "$(winepath -w "$work/run.bat" 2>/dev/null)" >/dev/null 2>&1 || true
    status=$(tr -dc '0-9' <"$work/status" 2>/dev/null)
    status=${status:-none}
}
succeeds() { msiexec "$@"; [ "$status" = 0 ]; }
# Installed versions of one hive's installed-programs entries.
entries() { # entries HKLM|HKCU
    wine reg query "$1\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" /s 2>/dev/null | tr -d '\r' |
        awk '/^HKEY/ { key = $0 } /DisplayName +REG_SZ +Kavrelo$/ { found[key] = 1 }
             /DisplayVersion/ { version[key] = $3 } END { for (k in found) print version[k] }' | sort | tr '\n' ' '
}
all_entries() { echo "$(entries HKLM)$(entries HKCU)"; }
key_value() { # key_value HKLM|HKCU NAME: that value of Software\Kavrelo
    wine reg query "$1\\Software\\Kavrelo" /v "$2" 2>/dev/null | tr -d '\r' | awk -v n="$2" '$1 == n { print $3 }'
}
has_key() { wine reg query "$1\\Software\\Kavrelo" >/dev/null 2>&1; }
no_key() { ! has_key "$1"; }
shortcuts() { find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/Kavrelo.lnk' 2>/dev/null | wc -l; }
files_of() { # files_of FOLDER VERSION [BUILD]: the folder holds that version's whole program
    test -f "$1/kavrelo.exe" -a -f "$1/platforms/qwindows.dll" -a -f "$1/only-$2.txt" &&
        [ "$(ls "$1"/only-*.txt | wc -l)" = 1 ] && { [ -z "${3:-}" ] || [ "$(cat "$1/build.txt")" = "$3" ]; }
}
nothing_left() { # nothing_left: no file, shortcut, key or entry of Kavrelo
    check "nothing is left in the user's folder" test ! -e "$user_dir"
    check "nothing is left in Program Files" test ! -e "$machine_dir"
    check "no Start menu entry is left" test "$(shortcuts)" = 0
    check "no HKCU\\Software\\Kavrelo is left" no_key HKCU
    check "no HKLM\\Software\\Kavrelo is left" no_key HKLM
    check "no installed-programs entry is left in either hive ($(all_entries))" test -z "$(all_entries)"
}

fresh "a teacher, for herself"
succeeds /i "$user_old"
check "1.0.0 installs for the user (status $status)" test "$status" = 0
check "into the user's Programs folder" files_of "$user_dir" 1.0.0
check "nothing under Program Files" test ! -e "$machine_dir"
check "the user's key holds the folder ($(key_value HKCU InstallDir))" \
    test "$(key_value HKCU InstallDir)" = "$(winepath -w "$user_dir" 2>/dev/null)\\"
check "the machine's has none" no_key HKLM
check "one entry, 1.0.0 ($(all_entries))" test "$(all_entries)" = "1.0.0 "
check "the user's Start menu has Kavrelo" test "$(shortcuts)" = 1
succeeds /i "$user_new"
check "1.0.1 over 1.0.0 installs (status $status)" test "$status" = 0
check "one entry, 1.0.1 ($(all_entries))" test "$(all_entries)" = "1.0.1 "
check "the files are 1.0.1's" files_of "$user_dir" 1.0.1 a
succeeds /i "$user_rebuilt"
check "a rebuild of 1.0.1 over 1.0.1 installs (status $status)" test "$status" = 0
check "one entry, 1.0.1 ($(all_entries))" test "$(all_entries)" = "1.0.1 "
check "the files are the rebuild's, whole" files_of "$user_dir" 1.0.1 b
msiexec /i "$user_old"
check "1.0.0 over 1.0.1 is refused with 1603 (status $status)" test "$status" = 1603
check "the log gives the installed version for the message" grep -q -a "INSTALLED_VERSION = 1.0.1" "$log"
check "still one entry, 1.0.1 ($(all_entries))" test "$(all_entries)" = "1.0.1 "
rm -f "$user_dir/kavrelo.exe"
succeeds /i "$user_rebuilt"
check "the same package again repairs (status $status): kavrelo.exe is back" files_of "$user_dir" 1.0.1 b
msiexec /i "$user_new" ALLUSERS=1
check "the user's package refuses ALLUSERS=1 with 1603 (status $status)" test "$status" = 1603
succeeds /x "$user_rebuilt"
check "msiexec /x removes it (status $status)" test "$status" = 0
nothing_left
msiexec /x "$(code_of "$user_rebuilt")"
check "removing it again by its code says it is not installed: 1605 (status $status)" test "$status" = 1605

fresh "IT, for the machine"
succeeds /i "$machine_old"
check "1.0.0 installs for the machine (status $status)" test "$status" = 0
check "into Program Files" files_of "$machine_dir" 1.0.0
check "nothing in the user's folder" test ! -e "$user_dir"
check "no user key" no_key HKCU
succeeds /i "$machine_new"
check "1.0.1 replaces it (status $status)" test "$status" = 0
check "one entry, 1.0.1 ($(all_entries))" test "$(all_entries)" = "1.0.1 "
check "the files are 1.0.1's" files_of "$machine_dir" 1.0.1
rm -f "$machine_dir/kavrelo.exe"
succeeds /i "$machine_new" REINSTALL=ALL REINSTALLMODE=vomus
check "a help desk's repair without ALLUSERS (status $status) brings kavrelo.exe back" files_of "$machine_dir" 1.0.1
check "and writes nothing of the user's" no_key HKCU
succeeds /x "$(code_of "$machine_new")"
check "msiexec /x {ProductCode} removes it (status $status)" test "$status" = 0
nothing_left

for order in "user machine" "machine user"; do
    read -r first second <<<"$order"
    fresh "both kinds, the $first's first, the $first's removed first"
    package() { if [ "$1" = user ]; then echo "$user_new"; else echo "$machine_new"; fi; }
    succeeds /i "$(package "$first")"
    check "the $first's install (status $status)" test "$status" = 0
    succeeds /i "$(package "$second")"
    check "then the $second's (status $status)" test "$status" = 0
    check "both are there: the user's files" files_of "$user_dir" 1.0.1
    check "and the machine's" files_of "$machine_dir" 1.0.1
    check "two entries ($(all_entries))" test "$(all_entries)" = "1.0.1 1.0.1 "
    succeeds /x "$(package "$first")"
    check "removing the $first's (status $status)" test "$status" = 0
    if [ "$first" = user ]; then gone=$user_dir kept=$machine_dir kept_hive=HKLM gone_hive=HKCU
    else gone=$machine_dir kept=$user_dir kept_hive=HKCU gone_hive=HKLM; fi
    check "removes its files" test ! -e "$gone"
    check "and leaves the $second's whole" files_of "$kept" 1.0.1
    check "its key goes" no_key "$gone_hive"
    check "the other's stays" has_key "$kept_hive"
    # Wine (8) puts a machine's Start menu entries in the user's folder, where
    # the two contexts' shortcuts are one file; Windows keeps them apart.
    check "one entry stays ($(all_entries))" test "$(all_entries)" = "1.0.1 "
    succeeds /x "$(package "$second")"
    check "then removing the $second's (status $status)" test "$status" = 0
    nothing_left
done

fresh "chosen folders"
succeeds /i "$user_new" "INSTALLDIR=C:\\Apps\\Kavrelo User"
chosen_user="$WINEPREFIX/drive_c/Apps/Kavrelo User"
check "the user's package honours INSTALLDIR (status $status)" files_of "$chosen_user" 1.0.1
check "and puts nothing in the default folder" test ! -e "$user_dir"
succeeds /i "$machine_new" "INSTALLDIR=C:\\Apps\\Kavrelo Machine"
chosen_machine="$WINEPREFIX/drive_c/Apps/Kavrelo Machine"
check "the machine's package honours INSTALLDIR (status $status)" files_of "$chosen_machine" 1.0.1
check "and puts nothing in Program Files" test ! -e "$machine_dir"
succeeds /i "$user_rebuilt"
check "an upgrade stays in the chosen folder (status $status)" files_of "$chosen_user" 1.0.1 b
succeeds /x "$user_rebuilt"
check "a plain /x of the user's package (status $status) empties the chosen folder" test ! -e "$chosen_user"
succeeds /x "$(code_of "$machine_new")"
check "/x {ProductCode} of the machine's (status $status) empties its chosen folder" test ! -e "$chosen_machine"
nothing_left
wineserver -k 2>/dev/null || true
export WINEPREFIX=$work/prefix-signing
wineboot -i >/dev/null 2>&1

# Signing, with a throw-away certificate for code signing.
keys=$work/keys
mkdir -m 700 "$keys"
head -c 24 /dev/urandom | base64 >"$keys/pass"
openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -subj "/CN=Kavrelo test signing" \
    -addext "extendedKeyUsage=codeSigning" -addext "keyUsage=digitalSignature" \
    -passout "file:$keys/pass" -keyout "$keys/key.pem" -out "$keys/cert.pem" 2>/dev/null
cp "$dist/Kavrelo/kavrelo.exe" "$work/kavrelo.exe"
cp "$user_new" "$work/signed.msi"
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
check "the signed MSI still installs" succeeds /i "$work/signed.msi"
check "a key without its certificate is refused" bash -c "
    $(declare -f kavrelo_signing kavrelo_sign); KAVRELO_SIGN_KEY='$keys/key.pem'; unset KAVRELO_SIGN_CERT
    ! (kavrelo_sign '$work/kavrelo.exe') 2>/dev/null"
finish
