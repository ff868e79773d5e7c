// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QStringList>
#include <Qt>

// What differs between the desktop platforms the program is built for.
namespace kavrelo::platform {

// Before the application object exists: false, after printing one line to
// stderr, when no display can be used.
bool DisplayAvailable();

// The platform plugins to try, in order, for the given QT_QPA_PLATFORM,
// DISPLAY and WAYLAND_DISPLAY; empty to leave the choice to Qt. A Wayland
// session that also runs XWayland gets X11 first: its window managers honour
// the fixed size and offer close only, while Qt's own Wayland title bar always
// offers minimize and maximize too. A platform the user names is kept.
QByteArray PreferredPlatforms(const QByteArray &qpaPlatform, const QByteArray &display,
                              const QByteArray &waylandDisplay);
// Before the application object exists: applies PreferredPlatforms to this
// process's environment.
void ChoosePlatform();

// The window's frame: a title with the close button and the system menu, no
// minimize or maximize button, and on Windows a border that cannot be dragged.
Qt::WindowFlags FixedWindowFlags();

// Whether a size the window system gives the window past its size limits can
// be given back. Under X11 a window manager honours the limits unless it means
// to impose its own size (a tile, a kiosk), and refuses another; Qt 6.8 on
// Wayland applies a size the compositor configures past them, as during a
// drag on the frame Qt draws, and the compositor then accepts the window's
// own size.
bool ImposedSizeCanBeGivenBack();

} // namespace kavrelo::platform
