# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

"""Builds a Windows installer with wixl, from every file of a folder.

Two packages, one for each kind of install, each a product of its own with
codes of its own, so that a teacher's install and IT's never touch each
other's files, entries or shortcuts, whichever is removed first and from
whichever session:
- user: for the user who runs it, without administrator rights, into
  %LOCALAPPDATA%\\Programs\\Kavrelo, with the user's Start menu entry and
  installed-programs entry; it refuses ALLUSERS=1, and says which package is
  for that;
- machine: for every user of the machine (elevated, or a deployment tool),
  into Program Files\\Kavrelo.
INSTALLDIR chooses another folder; the package keeps it in its own registry
hive (HKCU for the user's, HKLM for the machine's), where a repair, a
removal or an upgrade finds it again.
A build of the same or a newer version replaces an installed one (one entry,
the new files); an older one is refused, with the installed version in the
message; the same package again repairs. Each file's component has a GUID
fixed by the kind of install and the file's path, so that versions share
what they should and nothing else. The installed-programs entry shows the
install location, the size Windows Installer computes, and no "Change".
What validation (ICE) checks of components, folders and names holds: the
user's components have HKCU key paths (ICE38), each folder made in the
profile is removed with it (ICE64), file and folder names have short names
(ICE03).

Usage: make_msi.py FOLDER VERSION user|machine OUT.msi"""

import os
import re
import struct
import subprocess
import sys
import tempfile
import uuid
from xml.sax.saxutils import quoteattr

folder, version, kind, out = sys.argv[1:5]
if kind not in ("user", "machine"):
    sys.exit("usage: make_msi.py FOLDER VERSION user|machine OUT.msi")
here = os.path.dirname(os.path.abspath(__file__))
per_user = kind == "user"

# Fixed for the life of the program: Windows finds an installed Kavrelo by
# them, one for each kind of install.
UPGRADE_CODE = {"user": "05E32A00-B64D-46F8-BF4A-04690BFA880F",
                "machine": "6C0D86E1-3A0B-4F0B-9D5E-2B7E1A4C9F31"}[kind]
# The namespace of the components' GUIDs, made from the kind and the path.
COMPONENTS = uuid.UUID("2F7C5E0A-8B1D-4C6E-9A3F-5D2B8E7C1A40")
# wixl 0.101 (Debian 12) crashes on any text that is not ASCII, so the
# installer's texts cannot be Japanese.
DESCRIPTION = "Kavrelo, a square-root drill"
NEWER_INSTALLED = (f"A newer version of Kavrelo, [INSTALLED_VERSION], is already installed; this package is "
                   f"{version}. Remove Kavrelo first to install an older version.")
MACHINE_PACKAGE = f"Kavrelo-{version}-x64-machine.msi"
NOT_FOR_MACHINE = (f"This package installs Kavrelo for one user. To install it for every user of the machine, "
                   f"use {MACHINE_PACKAGE}.")
# A newer version installed is looked for up to this one: Wine (8) takes a
# missing bound for 0.0.0, and compares versions as signed differences of
# 32-bit numbers, which a major version above 127 overflows.
NEWEST = "127.255.65535"
HIVE = "HKCU" if per_user else "HKLM"

versions = {}  # File id: "a.b.c.d" from the file's version resource
short_names = {}  # table, key: short name
components = []


def file_version(path):
    """The file version of a Windows executable or library, from the fixed
    part of its version resource (VS_FIXEDFILEINFO); None without one."""
    if not path.lower().endswith((".exe", ".dll")):
        return None
    with open(path, "rb") as f:
        data = f.read()
    at = data.find(struct.pack("<I", 0xFEEF04BD))
    if at < 0:
        return None
    most, least = struct.unpack_from("<II", data, at + 8)
    return f"{most >> 16}.{most & 0xFFFF}.{least >> 16}.{least & 0xFFFF}"


def ident(prefix, path):
    """An identifier for a path, the same in every build."""
    cleaned = re.sub(r"[^A-Za-z0-9_.]", "_", path.replace("/", "."))
    return f"{prefix}{uuid.uuid5(COMPONENTS, path).hex[:8]}_{cleaned}"[:72]


def short_name(name, taken):
    """An 8.3 name for a name that is not one already, unique among taken."""
    stem, _, extension = name.rpartition(".") if "." in name else (name, "", "")
    if len(stem) <= 8 and len(extension) <= 3 and re.fullmatch(r"[A-Za-z0-9_\-]+(\.[A-Za-z0-9_\-]+)?", name):
        return None
    base = re.sub(r"[^A-Z0-9_]", "", stem.upper())[:6] or "FILE"
    ext = re.sub(r"[^A-Z0-9_]", "", extension.upper())[:3]
    for n in range(1, 100000):
        suffix = f"~{n}"
        candidate = base[:8 - len(suffix)] + suffix + (f".{ext}" if ext else "")
        if candidate not in taken:
            taken.add(candidate)
            return candidate
    raise ValueError(name)


