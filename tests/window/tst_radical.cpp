// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "radical.h"

#include <QPainter>
#include <QTest>

#include <cmath>

using namespace kavrelo;

// Qt Test case for the scans that locate ink in a drawn image.
class TestRadical : public QObject {
    Q_OBJECT

private slots:
    void topStrokeEnd();
};

// A bar ending at column 60 over a diagonal, with an antialiased lower edge.
void TestRadical::topStrokeEnd()
{
    // The same pixels at ratios 1 and 2: device positions stay fixed, and the returned rect is in
    // logical units, so it is divided by dpr.
    for (const qreal dpr : {1.0, 2.0}) {
        QImage image(100, 50, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.fillRect(QRect(QPoint(20, 5), QPoint(60, 9)), Qt::black);
        painter.fillRect(QRect(QPoint(20, 10), QPoint(60, 10)), QColor(0, 0, 0, 128));
        painter.fillRect(QRect(QPoint(5, 10), QPoint(20, 45)), Qt::black);
        painter.end();
        image.setDevicePixelRatio(dpr);

        const StrokeEnd end = TopStrokeEnd(image);
        // The rect starts 2 logical pixels, rounded up in device pixels, left of the bar's end: 58
        // at ratio 1 and 56 at ratio 2. It ends at 61,11, one past the last column and the
        // half-opaque row, giving six rows, 5 to 10.
        const int column = 60 - int(std::ceil(2 * dpr));
        QCOMPARE(end.rect, QRectF(QPointF(column, 5) / dpr, QPointF(61, 11) / dpr));
        QCOMPARE(end.rowOpacity.size(), 6);
        QCOMPARE(end.rowOpacity.first(), 1.0);
        QVERIFY(qAbs(end.rowOpacity.last() - 128 / 255.0) < 0.01);

        // Rows 0 to 9 reach the bar's end at 60, rows 11 to 49 only the diagonal's edge at 20, and
        // rows 46 to 49 have no ink, so -1.
        QCOMPARE(RightmostInk(image, 0, 9), 60);
        QCOMPARE(RightmostInk(image, 11, 49), 20);
        QCOMPARE(RightmostInk(image, 46, 49), -1);
    }
    QImage empty(10, 10, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    QVERIFY(TopStrokeEnd(empty).rowOpacity.isEmpty());
}

QTEST_MAIN(TestRadical)
#include "tst_radical.moc"
