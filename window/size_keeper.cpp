// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "size_keeper.h"

#include "platform.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace kavrelo {

namespace {

constexpr Qt::WindowStates LargeStates = Qt::WindowMaximized | Qt::WindowFullScreen;

} // namespace

SizeKeeper::SizeKeeper(QWidget *window, QSize size)
    : QObject(window)
    , window_(window)
    , size_(size)
{
    window_->setFixedSize(size_);
    window_->installEventFilter(this);
}

bool SizeKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Show:
            Shown();
            break;
        case QEvent::Resize:
            Resized();
            break;
        case QEvent::WindowStateChange:
            StateChanged();
            break;
        case QEvent::Paint:
            Painted();
            break;
        default:
            break;
        }
    } else if (watched == window_->windowHandle() && event->type() == QEvent::WindowStateChange
               && event->spontaneous()) {
        PlatformStateChanged();
    }
    return QObject::eventFilter(watched, event);
}

void SizeKeeper::Shown()
{
    QWindow *handle = window_->windowHandle();
    if (watchingPlatform_ || handle == nullptr) {
        return;
    }
    watchingPlatform_ = true;
    connect(handle, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
        if (state == Qt::WindowMaximized || state == Qt::WindowFullScreen) {
            window_->setMinimumSize(0, 0);
            window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        // Qt 6.4's Wayland plugin keeps the size the limits held when the
        // compositor configured full screen; the screen's size is asked
        // through the native window, which keeps the state. Under X11 the
        // window manager gives it, and such a request would end the state.
        if (state == Qt::WindowFullScreen && platform::ImposedSizeCanBeGivenBack()) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    QWindow *native = window_->windowHandle();
                    if (native != nullptr && (native->windowStates() & Qt::WindowFullScreen)
                        && native->size() != native->screen()->size()) {
                        native->resize(native->screen()->size());
                    }
                },
                Qt::QueuedConnection);
        }
    });
    handle->installEventFilter(this);
}

// A size the platform applies past the limits in the normal state comes from
// a window manager or compositor that lays the window out: an X11 tile, or a
// Wayland tile, which Qt 6.8 applies (xdg-shell's tiled states). It stays and
// the layout fits it; the limits return once the window has its own size
// again, as when the compositor floats it. Where Qt draws the frame itself (a
// Wayland compositor without server-side decorations: Weston, mutter), the
// compositor tiles nothing, and the size comes from a drag on that frame,
// which Qt 6.8 follows past the limits: the window asks its own size back, of
// the platform, as the widget takes what the platform then reports.
void SizeKeeper::Resized()
{
    if (limitsDue_ && window_->size() == size_) {
        limitsDue_ = false;
        window_->setFixedSize(size_);
    }
    const QWindow *handle = window_->windowHandle();
    if (!platform::ImposedSizeCanBeGivenBack() || handle == nullptr || handle->frameMargins().isNull()
        || window_->size() == size_ || window_->minimumSize() != size_ || window_->maximumSize() != size_
        || (window_->windowState() & LargeStates)) {
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (window_->size() != size_ && window_->minimumSize() == size_
                && !(window_->windowState() & LargeStates) && window_->windowHandle() != nullptr) {
                window_->windowHandle()->resize(size_);
            }
        },
        Qt::QueuedConnection);
}

void SizeKeeper::StateChanged()
{
    if ((window_->windowState() & Qt::WindowMaximized) && !normalStateAsked_) {
        normalStateDue_ = true;
        window_->update();
    }
}

void SizeKeeper::Painted()
{
    if (!normalStateDue_) {
        return;
    }
    normalStateDue_ = false;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (window_->windowState() & Qt::WindowMaximized) {
                normalStateAsked_ = true;
                window_->setWindowState(window_->windowState() & ~Qt::WindowMaximized);
            }
        },
        Qt::QueuedConnection);
}

// A window state event that the platform, not the program, sends to the
// native window. Setting the limits resizes the widget to them; where the
// window manager keeps another size (i3 reports its tiles as maximized to
// Qt 6.8), they return only once the window has its own size again.
void SizeKeeper::PlatformStateChanged()
{
    if (window_->windowHandle()->windowStates() & LargeStates) {
        return;
    }
    normalStateAsked_ = false;
    if (window_->minimumSize() == size_ && window_->maximumSize() == size_) {
        return;
    }
    if (window_->size() == size_ || platform::ImposedSizeCanBeGivenBack()) {
        limitsDue_ = false;
        window_->setFixedSize(size_);
    } else {
        limitsDue_ = true;
    }
}

} // namespace kavrelo
