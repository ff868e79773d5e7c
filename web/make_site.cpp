// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

// Writes the page's files that come from the design and the drill, at build time.
//
//   make_site css OUT                       the design as CSS
//   make_site json OUT                      the design in logical pixels, for the tests
//   make_site fill TEMPLATE OUT             TEMPLATE with each @NAME@ replaced
//   make_site worker TEMPLATE OUT DIR FILE...
//       TEMPLATE with @FILES@ (the FILEs as a JavaScript array) and @VERSION@
//       (the program's version and a checksum of the FILEs' contents in DIR)

#include "design.h"
#include "question_drill.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#ifndef KAVRELO_VERSION
#define KAVRELO_VERSION "0"
#endif

namespace {

using namespace kavrelo::design;

std::string Hex(Rgb c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
    return text;
}

// A CSS or JSON string literal (the texts hold no quote, backslash or control).
std::string Quoted(std::string_view text)
{
    std::string quoted(1, '"');
    quoted.append(text);
    quoted.push_back('"');
    return quoted;
}

// The faces in order, each once, then the browser's own sans-serif.
template <typename... Lists>
std::string FaceList(const Lists &...lists)
{
    std::vector<std::string_view> faces;
    const auto add = [&faces](const auto &list) {
        for (std::string_view face : list) {
            if (std::find(faces.begin(), faces.end(), face) == faces.end()) {
                faces.push_back(face);
            }
        }
    };
    (add(lists), ...);
    std::string out;
    for (std::string_view face : faces) {
        out += Quoted(face);
        out += ", ";
    }
    out += "sans-serif";
    return out;
}

// The design faces, then Apple's, Windows', the Linux stand-ins and ChromeOS's.
std::string FixedFaces()
{
    return FaceList(FixedDesignFamilies, AppleStandIns, WindowsStandIns, LinuxFixedStandIns, ChromeOsStandIns);
}

std::string ProportionalFaces()
{
    return FaceList(ProportionalDesignFamilies, AppleStandIns, WindowsStandIns, LinuxProportionalStandIns,
                    ChromeOsStandIns);
}

std::string Box(std::string_view id, TwipRect twips)
{
    const PixelRect r = ToPixelRect(twips);
    std::ostringstream css;
    css << "#" << id << " { left: calc(" << r.left << " * var(--u)); top: calc(" << r.top
        << " * var(--u)); width: calc(" << r.width << " * var(--u)); height: calc(" << r.height
        << " * var(--u)); }\n";
    return css.str();
}

std::string Text(std::string_view id, double points, bool bold, std::string_view faces)
{
    std::ostringstream css;
    css << "#" << id << " { font-size: calc(" << PointsToPixels(points) << " * var(--u)); font-weight: "
        << (bold ? 700 : 400) << "; font-family: var(--" << faces << "-faces); }\n";
    return css.str();
}

std::string Css()
{
    const PixelRect area = ToPixelRect(Label3Rect);
    std::ostringstream css;
    css << "/* Generated from the design; do not edit. */\n"
        << ":root {\n"
        << "  --design-width: " << ToPixels(ClientWidth) << ";\n"
        << "  --design-height: " << ToPixels(ClientHeight) << ";\n"
        << "  --window-colour: " << Hex(WindowColour) << ";\n"
        << "  --heading-colour: " << Hex(HeadingColour) << ";\n"
        << "  --area-colour: " << Hex(QuestionAreaColour) << ";\n"
        << "  --text-colour: " << Hex(TextColour) << ";\n"
        << "  --fixed-faces: " << FixedFaces() << ";\n"
        << "  --proportional-faces: " << ProportionalFaces() << ";\n"
        << "  --problem-left: " << area.left << ";\n"
        << "  --problem-top: " << area.top << ";\n"
        << "  --problem-width: " << area.width << ";\n"
        << "}\n";
    css << Box("Label2", Label2Rect) << Box("Label3", Label3Rect) << Box("Label1", Label1Rect)
        << Box("Image1", Image1Rect) << Box("Command1", Command1Rect);
    const int half = Line3Thickness / 2;
    css << Box("Line3", {Line3Left, Line3Y - half, Line3Right - Line3Left, Line3Thickness});
    css << Text("Label2", HeadingPoints, HeadingBold, "fixed") << Text("Command1", ButtonPoints, ButtonBold, "fixed")
        << Text("Label3", RadicalPoints, RadicalBold, "fixed")
        << Text("Label1", ValuePoints, ValueBold, "proportional");
    css << "#Label2 { background: var(--heading-colour); }\n"
        << "#Label3, #Label1 { background: var(--area-colour); }\n";
    return css.str();
}

std::string JsonRect(TwipRect twips)
{
    const PixelRect r = ToPixelRect(twips);
    std::ostringstream json;
    json << "[" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << "]";
    return json.str();
}

std::string JsonRgb(Rgb c)
{
    std::ostringstream json;
    json << "[" << c.red << ", " << c.green << ", " << c.blue << "]";
    return json.str();
}

const char *Bool(bool value)
{
    return value ? "true" : "false";
}

std::string Json()
{
    std::ostringstream json;
    json << "{\n"
         << "  \"client\": [" << ToPixels(ClientWidth) << ", " << ToPixels(ClientHeight) << "],\n"
         << "  \"Command1\": " << JsonRect(Command1Rect) << ",\n"
         << "  \"Image1\": " << JsonRect(Image1Rect) << ",\n"
         << "  \"Label1\": " << JsonRect(Label1Rect) << ",\n"
         << "  \"Label2\": " << JsonRect(Label2Rect) << ",\n"
         << "  \"Label3\": " << JsonRect(Label3Rect) << ",\n"
         << "  \"Line3\": [" << ToPixels(Line3Left) << ", " << ToPixels(Line3Y) << ", " << ToPixels(Line3Right)
         << ", " << ToPixels(Line3Thickness) << "],\n"
         << "  \"banner\": [" << BannerWidth << ", " << BannerHeight << "],\n"
         << "  \"points\": {\"heading\": " << HeadingPoints << ", \"button\": " << ButtonPoints
         << ", \"radical\": " << RadicalPoints << ", \"value\": " << ValuePoints << "},\n"
         << "  \"bold\": {\"heading\": " << Bool(HeadingBold) << ", \"button\": " << Bool(ButtonBold)
         << ", \"radical\": " << Bool(RadicalBold) << ", \"value\": " << Bool(ValueBold) << "},\n"
         << "  \"window_colour\": " << JsonRgb(WindowColour) << ",\n"
         << "  \"heading_colour\": " << JsonRgb(HeadingColour) << ",\n"
         << "  \"area_colour\": " << JsonRgb(QuestionAreaColour) << ",\n"
         << "  \"text_colour\": " << JsonRgb(TextColour) << ",\n"
         << "  \"title\": " << Quoted(Title) << ",\n"
         << "  \"button_text\": " << Quoted(ButtonText) << ",\n"
         << "  \"radical_text\": " << Quoted(RadicalText) << ",\n"
         << "  \"radical_name\": " << Quoted(RadicalName) << ",\n"
         << "  \"banner_name\": " << Quoted(BannerName) << ",\n"
         << "  \"separator\": " << Quoted(QuestionSeparator) << ",\n"
         << "  \"first_heading\": " << Quoted(kavrelo::HeadingText(0)) << ",\n"
         << "  \"values\": [";
    for (int row = 1; row <= kavrelo::QuestionTable::RowCount; ++row) {
        json << (row > 1 ? ", " : "") << kavrelo::QuestionTable::QuestionValue(static_cast<std::int16_t>(row));
    }
    json << "]\n}\n";
    return json.str();
}

std::map<std::string, std::string> Fields()
{
    return {
        {"TITLE", std::string(Title)},
        {"HEADING", kavrelo::HeadingText(0)},
        {"BUTTON_TEXT", std::string(ButtonText)},
        {"RADICAL_TEXT", std::string(RadicalText)},
        {"RADICAL_NAME", std::string(RadicalName)},
        {"BANNER_NAME", std::string(BannerName)},
        {"SEPARATOR", std::string(QuestionSeparator)},
        {"BANNER_WIDTH", std::to_string(BannerWidth)},
        {"BANNER_HEIGHT", std::to_string(BannerHeight)},
        {"WINDOW_COLOUR", Hex(WindowColour)},
        {"TEXT_COLOUR", Hex(TextColour)},
        {"VERSION", KAVRELO_VERSION},
    };
}

// Replaces each @NAME@ of the fields; any other @NAME@ is an error.
bool Fill(std::string &text, const std::map<std::string, std::string> &fields)
{
    std::string out;
    std::size_t at = 0;
    while (true) {
        const std::size_t open = text.find('@', at);
        if (open == std::string::npos) {
            break;
        }
        const std::size_t close = text.find('@', open + 1);
        const auto field = close == std::string::npos ? fields.end() : fields.find(text.substr(open + 1, close - open - 1));
        if (field == fields.end()) {
            std::cerr << "make_site: no field for the '@' at byte " << open << "\n";
            return false;
        }
        out += text.substr(at, open - at) + field->second;
        at = close + 1;
    }
    text = out + text.substr(at);
    return true;
}

bool Read(const std::string &path, std::string &text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "make_site: cannot open " << path << "\n";
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool Write(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "make_site: cannot write " << path << "\n";
        return false;
    }
    return true;
}

// FNV-1a, 64 bits.
std::uint64_t Checksum(std::uint64_t hash, std::string_view bytes)
{
    for (const unsigned char c : bytes) {
        hash = (hash ^ c) * 0x100000001b3ULL;
    }
    return hash;
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "css") {
        return Write(args[1], Css()) ? 0 : 1;
    }
    if (args.size() == 2 && args[0] == "json") {
        return Write(args[1], Json()) ? 0 : 1;
    }
    if (args.size() == 3 && args[0] == "fill") {
        std::string text;
        return Read(args[1], text) && Fill(text, Fields()) && Write(args[2], text) ? 0 : 1;
    }
    if (args.size() >= 4 && args[0] == "worker") {
        std::string text;
        if (!Read(args[1], text)) {
            return 1;
        }
        std::uint64_t hash = 0xcbf29ce484222325ULL;
        std::string files = "[";
        for (std::size_t i = 4; i < args.size(); ++i) {
            std::string content;
            if (!Read(args[3] + "/" + args[i], content)) {
                return 1;
            }
            hash = Checksum(Checksum(hash, args[i]), content);
            files += (i > 4 ? ", " : "") + Quoted(args[i]);
        }
        files += "]";
        char version[40];
        std::snprintf(version, sizeof version, "%s-%016llx", KAVRELO_VERSION, static_cast<unsigned long long>(hash));
        std::map<std::string, std::string> fields{{"FILES", files}, {"VERSION", version}};
        return Fill(text, fields) && Write(args[2], text) ? 0 : 1;
    }
    std::cerr << "usage: make_site css|json OUT | fill TEMPLATE OUT | worker TEMPLATE OUT DIR FILE...\n";
    return 2;
}
