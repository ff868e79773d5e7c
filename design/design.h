// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <string>
#include <string_view>

// The window's design, stated once for every front end and test: positions
// and sizes in twips, font sizes in points, colours as RGB, texts in UTF-8.
// One conversion turns twips and points into logical pixels at 96 dpi
// (15 twips = 1 px, 1 pt = 4/3 px).
namespace kavrelo::design {

struct TwipRect {
    int left;
    int top;
    int width;
    int height;
};

struct PixelRect {
    int left;
    int top;
    int width;
    int height;
};

struct Rgb {
    int red;
    int green;
    int blue;
};

constexpr int TwipsPerPixel = 15;

// Twips to whole logical pixels, rounded to nearest (twips >= 0).
constexpr int ToPixels(int twips)
{
    return (twips + TwipsPerPixel / 2) / TwipsPerPixel;
}

constexpr PixelRect ToPixelRect(TwipRect r)
{
    return {ToPixels(r.left), ToPixels(r.top), ToPixels(r.width), ToPixels(r.height)};
}

// Points to whole logical pixels, rounded to nearest (points >= 0):
// 60 pt = 80 px, 72 pt = 96 px, 180 pt = 240 px, 200.25 pt = 267 px.
constexpr int PointsToPixels(double points)
{
    return static_cast<int>(points * 4.0 / 3.0 + 0.5);
}

// Client area, 714 x 407 px.
constexpr int ClientWidth = 10710;
constexpr int ClientHeight = 6105;

// The radical's bar as laid out for the design face: a horizontal line
// from Line3Left to Line3Right centred on Line3Y, Line3Thickness thick.
constexpr int Line3Left = 5520;
constexpr int Line3Right = 9560;
constexpr int Line3Y = 1905;
constexpr int Line3Thickness = 390; // 26 px

// The banner picture's own size in pixels.
constexpr int BannerWidth = 277;
constexpr int BannerHeight = 26;

// What each element is for.
enum class Role { Heading, Radical, Bar, Value, Banner, Button };
// The face an element's text is set in: of fixed pitch (the design's
// ＭＳ ゴシック and its stand-ins) or proportional (ＭＳ Ｐゴシック ...).
enum class Pitch { Fixed, Proportional };
// Where its text sits: at the top, from the left or centred across; or
// centred both ways.
enum class Alignment { Left, Centre, Middle };

// An element of the window as the designer laid it out: its name, which the
// window's objects and the page's ids keep, and what it is.
struct Element {
    std::string_view name;
    Role role;
    TwipRect rect;
    double points; // font size; 0 for the bar
    bool bold;
    Pitch pitch;
    Alignment alignment;
};

// The heading, 第n問: red, the width of the window's left part.
constexpr Element Label2{"Label2", Role::Heading, {120, 120, 6135, 1335}, 72.0, false, Pitch::Fixed, Alignment::Centre};
// The question area, which draws the radical sign: one space, the sign, two
// spaces.
constexpr Element Label3{"Label3", Role::Radical, {120, 1560, 10455, 3975}, 200.25, true, Pitch::Fixed, Alignment::Left};
// The bar over the value, as laid out (no text).
constexpr Element Line3{"Line3", Role::Bar,
                        {Line3Left, Line3Y - Line3Thickness / 2, Line3Right - Line3Left, Line3Thickness},
                        0.0, false, Pitch::Fixed, Alignment::Left};
// The value under the bar.
constexpr Element Label1{"Label1", Role::Value, {4440, 2160, 5295, 3255}, 180.0, false, Pitch::Proportional,
                         Alignment::Centre};
// The credit banner: a picture in the window, its text (15 px, 11.25 pt) on the page.
constexpr Element Image1{"Image1", Role::Banner, {6400, 5640, 4155, 390}, 11.25, false, Pitch::Proportional,
                         Alignment::Middle};
// 出題, which asks the next question.
constexpr Element Command1{"Command1", Role::Button, {6360, 120, 4215, 1335}, 60.0, true, Pitch::Fixed,
                           Alignment::Middle};

// Every element in drawing order, bottom first.
constexpr std::array<Element, 6> Elements{Label2, Label3, Line3, Label1, Image1, Command1};

constexpr Rgb WindowColour{128, 255, 128};
constexpr Rgb HeadingColour{255, 0, 0};
constexpr Rgb QuestionAreaColour{255, 255, 128};
constexpr Rgb TextColour{0, 0, 0};
// The banner's white lettering on a red that keeps it at a contrast of 5.9:1.
constexpr Rgb BannerColour{204, 0, 0};
constexpr Rgb BannerTextColour{255, 255, 255};
// The page's button, which has no platform's button to take its face from:
// the face and the raised border's light.
constexpr Rgb ButtonFaceColour{239, 239, 239};
constexpr Rgb ButtonBorderColour{220, 220, 220};

constexpr std::string_view Title = "Kavrelo";
constexpr std::string_view ButtonText = "出題";
// One space, the square-root sign, two spaces.
constexpr std::string_view RadicalText = " \u221A  ";
// What a screen reader says for the radical sign and for the banner, and
// between the heading and the radical in a spoken question.
constexpr std::string_view RadicalName = "ルート";
constexpr std::string_view BannerName = "Kavrelo — 平方根の練習ドリル";
constexpr std::string_view BannerText = BannerName;
constexpr std::string_view QuestionSeparator = "、";

// What a screen reader says for question number n showing value v, as a
// teacher reads it aloud: in kana and ASCII digits, which every Japanese
// voice reads (Debian's espeak-ng voice reads no kanji), e.g. だい5もん、ルート72.
// What the screen shows, and the labels' names, stay as they are.
constexpr std::string_view SpokenNumberBefore = "だい";
constexpr std::string_view SpokenNumberAfter = "もん";

inline std::string SpokenQuestion(std::string_view number, std::string_view value)
{
    return std::string(SpokenNumberBefore) + std::string(number) + std::string(SpokenNumberAfter)
           + std::string(QuestionSeparator) + std::string(RadicalName) + std::string(value);
}

inline std::string SpokenQuestion(int number, int value)
{
    return SpokenQuestion(std::to_string(number), std::to_string(value));
}

// How 出題 is read, which a screen reader is given beside its name (which
// stays 出題, what a voice-control user says).
constexpr std::string_view ButtonReading = "しゅつだい";

// The fixed-pitch face the layout was designed with, and its proportional
// companion, each under its Japanese and its English name.
constexpr std::array<std::string_view, 2> FixedDesignFamilies{"ＭＳ ゴシック", "MS Gothic"};
constexpr std::array<std::string_view, 2> ProportionalDesignFamilies{"ＭＳ Ｐゴシック", "MS PGothic"};

// The Japanese gothics that platforms ship in place of the design faces, in
// order of preference: of the same pitch, then IPAex, whose Latin letters are
// proportional.
constexpr std::array<std::string_view, 4> WindowsStandIns{"Yu Gothic", "游ゴシック", "Meiryo", "メイリオ"};
constexpr std::array<std::string_view, 7> LinuxFixedStandIns{
    "IPAGothic", "IPAゴシック", "TakaoGothic", "VL Gothic", "Noto Sans Mono CJK JP", "IPAexGothic", "IPAexゴシック"};
constexpr std::array<std::string_view, 7> LinuxProportionalStandIns{
    "IPAPGothic", "IPA Pゴシック", "TakaoPGothic", "VL PGothic", "Noto Sans CJK JP", "IPAexGothic", "IPAexゴシック"};
// Apple's (macOS, iPadOS) and ChromeOS's and Android's own Japanese gothics.
constexpr std::array<std::string_view, 4> AppleStandIns{"Hiragino Sans", "ヒラギノ角ゴシック", "Hiragino Kaku Gothic ProN",
                                                        "ヒラギノ角ゴ ProN"};
constexpr std::array<std::string_view, 1> ChromeOsStandIns{"Noto Sans CJK JP"};

} // namespace kavrelo::design
