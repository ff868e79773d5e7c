# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

"""Builds the Windows installer with wixl, from every file of a folder.

One MSI for both kinds of install:
- by default for the user who runs it, without administrator rights, into
  %LOCALAPPDATA%\\Programs\\Kavrelo, with the user's Start menu entry and
  installed-programs entry;
- for the whole machine when given ALLUSERS=1 (from an elevated prompt or a
  deployment tool), into Program Files\\Kavrelo.
The folder is kept in the registry, where a repair or the removal of a
machine's install finds it again without ALLUSERS.
A newer version replaces an installed older one (a major upgrade: one entry,
the new files); an older one is refused with a message; the same version
again repairs. The installed-programs entry shows the install location, the
size Windows Installer computes, and no "Change".

Usage: make_msi.py FOLDER VERSION OUT.msi"""

import os
import struct
import subprocess
import sys
import tempfile
from xml.sax.saxutils import quoteattr

folder, version, out = sys.argv[1:4]
here = os.path.dirname(os.path.abspath(__file__))

# Fixed for the life of the program: Windows finds an installed Kavrelo by it.
UPGRADE_CODE = "05E32A00-B64D-46F8-BF4A-04690BFA880F"
START_MENU_GUID = "94910D73-5D07-4375-9D87-D5660BFC17BF"
# wixl 0.101 (Debian 12) crashes on any text that is not ASCII, so the
# installer's texts cannot be Japanese.
DESCRIPTION = "Kavrelo, a square-root drill"
NEWER_INSTALLED = "A newer version of Kavrelo is already installed."
# A newer version installed is looked for up to this one: Wine (8) takes a
# missing bound for 0.0.0, and compares versions as signed differences of
# 32-bit numbers, which a major version above 127 overflows.
NEWEST = "127.255.65535"

components = []
versions = {}  # File id: "a.b.c.d" from the file's version resource


def file_version(path):
    """The file version of a Windows executable or library, from the fixed
    part of its version resource (VS_FIXEDFILEINFO); None without one."""
    with open(path, "rb") as f:
        data = f.read()
    at = data.find(struct.pack("<I", 0xFEEF04BD))
    if at < 0 or not path.lower().endswith((".exe", ".dll")):
        return None
    most, least = struct.unpack_from("<II", data, at + 8)
    return f"{most >> 16}.{most & 0xFFFF}.{least >> 16}.{least & 0xFFFF}"


# wixl takes sources relative to the .wxs file: the folder is linked beside it.
def directory(path, depth):
    lines = []
    for name in sorted(os.listdir(os.path.join(folder, path))):
        full = os.path.join(path, name)
        if os.path.isdir(os.path.join(folder, full)):
            ident = "d%d_%s" % (len(components), "".join(c if c.isalnum() else "_" for c in name))
            lines.append("%s<Directory Id=%s Name=%s>" % ("  " * depth, quoteattr(ident), quoteattr(name)))
            lines += directory(full, depth + 1)
            lines.append("%s</Directory>" % ("  " * depth))
        else:
            ident = "c%d" % len(components)
            components.append(ident)
            found = file_version(os.path.join(folder, full))
            if found:
                versions["f" + ident] = found
            lines.append(
                '%s<Component Id="%s" Guid="*" Win64="yes"><File Id="f%s" Source=%s KeyPath="yes"/></Component>'
                % ("  " * depth, ident, ident, quoteattr(os.path.join("payload", full)))
            )
    return lines


