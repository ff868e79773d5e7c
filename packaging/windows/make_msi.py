# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

"""Builds the Windows installer with wixl: every file of a folder, installed
for the whole machine under Program Files, a Start menu entry and an entry
under installed programs, which also uninstalls it.

Usage: make_msi.py FOLDER VERSION OUT.msi"""

import os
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
# Japanese name of the desktop entry cannot be given here.
DESCRIPTION = "Kavrelo, a square-root drill"

components = []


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
            lines.append(
                '%s<Component Id="%s" Guid="*" Win64="yes"><File Id="f%s" Source=%s KeyPath="yes"/></Component>'
                % ("  " * depth, ident, ident, quoteattr(os.path.join("payload", full)))
            )
    return lines


files = "\n".join(directory("", 5))
refs = "\n".join('      <ComponentRef Id="%s"/>' % c for c in components)
wxs = f"""<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="*" Name="Kavrelo" Language="1033" Version="{version}"
           Manufacturer="The Kavrelo developers" UpgradeCode="{UPGRADE_CODE}">
    <Package InstallerVersion="500" Compressed="yes" InstallScope="perMachine"
             Description="Kavrelo {version}" Comments={quoteattr(DESCRIPTION)}/>
    <Media Id="1" Cabinet="kavrelo.cab" EmbedCab="yes"/>
    <Icon Id="kavrelo.ico" SourceFile="kavrelo.ico"/>
    <Property Id="ARPPRODUCTICON" Value="kavrelo.ico"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFiles64Folder">
        <Directory Id="INSTALLDIR" Name="Kavrelo">
{files}
        </Directory>
      </Directory>
      <Directory Id="ProgramMenuFolder">
        <Component Id="StartMenu" Guid="{START_MENU_GUID}" Win64="yes">
          <Shortcut Id="StartMenuShortcut" Name="Kavrelo" Description={quoteattr(DESCRIPTION)}
                    Target="[INSTALLDIR]kavrelo.exe" WorkingDirectory="INSTALLDIR"/>
          <RegistryValue Root="HKLM" Key="Software\\Kavrelo" Name="StartMenuShortcut" Type="integer" Value="1"
                         KeyPath="yes"/>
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
