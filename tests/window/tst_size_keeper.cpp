// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "size_keeper.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <QWindow>

using namespace kavrelo;

namespace {

const QSize Own(300, 200);

struct KeptWindow {
    QWidget window;

    KeptWindow()
    {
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
    void sizeImposedByThePlatformIsGivenBack_data();
    void sizeImposedByThePlatformIsGivenBack();
    void largeStatesAreLeft_data();
    void largeStatesAreLeft();
    void sizeWithoutLimitsStays();
};

void TestSizeKeeper::ownSize()
{
    KeptWindow k;
    QVERIFY(k.HasOwnSize());
}

// As a compositor's border drag or full-screen configure can under Qt 6.8 on
// Wayland: the window asks its own size back, and gets it.
void TestSizeKeeper::sizeImposedByThePlatformIsGivenBack_data()
{
    QTest::addColumn<QSize>("imposed");
    QTest::newRow("larger") << QSize(900, 600);
    QTest::newRow("smaller") << QSize(150, 100);
    QTest::newRow("one side smaller") << QSize(900, 100);
}

void TestSizeKeeper::sizeImposedByThePlatformIsGivenBack()
{
    QFETCH(QSize, imposed);
    KeptWindow k;
    QSignalSpy resized(k.window.windowHandle(), &QWindow::widthChanged);
    k.window.windowHandle()->resize(imposed);
    QVERIFY(QTest::qWaitFor([&] { return resized.count() >= 2 && k.HasOwnSize(); }));
}

// A frame button or shortcut that maximizes the window, or makes it full
// screen, leaves it in the normal state with its own size and limits.
void TestSizeKeeper::largeStatesAreLeft_data()
{
    QTest::addColumn<Qt::WindowState>("state");
    QTest::newRow("maximized") << Qt::WindowMaximized;
    QTest::newRow("full screen") << Qt::WindowFullScreen;
}

void TestSizeKeeper::largeStatesAreLeft()
{
    QFETCH(Qt::WindowState, state);
    KeptWindow k;
    QSignalSpy states(k.window.windowHandle(), &QWindow::windowStateChanged);
    k.window.windowHandle()->setWindowStates(state);
    QVERIFY(QTest::qWaitFor([&] { return states.count() >= 2 && k.window.windowState() == Qt::WindowNoState; }));
    QVERIFY(QTest::qWaitFor([&] { return k.HasOwnSize(); }));
    // And again: the first time is not the only one.
    k.window.windowHandle()->setWindowStates(state);
    QVERIFY(QTest::qWaitFor([&] { return states.count() >= 4 && k.window.windowState() == Qt::WindowNoState; }));
    QVERIFY(QTest::qWaitFor([&] { return k.HasOwnSize(); }));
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
