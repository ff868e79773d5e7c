// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#pragma once

#include "design.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>

#include <string_view>

// The design (design.h) in Qt's types: rectangles in logical pixels at 96 dpi,
// colours, texts and face names. Qt maps logical to device pixels.
namespace kavrelo::qt_design {

using design::ClientHeight;
using design::ClientWidth;
using design::Command1;
using design::Element;
using design::Image1;
using design::Label1;
using design::Label2;
using design::Label3;
using design::Line3;
using design::Line3Left;
using design::Line3Right;
using design::Line3Thickness;
using design::Line3Y;
using design::PointsToPixels;
using design::TwipRect;
using design::TwipsPerPixel;

// This re-exports design's twips-to-pixels rounding beside the QRect overload below, so callers in
// this namespace use one name for both.
constexpr int ToPixels(int twips)
{
    return design::ToPixels(twips);
}

// Each edge and extent comes from design::ToPixelRect, and only the type changes here.
constexpr QRect ToPixels(TwipRect r)
{
    const design::PixelRect p = design::ToPixelRect(r);
    return QRect(p.left, p.top, p.width, p.height);
}

inline QString ToQString(std::string_view utf8)
{
    // The explicit length is needed because a string_view need not end in a null character. It
    // also keeps any null characters inside the view.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Names is any range whose elements convert to std::string_view. The list keeps their order.
template <typename Names> QStringList ToQStringList(const Names &names)
{
    QStringList list;
    for (std::string_view name : names) {
        list.append(ToQString(name));
    }
    return list;
}

constexpr Qt::Alignment ToQt(design::Alignment alignment)
{
    // Centre centres horizontally only, while Middle centres on both axes.
    switch (alignment) {
    case design::Alignment::Left:
        return Qt::AlignLeft;
    case design::Alignment::Centre:
        return Qt::AlignHCenter;
    case design::Alignment::Middle:
        return Qt::AlignCenter;
    }
    // This is reached only for a value that is not one of the named cases, which then falls back
    // to left alignment.
    return Qt::AlignLeft;
}

inline QColor ToQColor(design::Rgb c)
{
    return QColor(c.red, c.green, c.blue);
}

// As inline variables, each is a single object shared by every file that includes this header. It
// is built from design's values when the program starts.
inline const QColor WindowColour = ToQColor(design::WindowColour);
inline const QColor HeadingColour = ToQColor(design::HeadingColour);
inline const QColor QuestionAreaColour = ToQColor(design::QuestionAreaColour);
inline const QColor TextColour = ToQColor(design::TextColour);

inline const QString Title = ToQString(design::Title);
inline const QString ButtonText = ToQString(design::ButtonText);
inline const QString RadicalText = ToQString(design::RadicalText);
inline const QString RadicalName = ToQString(design::RadicalName);
inline const QString BannerName = ToQString(design::BannerName);
inline const QString QuestionSeparator = ToQString(design::QuestionSeparator);
inline const QString ButtonReading = ToQString(design::ButtonReading);

inline const QStringList FixedDesignFamilies = ToQStringList(design::FixedDesignFamilies);
inline const QStringList ProportionalDesignFamilies = ToQStringList(design::ProportionalDesignFamilies);

} // namespace kavrelo::qt_design
