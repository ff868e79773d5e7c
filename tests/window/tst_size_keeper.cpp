// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "size_keeper.h"

#include <QCoreApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <QWindow>

using namespace kavrelo;

namespace {

const QSize Own(300, 200);

struct KeptWindow {
    QWidget window;

    explicit KeptWindow(Qt::WindowFlags flags = Qt::Window)
    {
        window.setWindowFlags(flags);
        new SizeKeeper(&window, Own);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            qFatal("the window was not exposed");
        }
    }

    bool HasOwnSize() const
    {
        return window.size() == Own && window.windowHandle()->size() == Own && window.minimumSize() == Own
               && window.maximumSize() == Own;
    }
};

} // namespace

class TestSizeKeeper : public QObject {
    Q_OBJECT

private slots:
    void ownSize();
    void sizeImposedByThePlatform_data();
    void sizeImposedByThePlatform();
    void maximizedIsLeft();
    void fullScreenIsKept();
    void sizeWithoutLimitsStays();
};

void TestSizeKeeper::ownSize()
{
    KeptWindow k;
    QVERIFY(k.HasOwnSize());
}

// A size the platform applies past the limits: where the window has no frame
// of the program's own, as a tiling compositor configures a tile (which Qt 6.8
// on Wayland applies), the window keeps it, and is at its own size again when
// the compositor floats it. Where the program's side draws a frame (the
// offscreen platform, like Qt's own Wayland title bar), as a drag on that
// frame gives it, the window asks its own size back and gets it.
void TestSizeKeeper::sizeImposedByThePlatform_data()
{
    QTest::addColumn<bool>("framed");
    QTest::addColumn<QSize>("imposed");
    for (const bool framed : {false, true}) {
        const char *how = framed ? "framed" : "frameless";
        QTest::addRow("%s, larger", how) << framed << QSize(900, 600);
        QTest::addRow("%s, smaller", how) << framed << QSize(150, 100);
        QTest::addRow("%s, one side smaller", how) << framed << QSize(900, 100);
    }
}

void TestSizeKeeper::sizeImposedByThePlatform()
{
    QFETCH(bool, framed);
    QFETCH(QSize, imposed);
    KeptWindow k(framed ? Qt::Window : Qt::Window | Qt::FramelessWindowHint);
    QCOMPARE(k.window.windowHandle()->frameMargins().isNull(), !framed);
    QSignalSpy resized(k.window.windowHandle(), &QWindow::widthChanged);
    k.window.windowHandle()->resize(imposed);
    if (framed) {
        QVERIFY(QTest::qWaitFor([&] { return resized.count() >= 2 && k.HasOwnSize(); }));
        return;
    }
    QVERIFY(QTest::qWaitFor([&] { return k.window.size() == imposed; }));
    for (int frame = 0; frame < 3; ++frame) {
        k.window.repaint();
        QCoreApplication::processEvents();
    }
    QCOMPARE(k.window.size(), imposed);
    QCOMPARE(k.window.windowHandle()->size(), imposed);

    k.window.windowHandle()->resize(Own);
    QVERIFY(QTest::qWaitFor([&] { return k.HasOwnSize(); }));
}

// A frame button or shortcut that maximizes the window leaves it in the
// normal state with its own size and limits, every time.
void TestSizeKeeper::maximizedIsLeft()
{
    KeptWindow k;
    QSignalSpy states(k.window.windowHandle(), &QWindow::windowStateChanged);
    k.window.windowHandle()->setWindowStates(Qt::WindowMaximized);
    QVERIFY(
        QTest::qWaitFor([&] { return states.count() >= 2 && k.window.windowState() == Qt::WindowNoState; }));
    QVERIFY(QTest::qWaitFor([&] { return k.HasOwnSize(); }));
    // And again: the first time is not the only one.
    k.window.windowHandle()->setWindowStates(Qt::WindowMaximized);
    QVERIFY(
        QTest::qWaitFor([&] { return states.count() >= 4 && k.window.windowState() == Qt::WindowNoState; }));
    QVERIFY(QTest::qWaitFor([&] { return k.HasOwnSize(); }));
}

// Full screen, asked by the user, the window manager or a kiosk, stays, at the
// screen's size, until the same party ends it; then the window has its own
// size and limits again. Several frames drawn in it change nothing.
void TestSizeKeeper::fullScreenIsKept()
{
    KeptWindow k;
    QSignalSpy states(k.window.windowHandle(), &QWindow::windowStateChanged);
    k.window.windowHandle()->setWindowStates(Qt::WindowFullScreen);
    const QSize screen = k.window.screen()->size();
    QVERIFY(QTest::qWaitFor([&] { return k.window.size() == screen; }));
    for (int frame = 0; frame < 3; ++frame) {
        k.window.repaint();
        QCoreApplication::processEvents();
    }
    QCOMPARE(k.window.windowState(), Qt::WindowFullScreen);
    for (const QList<QVariant> &state : std::as_const(states)) {
        QCOMPARE(state.at(0).value<Qt::WindowState>(), Qt::WindowFullScreen);
    }
    QCOMPARE(k.window.size(), screen);

    k.window.windowHandle()->setWindowStates(Qt::WindowNoState);
    QVERIFY(QTest::qWaitFor([&] { return k.HasOwnSize(); }));
    QCOMPARE(k.window.windowState(), Qt::WindowNoState);
}

// Without its limits (lifted for a maximized state) the window takes any
// size, until the platform reports the normal state.
void TestSizeKeeper::sizeWithoutLimitsStays()
{
    KeptWindow k;
    k.window.setMinimumSize(0, 0);
    k.window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    k.window.windowHandle()->resize(500, 400);
    QVERIFY(QTest::qWaitFor([&] { return k.window.size() == QSize(500, 400); }));
    QCoreApplication::processEvents();
    QCOMPARE(k.window.size(), QSize(500, 400));
}

QTEST_MAIN(TestSizeKeeper)
#include "tst_size_keeper.moc"
