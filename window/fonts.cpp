// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "fonts.h"

#include "qt_design.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include <algorithm>

namespace kavrelo::fonts {

namespace {

// Faces made for Chinese or Korean, whose kanji take other shapes.
bool IsForOtherLanguage(const QString &family)
{
    // The leading space keeps these from matching inside a word: only a family name that ends
    // with, for example, " KR" counts, and one with "KR" in the middle of the name does not.
    static const QStringList regions{QStringLiteral(" SC"), QStringLiteral(" TC"), QStringLiteral(" HK"),
                                     QStringLiteral(" KR")};
    return std::any_of(regions.begin(), regions.end(),
                       [&family](const QString &region) { return family.endsWith(region); });
}

bool IsGothic(const QString &family)
{
    // The match is a case-insensitive substring test, so any family whose name contains one of
    // these words counts as serif, and every other name, whatever the face looks like, counts as
    // gothic.
    static const QStringList serif{QStringLiteral("Serif"), QStringLiteral("Mincho"), QStringLiteral("明朝")};
    return std::none_of(serif.begin(), serif.end(), [&family](const QString &word) {
        return family.contains(word, Qt::CaseInsensitive);
    });
}

// Latin letters and digits of one width, half that of a kanji.
bool IsFixedPitch(const QString &family)
{
    QFont font(family);
    // At 100 px, the 1 px tolerance below is 1% of the size. The target width is half the advance
    // of 問.
    font.setPixelSize(100);
    const QFontMetricsF metrics(font);
    const qreal half = metrics.horizontalAdvance(QChar(0x554F)) / 2; // 問
    // A narrow letter, a wide letter and a digit must each come within 1 px of half a kanji. For
    // example, a kanji advance of 100 lets each one range only over the open interval 49..51.
    for (const QChar c : QStringLiteral("0iW")) {
        if (qAbs(metrics.horizontalAdvance(c) - half) >= 1) {
            return false;
        }
    }
    return true;
}

#ifdef Q_OS_WIN

// Windows has MS Gothic only with its Japanese fonts; Yu Gothic and Meiryo
// come with Japanese Windows and its Japanese font features, in both pitches.
QStringList StandIns(Pitch)
{
    return qt_design::ToQStringList(design::WindowsStandIns);
}

QString JapaneseFontHint()
{
    return QStringLiteral("add the Japanese supplemental fonts in Windows' optional features");
}

#else

// Japanese gothics of the same pitch, then IPAex, whose Latin letters are
// proportional.
QStringList StandIns(Pitch pitch)
{
    return qt_design::ToQStringList(pitch == Pitch::Fixed ? design::LinuxFixedStandIns
                                                          : design::LinuxProportionalStandIns);
}

QString JapaneseFontHint()
{
    return QStringLiteral("install fonts-ipafont-gothic (or fonts-noto-cjk)");
}

#endif

} // namespace

QStringList PreferredFamilies(Pitch pitch)
{
    return (pitch == Pitch::Fixed ? qt_design::FixedDesignFamilies : qt_design::ProportionalDesignFamilies)
           + StandIns(pitch);
}

bool IsDesignFace(const QString &family)
{
    return qt_design::FixedDesignFamilies.contains(family)
           || qt_design::ProportionalDesignFamilies.contains(family);
}

QStringList ChooseFamilies(const QStringList &preferred, Pitch pitch)
{
    // Static, so the installed families are read once, on the first call. Faces installed while
    // the program runs are not seen.
    static const QStringList installed = QFontDatabase::families();
    QStringList chosen;
    for (const QString &family : preferred) {
        // This keeps preferred's order and drops the families that are not installed. A family
        // listed twice in preferred is kept twice.
        if (installed.contains(family)) {
            chosen.append(family);
        }
    }
    if (!chosen.isEmpty()) {
        return chosen;
    }

    QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    // A lower rank is better. The weights are ordered so that another language (4) outweighs serif
    // (2), which outweighs the wrong pitch (1). For example, when fixed is asked for, a
    // proportional Japanese gothic scores 1, a fixed serif scores 2, and a proportional Korean
    // gothic scores 5.
    const auto rank = [pitch](const QString &family) {
        return (IsForOtherLanguage(family) ? 4 : 0) + (IsGothic(family) ? 0 : 2)
               + ((pitch == Pitch::Fixed) != IsFixedPitch(family) ? 1 : 0);
    };
    // The stable sort keeps the font database's own order among faces of equal rank.
    std::stable_sort(japanese.begin(), japanese.end(),
                     [&rank](const QString &a, const QString &b) { return rank(a) < rank(b); });
    return japanese;
}

QFont MakeFont(Pitch pitch, double points, bool bold)
{
    QFont font;
    font.setFamilies(ChooseFamilies(PreferredFamilies(pitch), pitch));
    // The size is set in pixels, not points, so the text takes the design's 96 dpi size in logical
    // pixels. For example, 72 pt gives 96 px.
    font.setPixelSize(qt_design::PointsToPixels(points));
    font.setBold(bold);
    return font;
}

QFont MakeFont(const design::Element &element)
{
    return MakeFont(element.pitch, element.points, element.bold);
}

QString MissingJapaneseFontMessage()
{
    // An empty result means some installed face covers Japanese, so callers only need to test
    // isEmpty.
    if (!QFontDatabase::families(QFontDatabase::Japanese).isEmpty()) {
        return {};
    }
    return QStringLiteral("kavrelo: no Japanese font found; ") + JapaneseFontHint();
}

} // namespace kavrelo::fonts
