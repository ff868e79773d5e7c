// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "platform.h"

#include <QTest>

using kavrelo::platform::PreferredPlatforms;

// Each row gives a chosen platform, an X11 display and a Wayland display, and the list
// PreferredPlatforms must return for them; an empty list leaves the choice to Qt.
class TestPlatform : public QObject {
    Q_OBJECT

private slots:
    void preferredPlatforms_data()
    {
        QTest::addColumn<QByteArray>("qpaPlatform");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<QByteArray>("expected");

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS) && !defined(Q_OS_ANDROID)
        const QByteArray x11First("xcb;wayland");
#else
        const QByteArray x11First; // no X11 or Wayland: Qt's own choice
#endif
        // With only one of the two displays set, nothing is preferred.
        QTest::newRow("X11 session") << QByteArray() << QByteArray(":0") << QByteArray() << QByteArray();
        QTest::newRow("Wayland only") << QByteArray() << QByteArray() << QByteArray("wayland-0") << QByteArray();
        QTest::newRow("Wayland with XWayland")
            << QByteArray() << QByteArray(":0") << QByteArray("wayland-0") << x11First;
        // A platform the user chose is returned unchanged, lists included, whatever displays are
        // set.
        QTest::newRow("user chose wayland")
            << QByteArray("wayland") << QByteArray(":0") << QByteArray("wayland-0") << QByteArray("wayland");
        QTest::newRow("user chose a list")
            << QByteArray("wayland;xcb") << QByteArray(":0") << QByteArray("wayland-0") << QByteArray("wayland;xcb");
        QTest::newRow("user chose offscreen")
            << QByteArray("offscreen") << QByteArray() << QByteArray() << QByteArray("offscreen");
    }

    void preferredPlatforms()
    {
        QFETCH(QByteArray, qpaPlatform);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, waylandDisplay);
        QFETCH(QByteArray, expected);
        QCOMPARE(PreferredPlatforms(qpaPlatform, display, waylandDisplay), expected);
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
