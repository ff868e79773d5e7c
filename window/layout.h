// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QColor>
#include <QRect>
#include <QStringList>

#include <cmath>

// The window's layout and style: every position and size in twips, every
// font size in points, converted to logical pixels at 96 dpi
// (15 twips = 1 px, 1 pt = 4/3 px). Qt maps logical to device pixels.
namespace kavrelo::layout {

struct TwipRect {
    int left;
    int top;
    int width;
    int height;
};

constexpr int TwipsPerPixel = 15;

constexpr int ToPixels(int twips)
{
    return (twips + TwipsPerPixel / 2) / TwipsPerPixel;
}

constexpr QRect ToPixels(TwipRect r)
{
    return QRect(ToPixels(r.left), ToPixels(r.top), ToPixels(r.width), ToPixels(r.height));
}

// Points to whole pixels: 60 pt = 80 px, 72 pt = 96 px, 180 pt = 240 px, 200.25 pt = 267 px.
inline int PointsToPixels(double points)
{
    return static_cast<int>(std::lround(points * 4.0 / 3.0));
}

// Client area, 714 x 407 px.
constexpr int ClientWidth = 10710;
constexpr int ClientHeight = 6105;

constexpr TwipRect Command1Rect{6360, 120, 4215, 1335};
constexpr TwipRect Image1Rect{6400, 5640, 4155, 390};
constexpr TwipRect Label1Rect{4440, 2160, 5295, 3255};
constexpr TwipRect Label3Rect{120, 1560, 10455, 3975};
constexpr TwipRect Label2Rect{120, 120, 6135, 1335};

// The radical's bar as laid out for the design face: a horizontal line
// from Line3Left to Line3Right centred on Line3Y, Line3Thickness thick.
constexpr int Line3Left = 5520;
constexpr int Line3Right = 9560;
constexpr int Line3Y = 1905;
constexpr int Line3Thickness = 390; // 26 px

constexpr double HeadingPoints = 72.0;
constexpr double ButtonPoints = 60.0;
constexpr double RadicalPoints = 200.25;
constexpr double ValuePoints = 180.0;

inline const QColor WindowColour{128, 255, 128};
inline const QColor HeadingColour{255, 0, 0};
inline const QColor QuestionAreaColour{255, 255, 128};
inline const QColor TextColour{0, 0, 0};

inline const QString Title = QStringLiteral("Kavrelo");
inline const QString ButtonText = QStringLiteral("出題");
// One space, the square-root sign, two spaces.
inline const QString RadicalText = QStringLiteral(" \u221A  ");
// What a screen reader says for the radical sign and for the banner.
inline const QString RadicalName = QStringLiteral("ルート");
inline const QString BannerName = QStringLiteral("Kavrelo — 平方根の練習ドリル");

// The fixed-pitch face the layout was designed with, and its proportional
// companion; platform.h names the stand-ins a platform ships.
inline const QStringList FixedDesignFamilies{QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic")};
inline const QStringList ProportionalDesignFamilies{QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic")};

// The faces the layout was designed with, for which the bar keeps its own coordinates.
inline bool IsDesignFace(const QString &family)
{
    return family == QStringLiteral("ＭＳ ゴシック") || family == QStringLiteral("MS Gothic");
}

} // namespace kavrelo::layout