def directory(path, depth):
    """The WiX lines of a folder of the payload: a component for its files,
    and its subfolders."""
    pad = "  " * depth
    taken = set()
    lines = []
    names = sorted(os.listdir(os.path.join(folder, path)))
    files = [n for n in names if not os.path.isdir(os.path.join(folder, path, n))]
    if files or per_user:
        component = ident("c", path or ".")
        components.append(component)
        guid = str(uuid.uuid5(COMPONENTS, f"{kind}/{path or '.'}")).upper()
        lines.append(f'{pad}<Component Id="{component}" Guid="{guid}" Win64="yes">')
        for name in files:
            full = os.path.join(path, name)
            file_id = ident("f", full)
            found = file_version(os.path.join(folder, full))
            if found:
                versions[file_id] = found
            short = short_name(name, taken)
            if short:
                short_names[("File", file_id)] = short
            keypath = ' KeyPath="yes"' if not per_user and name == files[0] else ""
            lines.append(f'{pad}  <File Id="{file_id}" Source={quoteattr(os.path.join("payload", full))}{keypath}/>')
        if per_user:
            # A user's component is found by a value of the user's: every
            # folder it makes is removed with it.
            lines.append(f'{pad}  <RegistryValue Root="HKCU" Key="Software\\Kavrelo\\Components" '
                         f'Name="{component}" Type="integer" Value="1" KeyPath="yes"/>')
            lines.append(f'{pad}  <RemoveFolder Id="{ident("r", path or ".")}" On="uninstall"/>')
            if not path:
                lines.append(f'{pad}  <RemoveFolder Id="rUserPrograms" On="uninstall"/>')
        lines.append(f"{pad}</Component>")
    for name in names:
        full = os.path.join(path, name)
        if os.path.isdir(os.path.join(folder, full)):
            sub = ident("d", full)
            short = short_name(name, taken)
            if short:
                short_names[("Directory", sub)] = short
            lines.append(f"{pad}<Directory Id={quoteattr(sub)} Name={quoteattr(name)}>")
            lines += directory(full, depth + 1)
            lines.append(f"{pad}</Directory>")
    return lines


files = "\n".join(directory("", 6 if per_user else 5))
size_kb = sum(os.path.getsize(os.path.join(root, name)) for root, _, names in os.walk(folder) for name in names) // 1024
refs = "\n".join(f'      <ComponentRef Id="{c}"/>' for c in components)
if per_user:
    folders = f"""      <Directory Id="LocalAppDataFolder">
        <Directory Id="UserPrograms" Name="Programs">
          <Directory Id="INSTALLDIR" Name="Kavrelo">
{files}
          </Directory>
        </Directory>
      </Directory>"""
    scope = 'InstallScope="perUser"'
    only_here = f"""    <Condition Message={quoteattr(NOT_FOR_MACHINE)}>ALLUSERS &lt;&gt; 1</Condition>"""
else:
    folders = f"""      <Directory Id="ProgramFiles64Folder">
        <Directory Id="INSTALLDIR" Name="Kavrelo">
{files}
        </Directory>
      </Directory>"""
    scope = 'InstallScope="perMachine"'
    only_here = ""

wxs = f"""<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="*" Name="Kavrelo" Language="1033" Version="{version}"
           Manufacturer="The Kavrelo developers" UpgradeCode="{UPGRADE_CODE}">
    <Package InstallerVersion="500" Compressed="yes" {scope}
             Description="Kavrelo {version}" Comments={quoteattr(DESCRIPTION)}/>
    <Media Id="1" Cabinet="kavrelo.cab" EmbedCab="yes"/>
    <Upgrade Id="{UPGRADE_CODE}">
      <UpgradeVersion Minimum="0.0.0" IncludeMinimum="yes" Maximum="{version}" IncludeMaximum="yes"
                      Property="OLDER_INSTALLED"/>
      <UpgradeVersion Minimum="{version}" IncludeMinimum="no" Maximum="{NEWEST}" IncludeMaximum="yes"
                      OnlyDetect="yes" Property="NEWER_INSTALLED"/>
    </Upgrade>
    <Property Id="INSTALLED_VERSION">
      <RegistrySearch Id="InstalledVersion" Root="{HIVE}" Key="Software\\Kavrelo" Name="Version" Type="raw" Win64="yes"/>
    </Property>
    <Property Id="INSTALLED_FOLDER">
      <RegistrySearch Id="InstalledFolder" Root="{HIVE}" Key="Software\\Kavrelo" Name="InstallDir" Type="raw" Win64="yes"/>
    </Property>
{only_here}
    <Condition Message={quoteattr(NEWER_INSTALLED)}>NOT NEWER_INSTALLED</Condition>
    <Icon Id="kavrelo.ico" SourceFile="kavrelo.ico"/>
    <Property Id="ARPPRODUCTICON" Value="kavrelo.ico"/>
    <Property Id="ARPNOMODIFY" Value="1"/>
    <Property Id="ARPSIZE" Value="{size_kb}"/>
    <CustomAction Id="InstalledFolder" Property="INSTALLDIR" Value="[INSTALLED_FOLDER]"/>
    <CustomAction Id="RepairWhenInstalled" Property="REINSTALL" Value="ALL"/>
    <CustomAction Id="SetInstallLocation" Property="ARPINSTALLLOCATION" Value="[INSTALLDIR]"/>
    <InstallExecuteSequence>
      <RemoveExistingProducts After="InstallValidate"/>
      <Custom Action="InstalledFolder" Before="CostFinalize">INSTALLED_FOLDER AND NOT INSTALLDIR</Custom>
      <Custom Action="RepairWhenInstalled" Before="CostFinalize">Installed AND NOT REMOVE AND NOT REINSTALL</Custom>
      <Custom Action="SetInstallLocation" After="CostFinalize"/>
    </InstallExecuteSequence>
    <Directory Id="TARGETDIR" Name="SourceDir">
{folders}
      <Directory Id="ProgramMenuFolder">
        <Component Id="StartMenu" Guid="{str(uuid.uuid5(COMPONENTS, kind + '/start menu')).upper()}" Win64="yes">
          <Shortcut Id="StartMenuShortcut" Name="Kavrelo" Description={quoteattr(DESCRIPTION)}
                    Target="[INSTALLDIR]kavrelo.exe" WorkingDirectory="INSTALLDIR"/>
          <RegistryValue Root="{HIVE}" Key="Software\\Kavrelo" Name="StartMenuShortcut" Type="integer" Value="1"
                         KeyPath="yes"/>
          <RegistryValue Root="{HIVE}" Key="Software\\Kavrelo" Name="InstallDir" Type="string" Value="[INSTALLDIR]"/>
          <RegistryValue Root="{HIVE}" Key="Software\\Kavrelo" Name="Version" Type="string" Value="{version}"/>
        </Component>
      </Directory>
    </Directory>
    <Feature Id="Kavrelo" Level="1">
{refs}
      <ComponentRef Id="StartMenu"/>
    </Feature>
  </Product>
</Wix>
"""

