// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#pragma once

#include "accessibility.h"
#include "form1.h"
#include "qt_design.h"
#include "question_table.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QtMath>

#include <cstdint>
#include <vector>

// The design in logical px, from the program's own statement of it.
inline const QSize ClientSize(kavrelo::qt_design::ToPixels(kavrelo::qt_design::ClientWidth),
                              kavrelo::qt_design::ToPixels(kavrelo::qt_design::ClientHeight));

// The union of the design's elements at its own size, logical px.
inline QRect DesignBox()
{
    using namespace kavrelo::qt_design;
    return ToPixels(Label2.rect)
        .united(ToPixels(Command1.rect))
        .united(ToPixels(Label3.rect))
        .united(ToPixels(Label1.rect))
        .united(ToPixels(Image1.rect));
}

// "WHAT x,y wxh in WxH", for a failed check's message.
inline QString Where(const char *what, const QRect &rect, const QSize &in)
{
    return QStringLiteral("%1 %2,%3 %4x%5 in %6x%7")
        .arg(QLatin1String(what))
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height())
        .arg(in.width())
        .arg(in.height());
}

// What the program does before it makes its window: the texts' language, and
// the window exposed to screen readers as a frame.
inline void PrepareAsTheProgramDoes()
{
    kavrelo::accessibility::UseTextLanguage();
    kavrelo::accessibility::Install(kavrelo::Form1::staticMetaObject);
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

// The faces the window should resolve with the set of faces installed for
// this run (KAVRELO_TEST_FACES); both empty where no face covers Japanese.
struct Faces {
    QString fixed;
    QString proportional;
};

inline Faces ExpectedFaces()
{
    const QString set = qEnvironmentVariable("KAVRELO_TEST_FACES");
    if (set == "takao") {
        return {"TakaoGothic", "TakaoPGothic"};
    }
    if (set == "vl") {
        return {"VL Gothic", "VL PGothic"};
    }
    if (set == "noto") {
        return {"Noto Sans Mono CJK JP", "Noto Sans CJK JP"};
    }
    if (set == "ipaex") {
        return {"IPAexGothic", "IPAexGothic"};
    }
    if (set == "none") {
        return {};
    }
    return {"IPAGothic", "IPAPGothic"};
}

inline QSet<QString> TableValues()
{
    QSet<QString> values;
    for (std::int16_t row = 1; row <= kavrelo::QuestionTable::RowCount; ++row) {
        values.insert(QString::number(kavrelo::QuestionTable::QuestionValue(row)));
    }
    return values;
}

// Dark pixels of image inside area but outside hole, grouped into
// 8-connected shapes; returns each shape's bounding box.
inline std::vector<QRect> DarkShapes(const QImage &image, const QRect &area, const QRect &hole)
{
    std::vector<QRect> shapes;
    std::vector<char> seen(size_t(image.width() * image.height()), 0);
    const auto counts = [&](int x, int y) {
        return area.contains(x, y) && !hole.contains(x, y) && IsDark(image.pixel(x, y));
    };
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (seen[size_t(y * image.width() + x)] || !counts(x, y)) {
                continue;
            }
            QRect box(x, y, 1, 1);
            std::vector<QPoint> stack{{x, y}};
            seen[size_t(y * image.width() + x)] = 1;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                box = box.united(QRect(p, QSize(1, 1)));
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = p.x() + dx;
                        const int ny = p.y() + dy;
                        if (nx >= 0 && ny >= 0 && nx < image.width() && ny < image.height()
                            && !seen[size_t(ny * image.width() + nx)] && counts(nx, ny)) {
                            seen[size_t(ny * image.width() + nx)] = 1;
                            stack.push_back({nx, ny});
                        }
                    }
                }
            }
            shapes.push_back(box);
        }
    }
    return shapes;
}

inline QRect InkBox(const QImage &image, const QRect &area, const QColor &background)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (IsInk(image.pixel(x, y), background)) {
                box = box.united(QRect(x, y, 1, 1));
            }
        }
    }
    return box;
}

// The bounding box of a button's text in a grab of it: its dark pixels.
inline QRect ButtonText(const QImage &image)
{
    QRect text;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 60) {
                text = text.united(QRect(x, y, 1, 1));
            }
        }
    }
    return text;
}

// The first ink pixel on the outermost rows and columns of area, if any.
inline QString InkOnEdges(const QImage &image, const QRect &area, const QColor &background)
{
    for (int x = area.left(); x <= area.right(); ++x) {
        for (const int y : {area.top(), area.bottom()}) {
            if (IsInk(image.pixel(x, y), background)) {
                return QStringLiteral("ink at %1,%2").arg(x).arg(y);
            }
        }
    }
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (const int x : {area.left(), area.right()}) {
            if (IsInk(image.pixel(x, y), background)) {
                return QStringLiteral("ink at %1,%2").arg(x).arg(y);
            }
        }
    }
    return {};
}
