// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "design_layout.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace kavrelo;

namespace {

// A design of 300 x 200 px holding a text of 40 px at 30,20 (90 x 60) and a
// picture of 60 x 30 at 240,170.
struct Design {
    QWidget window;
    DesignLayout *layout = new DesignLayout(&window, 300 * 15, 200 * 15);
    QLabel *text = new QLabel(QStringLiteral("第1問"), &window);
    QLabel *picture = new QLabel(&window);

    Design()
    {
        QFont font;
        font.setPixelSize(40);
        text->setFont(font);
        layout->Add(text, {30 * 15, 20 * 15, 90 * 15, 60 * 15}, true);
        QPixmap pixels(60, 30);
        pixels.fill(Qt::red);
        picture->setPixmap(pixels);
        layout->Add(picture, {240 * 15, 170 * 15, 60 * 15, 30 * 15});
    }
};

} // namespace

class TestDesignLayout : public QObject {
    Q_OBJECT

private slots:
    void placesTheDesignWhole_data();
    void placesTheDesignWhole();
    void leavesTheSizeLimitsAlone();
};

void TestDesignLayout::placesTheDesignWhole_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<qreal>("scale");

    QTest::newRow("own size") << QSize(300, 200) << 1.0;
    QTest::newRow("larger") << QSize(700, 500) << 1.0;
    QTest::newRow("wider only") << QSize(400, 200) << 1.0;
    QTest::newRow("narrower") << QSize(150, 500) << 0.5;
    QTest::newRow("lower") << QSize(700, 100) << 0.5;
    QTest::newRow("both smaller") << QSize(240, 180) << 0.8;
}

// Centred at its own size where there is room; scaled down uniformly, the
// text's size and the picture too, just to fit where there is not.
void TestDesignLayout::placesTheDesignWhole()
{
    QFETCH(QSize, area);
    QFETCH(qreal, scale);

    Design d;
    QSignalSpy placed(d.layout, &DesignLayout::Placed);
    d.window.resize(area);
    d.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d.window));
    QVERIFY(placed.count() >= 1);
    QCOMPARE(d.window.size(), area);
    const QPointF origin((area.width() - 300 * scale) / 2, (area.height() - 200 * scale) / 2);

    // Within a logical pixel or two of the exact place: elements start and
    // end on whole device pixels.
    QCOMPARE(d.layout->Scale(), scale);
    const qreal ratio = d.window.devicePixelRatioF();
    const auto near = [ratio](QRect actual, QRectF exact) {
        const auto whole = [ratio](int x) { return qAbs(x * ratio - qRound(x * ratio)) < 1e-6; };
        return qAbs(actual.left() - exact.left()) <= 2 && qAbs(actual.top() - exact.top()) <= 2
               && qAbs(actual.right() + 1 - exact.right()) <= 2 && qAbs(actual.bottom() + 1 - exact.bottom()) <= 2
               && whole(actual.left()) && whole(actual.top()) && whole(actual.right() + 1)
               && whole(actual.bottom() + 1);
    };
    const auto exact = [&](qreal x, qreal y, qreal w, qreal h) {
        return QRectF(origin + QPointF(x, y) * scale, QSizeF(w, h) * scale);
    };
    QVERIFY(qAbs(d.layout->Origin().x() - origin.x()) <= 2 && qAbs(d.layout->Origin().y() - origin.y()) <= 2);
    QVERIFY(near(d.text->geometry(), exact(30, 20, 90, 60)));
    QVERIFY(near(d.picture->geometry(), exact(240, 170, 60, 30)));
    QCOMPARE(d.text->font().pixelSize(), qRound(40 * scale));
    QCOMPARE(d.picture->pixmap().deviceIndependentSize().toSize(), d.picture->size());
    QVERIFY(QRect(QPoint(0, 0), area).contains(d.picture->geometry()));
    QVERIFY(QRect(QPoint(0, 0), area).contains(d.text->geometry()));
    QCOMPARE(d.layout->Map(0, 0), d.layout->Origin());

    // Back at the design's own size, the elements are as they were made.
    d.window.resize(300, 200);
    QCOMPARE(d.layout->Scale(), 1.0);
    QCOMPARE(d.text->geometry(), QRect(30, 20, 90, 60));
    QCOMPARE(d.text->font().pixelSize(), 40);
    QCOMPARE(d.picture->pixmap().size(), QSize(60, 30));
}

void TestDesignLayout::leavesTheSizeLimitsAlone()
{
    Design d;
    d.window.setFixedSize(300, 200);
    d.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d.window));
    d.window.setMinimumSize(0, 0);
    d.window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    d.window.resize(100, 50);
    QVERIFY(QTest::qWaitFor([&] { return d.window.size() == QSize(100, 50); }));
    QCOMPARE(d.window.minimumSize(), QSize(0, 0));
    QCOMPARE(d.layout->Scale(), 0.25);
}

QTEST_MAIN(TestDesignLayout)
#include "tst_design_layout.moc"