with tempfile.TemporaryDirectory() as work:
    os.symlink(os.path.abspath(folder), os.path.join(work, "payload"))
    os.symlink(os.path.join(here, "kavrelo.ico"), os.path.join(work, "kavrelo.ico"))
    source = os.path.join(work, "kavrelo.wxs")
    with open(source, "w", encoding="utf-8") as f:
        f.write(wxs)
    subprocess.run(["wixl", "--arch", "x64", "-o", os.path.abspath(out), "kavrelo.wxs"], check=True, cwd=work)

# What wixl 0.101 cannot state:
# - the File table's versions, which Windows Installer compares to decide
#   whether to replace a file in a repair;
# - short names (it writes only the long one);
# - the folder a RemoveFolder removes, other than its component's;
# - an upper bound included in an Upgrade row;
# - where actions run: it makes property-setting actions deferred and puts
#   them and RemoveExistingProducts after InstallFinalize, whatever Before or
#   After say. The folder and the repair are decided before costing, the
#   install location as soon as costing knows the folder, and the older
#   version is removed first.
queries = [f"UPDATE `File` SET `Version` = '{v}', `Language` = '0' WHERE `File` = '{f}'"
           for f, v in sorted(versions.items())]
for (table, key), short in sorted(short_names.items()):
    column, key_column = ("FileName", "File") if table == "File" else ("DefaultDir", "Directory")
    listed = subprocess.run(["msiinfo", "export", out, table], check=True, capture_output=True, text=True).stdout
    long_name = next(line.split("\t")[2] for line in listed.splitlines() if line.split("\t")[0] == key)
    queries.append(f"UPDATE `{table}` SET `{column}` = '{short}|{long_name}' WHERE `{key_column}` = '{key}'")
if per_user:
    queries.append("UPDATE `RemoveFile` SET `DirProperty` = 'UserPrograms' WHERE `FileKey` = 'rUserPrograms'")
# The same version is an older one too: a rebuild replaces it (256: the lower
# bound included, 512: the upper).
# Attributes is part of the table's key, which cannot be updated in place.
queries += ["DELETE FROM `Upgrade` WHERE `ActionProperty` = 'OLDER_INSTALLED'",
            "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMin`, `VersionMax`, `Attributes`, `ActionProperty`) "
            f"VALUES ('{{{UPGRADE_CODE}}}', '0.0.0', '{version}', 768, 'OLDER_INSTALLED')"]
queries += ["UPDATE `CustomAction` SET `Type` = 51",
            "UPDATE `InstallExecuteSequence` SET `Sequence` = 991 WHERE `Action` = 'InstalledFolder'",
            "UPDATE `InstallExecuteSequence` SET `Sequence` = 992 WHERE `Action` = 'RepairWhenInstalled'",
            "UPDATE `InstallExecuteSequence` SET `Sequence` = 1001 WHERE `Action` = 'SetInstallLocation'",
            "UPDATE `InstallExecuteSequence` SET `Sequence` = 1401 WHERE `Action` = 'RemoveExistingProducts'"]

for query in queries:
    subprocess.run(["msibuild", out, "-q", query], check=True)
