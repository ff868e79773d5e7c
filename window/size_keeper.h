// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QSize>

class QWidget;

namespace kavrelo {

// Keeps a top-level widget at one size (logical px), held by its size limits,
// through whatever its frame, the window manager or the compositor does:
// - a maximized state lifts the limits at once (xdg-shell requires a maximized
//   client to take the size the compositor configures, and Weston ends one
//   that does not, as Qt 6.4 keeping a fixed size does), and is left once a
//   frame has been drawn in it. A compositor ignores the request before a
//   frame. A compositor that keeps the window maximized is asked once, until
//   the normal state comes;
// - a full-screen state, which the user, the window manager or a kiosk asks
//   for, is kept: the limits are lifted so that the window can take the
//   screen, and whoever asked for it ends it;
// - the limits return when the platform reports the normal state, or where
//   the window manager keeps another size, when the window has its own again.
// A size the window manager or compositor keeps in the normal state (an X11
// tile; a Wayland tile where the platform applies it, as Qt 6.8 does) stays:
// the layout fits it. A size from a drag on a frame Qt draws itself (Wayland
// without server-side decorations) is given back.
class SizeKeeper final : public QObject {
    Q_OBJECT

public:
    SizeKeeper(QWidget *window, QSize size);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Shown();
    void Resized();
    void StateChanged();
    void Painted();
    void PlatformStateChanged();

    QWidget *window_;
    QSize size_;
    bool watchingPlatform_ = false;
    bool normalStateDue_ = false;
    bool normalStateAsked_ = false;
    bool limitsDue_ = false;
};

} // namespace kavrelo
