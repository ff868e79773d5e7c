// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#pragma once

#include "form1.h"
#include "qt_design.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QtMath>

// The design in logical px, from the program's own statement of it.
inline const QSize ClientSize(kavrelo::qt_design::ToPixels(kavrelo::qt_design::ClientWidth),
                              kavrelo::qt_design::ToPixels(kavrelo::qt_design::ClientHeight));

// The union of the design's elements at its own size, logical px.
inline QRect DesignBox()
{
    using namespace kavrelo::qt_design;
    return ToPixels(Label2Rect)
        .united(ToPixels(Command1Rect))
        .united(ToPixels(Label3Rect))
        .united(ToPixels(Label1Rect))
        .united(ToPixels(Image1Rect));
}

// A shown Form1 with its elements, and helpers for reading a grab of it.
struct WindowFixture {
    kavrelo::Form1 form;

    WindowFixture()
    {
        form.show();
        if (!QTest::qWaitForWindowExposed(&form)) {
            qFatal("the window was not exposed");
        }
    }

    template <typename T = QWidget> T *Element(const char *name) const
    {
        T *element = form.findChild<T *>(QLatin1String(name));
        if (!element) {
            qFatal("no element %s", name);
        }
        return element;
    }

    QLabel *Label(const char *name) const { return Element<QLabel>(name); }
    QPushButton *Button() const { return Element<QPushButton>("Command1"); }

    // The window as drawn, in device pixels.
    QImage Grab() { return form.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// A pixel of ink: far from the given background colour.
inline bool IsInk(QRgb pixel, QColor background)
{
    return std::abs(qRed(pixel) - background.red()) + std::abs(qGreen(pixel) - background.green())
               + std::abs(qBlue(pixel) - background.blue())
           > 48;
}

// A pixel of a dark stroke.
inline bool IsDark(QRgb pixel)
{
    return qRed(pixel) < 128 && qGreen(pixel) < 128 && qBlue(pixel) < 128;
}

// The device pixels of image that lie wholly inside rect (logical px).
inline QRect InnerRect(const QImage &image, const QRect &rect)
{
    const qreal r = image.devicePixelRatio();
    return QRect(QPoint(qCeil(rect.left() * r), qCeil(rect.top() * r)),
                 QPoint(qFloor((rect.right() + 1) * r) - 1, qFloor((rect.bottom() + 1) * r) - 1));
}

// The device pixels of image that lie at least partly inside rect (logical px).
inline QRect OuterRect(const QImage &image, const QRect &rect)
{
    const qreal r = image.devicePixelRatio();
    return QRectF(rect.x() * r, rect.y() * r, rect.width() * r, rect.height() * r).toAlignedRect();
}