files = "\n".join(directory("", 6))
size_kb = sum(os.path.getsize(os.path.join(root, name)) for root, _, names in os.walk(folder) for name in names) // 1024
refs = "\n".join('      <ComponentRef Id="%s"/>' % c for c in components)
wxs = f"""<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="*" Name="Kavrelo" Language="1033" Version="{version}"
           Manufacturer="The Kavrelo developers" UpgradeCode="{UPGRADE_CODE}">
    <Package InstallerVersion="500" Compressed="yes" InstallScope="perUser"
             Description="Kavrelo {version}" Comments={quoteattr(DESCRIPTION)}/>
    <Media Id="1" Cabinet="kavrelo.cab" EmbedCab="yes"/>
    <Upgrade Id="{UPGRADE_CODE}">
      <UpgradeVersion Minimum="0.0.0" IncludeMinimum="yes" Maximum="{version}" IncludeMaximum="no"
                      Property="OLDER_INSTALLED"/>
      <UpgradeVersion Minimum="{version}" IncludeMinimum="no" Maximum="{NEWEST}" IncludeMaximum="yes"
                      OnlyDetect="yes" Property="NEWER_INSTALLED"/>
    </Upgrade>
    <Condition Message={quoteattr(NEWER_INSTALLED)}>NOT NEWER_INSTALLED</Condition>
    <Icon Id="kavrelo.ico" SourceFile="kavrelo.ico"/>
    <Property Id="ARPPRODUCTICON" Value="kavrelo.ico"/>
    <Property Id="ARPNOMODIFY" Value="1"/>
    <Property Id="ARPSIZE" Value="{size_kb}"/>
    <Property Id="MACHINEFOLDER">
      <RegistrySearch Id="MachineFolder" Root="HKLM" Key="Software\\Kavrelo" Name="InstallDir" Type="raw" Win64="yes"/>
    </Property>
    <Property Id="USERFOLDER">
      <RegistrySearch Id="UserFolder" Root="HKCU" Key="Software\\Kavrelo" Name="InstallDir" Type="raw" Win64="yes"/>
    </Property>
    <CustomAction Id="PerMachineFolder" Property="INSTALLDIR" Value="[ProgramFiles64Folder]Kavrelo\\"/>
    <CustomAction Id="InstalledMachineFolder" Property="INSTALLDIR" Value="[MACHINEFOLDER]"/>
    <CustomAction Id="RepairWhenInstalled" Property="REINSTALL" Value="ALL"/>
    <CustomAction Id="SetInstallLocation" Property="ARPINSTALLLOCATION" Value="[INSTALLDIR]"/>
    <InstallExecuteSequence>
      <RemoveExistingProducts After="InstallValidate"/>
      <Custom Action="PerMachineFolder" Before="CostFinalize">ALLUSERS=1 AND NOT Installed</Custom>
      <Custom Action="InstalledMachineFolder" Before="CostFinalize">Installed AND MACHINEFOLDER AND NOT USERFOLDER</Custom>
      <Custom Action="RepairWhenInstalled" Before="CostFinalize">Installed AND NOT REMOVE AND NOT REINSTALL</Custom>
      <Custom Action="SetInstallLocation" After="CostFinalize"/>
    </InstallExecuteSequence>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFiles64Folder"/>
      <Directory Id="LocalAppDataFolder">
        <Directory Id="UserPrograms" Name="Programs">
          <Directory Id="INSTALLDIR" Name="Kavrelo">
{files}
          </Directory>
        </Directory>
      </Directory>
      <Directory Id="ProgramMenuFolder">
        <Component Id="StartMenu" Guid="{START_MENU_GUID}" Win64="yes">
          <Shortcut Id="StartMenuShortcut" Name="Kavrelo" Description={quoteattr(DESCRIPTION)}
                    Target="[INSTALLDIR]kavrelo.exe" WorkingDirectory="INSTALLDIR"/>
          <RegistryValue Root="HKMU" Key="Software\\Kavrelo" Name="StartMenuShortcut" Type="integer" Value="1"
                         KeyPath="yes"/>
          <RegistryValue Root="HKMU" Key="Software\\Kavrelo" Name="InstallDir" Type="string" Value="[INSTALLDIR]"/>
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
# - HKMU (the machine's key or the user's, as installed), which it writes as
#   4, a root that does not exist;
# - where actions run: it makes property-setting actions deferred and puts
#   them and RemoveExistingProducts after InstallFinalize, whatever Before or
#   After say. The folder and the repair are decided before costing, the
#   install location as soon as costing knows the folder, and the older
#   version is removed first.
queries = [f"UPDATE `File` SET `Version` = '{v}', `Language` = '0' WHERE `File` = '{f}'"
           for f, v in sorted(versions.items())]
queries += ["UPDATE `Registry` SET `Root` = -1 WHERE `Root` = 4",
            "UPDATE `CustomAction` SET `Type` = 51",
            "UPDATE `InstallExecuteSequence` SET `Sequence` = 990 WHERE `Action` = 'PerMachineFolder'",
            "UPDATE `InstallExecuteSequence` SET `Sequence` = 991 WHERE `Action` = 'InstalledMachineFolder'",
            "UPDATE `InstallExecuteSequence` SET `Sequence` = 992 WHERE `Action` = 'RepairWhenInstalled'",
            "UPDATE `InstallExecuteSequence` SET `Sequence` = 1001 WHERE `Action` = 'SetInstallLocation'",
            "UPDATE `InstallExecuteSequence` SET `Sequence` = 1401 WHERE `Action` = 'RemoveExistingProducts'"]

for query in queries:
    subprocess.run(["msibuild", out, "-q", query], check=True)
