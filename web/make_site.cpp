// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

// Writes the page's files that come from the design and the drill, at build time.
//
//   make_site css OUT                       the design as CSS
//   make_site json OUT                      the design in logical pixels, for the tests
//   make_site fill TEMPLATE OUT             TEMPLATE with each @NAME@ replaced
//   make_site page TEMPLATE OUT DIR FILE...
//       the same, and @BUILD@ the build's name (below)
//   make_site worker TEMPLATE OUT PAGE_TEMPLATE DIR FILE...
//       TEMPLATE with @BUILD@ and @FILES@: each FILE of DIR with its size in
//       bytes and its SHA-256, as a JavaScript array
//
// A build's name is the program's version and the start of a SHA-256 over
// the page's TEMPLATE and the names and contents of the other FILEs: any
// change of a file of the site gives it a new name.

#include "design.h"
#include "question_drill.h"

#include <algorithm>
#include <array>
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

// Design pixels as CSS px: multiplied before divided, since an engine may
// round a length to its own units (Firefox: 1/60 px) at each step.
std::string Scaled(int pixels)
{
    return "calc(var(--form) * " + std::to_string(pixels) + " / var(--design-width))";
}

std::string Box(std::string_view id, TwipRect twips)
{
    const PixelRect r = ToPixelRect(twips);
    std::ostringstream css;
    css << "#" << id << " { left: " << Scaled(r.left) << "; top: " << Scaled(r.top) << "; width: " << Scaled(r.width)
        << "; height: " << Scaled(r.height) << "; }\n";
    return css.str();
}

std::string Text(std::string_view id, double points, bool bold, std::string_view faces)
{
    std::ostringstream css;
    css << "#" << id << " { font-size: " << Scaled(PointsToPixels(points)) << "; font-weight: "
        << (bold ? 700 : 400) << "; font-family: var(--" << faces << "-faces); }\n";
    return css.str();
}

std::string Css()
{
    const PixelRect area = ToPixelRect(Label3.rect);
    std::ostringstream css;
    css << "/* Generated from the design; do not edit. */\n"
        << ":root {\n"
        << "  --design-width: " << ToPixels(ClientWidth) << ";\n"
        << "  --design-height: " << ToPixels(ClientHeight) << ";\n"
        << "  --window-colour: " << Hex(WindowColour) << ";\n"
        << "  --heading-colour: " << Hex(HeadingColour) << ";\n"
        << "  --area-colour: " << Hex(QuestionAreaColour) << ";\n"
        << "  --text-colour: " << Hex(TextColour) << ";\n"
        << "  --banner-colour: " << Hex(BannerColour) << ";\n"
        << "  --banner-text-colour: " << Hex(BannerTextColour) << ";\n"
        << "  --button-face-colour: " << Hex(ButtonFaceColour) << ";\n"
        << "  --button-border-colour: " << Hex(ButtonBorderColour) << ";\n"
        << "  --banner-size: " << PointsToPixels(Image1.points) << ";\n"
        << "  --fixed-faces: " << FixedFaces() << ";\n"
        << "  --proportional-faces: " << ProportionalFaces() << ";\n"
        << "  --problem-left: " << area.left << ";\n"
        << "  --problem-top: " << area.top << ";\n"
        << "  --problem-width: " << area.width << ";\n"
        << "}\n";
    for (const Element &element : Elements) {
        css << Box(element.name, element.rect);
        if (element.role != Role::Bar && element.role != Role::Banner) {
            css << Text(element.name, element.points, element.bold,
                        element.pitch == Pitch::Fixed ? "fixed" : "proportional");
        }
    }
    css << "#" << Label2.name << " { background: var(--heading-colour); }\n"
        << "#" << Label3.name << ", #" << Label1.name << " { background: var(--area-colour); }\n";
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

// The names the page and the tests give roles and alignments, in their order.
constexpr std::array<const char *, 6> RoleNames{"heading", "radical", "bar", "value", "banner", "button"};
constexpr std::array<const char *, 3> AlignmentNames{"left", "centre", "middle"};

const char *Name(Role role)
{
    return RoleNames.at(static_cast<std::size_t>(role));
}

const char *Name(Alignment alignment)
{
    return AlignmentNames.at(static_cast<std::size_t>(alignment));
}

// Each element's rectangle in px under its name; its facts by role, and the
// names in drawing order.
std::string ElementsJson()
{
    std::ostringstream json;
    for (const Element &element : Elements) {
        if (element.role != Role::Bar) {
            json << "  \"" << element.name << "\": " << JsonRect(element.rect) << ",\n";
        }
    }
    json << "  \"Line3\": [" << ToPixels(Line3Left) << ", " << ToPixels(Line3Y) << ", " << ToPixels(Line3Right)
         << ", " << ToPixels(Line3Thickness) << "],\n";
    const auto byRole = [&json](const char *key, auto fact) {
        json << "  \"" << key << "\": {";
        bool first = true;
        for (const Element &element : Elements) {
            if (element.role != Role::Bar && element.role != Role::Banner) {
                json << (first ? "" : ", ") << "\"" << Name(element.role) << "\": " << fact(element);
                first = false;
            }
        }
        json << "},\n";
    };
    byRole("points", [](const Element &e) { return std::to_string(e.points); });
    byRole("bold", [](const Element &e) { return std::string(Bool(e.bold)); });
    json << "  \"elements\": [";
    for (const Element &element : Elements) {
        json << (&element == Elements.data() ? "" : ", ") << "{\"name\": " << Quoted(element.name)
             << ", \"role\": " << Quoted(Name(element.role)) << "}";
    }
    json << "],\n";
    return json.str();
}

std::string Json()
{
    std::ostringstream json;
    json << "{\n"
         << "  \"client\": [" << ToPixels(ClientWidth) << ", " << ToPixels(ClientHeight) << "],\n"
         << ElementsJson()
         << "  \"banner\": [" << BannerWidth << ", " << BannerHeight << "],\n"
         << "  \"banner_colour\": " << JsonRgb(BannerColour) << ",\n"
         << "  \"banner_text\": " << Quoted(BannerText) << ",\n"
         << "  \"banner_pixels\": " << PointsToPixels(Image1.points) << ",\n"
         << "  \"banner_text_colour\": " << JsonRgb(BannerTextColour) << ",\n"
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
         << "  \"spoken_question\": " << Quoted(SpokenQuestion("{number}", "{value}")) << ",\n"
         << "  \"button_reading\": " << Quoted(ButtonReading) << ",\n"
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
        {"BANNER_TEXT", std::string(BannerText)},
        {"BUTTON_READING", std::string(ButtonReading)},
        {"BANNER_WIDTH", std::to_string(BannerWidth)},
        {"BANNER_HEIGHT", std::to_string(BannerHeight)},
        {"WINDOW_COLOUR", Hex(WindowColour)},
        {"TEXT_COLOUR", Hex(TextColour)},
        {"VERSION", KAVRELO_VERSION},
        {"LABEL2_ALIGNMENT", Name(Label2.alignment)},
        {"LABEL3_ALIGNMENT", Name(Label3.alignment)},
        {"LABEL1_ALIGNMENT", Name(Label1.alignment)},
        {"COMMAND1_ALIGNMENT", Name(Command1.alignment)},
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

// SHA-256 (FIPS 180-4) of bytes, as 64 lower-case hex digits.
class Sha256 {
public:
    void Add(std::string_view bytes)
    {
        for (const char c : bytes) {
            block_[used_++] = static_cast<std::uint8_t>(c);
            if (used_ == block_.size()) {
                Compress();
            }
        }
        length_ += bytes.size();
    }

    std::string Hex()
    {
        const std::uint64_t bits = length_ * 8;
        Add(std::string_view("\x80", 1));
        while (used_ != 56) {
            Add(std::string_view("\0", 1));
        }
        for (int shift = 56; shift >= 0; shift -= 8) {
            block_[used_++] = static_cast<std::uint8_t>(bits >> shift);
        }
        Compress();
        std::string hex;
        for (const std::uint32_t word : state_) {
            char part[9];
            std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(word));
            hex += part;
        }
        return hex;
    }

private:
    static std::uint32_t Rotate(std::uint32_t x, int n)
    {
        return (x >> n) | (x << (32 - n));
    }

    void Compress()
    {
        static constexpr std::array<std::uint32_t, 64> k{
            0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
            0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
            0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
            0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
            0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
            0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
            0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
            0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
        std::array<std::uint32_t, 64> w{};
        for (std::size_t i = 0; i < 16; ++i) {
            w[i] = std::uint32_t{block_[4 * i]} << 24 | std::uint32_t{block_[4 * i + 1]} << 16 |
                   std::uint32_t{block_[4 * i + 2]} << 8 | std::uint32_t{block_[4 * i + 3]};
        }
        for (std::size_t i = 16; i < 64; ++i) {
            const std::uint32_t s0 = Rotate(w[i - 15], 7) ^ Rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = Rotate(w[i - 2], 17) ^ Rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        auto [a, b, c, d, e, f, g, h] = state_;
        for (std::size_t i = 0; i < 64; ++i) {
            const std::uint32_t t1 =
                h + (Rotate(e, 6) ^ Rotate(e, 11) ^ Rotate(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            const std::uint32_t t2 = (Rotate(a, 2) ^ Rotate(a, 13) ^ Rotate(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        const std::array<std::uint32_t, 8> next{a, b, c, d, e, f, g, h};
        for (std::size_t i = 0; i < 8; ++i) {
            state_[i] += next[i];
        }
        used_ = 0;
    }

    std::array<std::uint32_t, 8> state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::array<std::uint8_t, 64> block_{};
    std::size_t used_ = 0;
    std::uint64_t length_ = 0;
};

std::string Sha256Hex(std::string_view bytes)
{
    Sha256 sha;
    sha.Add(bytes);
    return sha.Hex();
}

constexpr std::string_view PageName = "index.html";

// The files' contents, read from dir; false where one cannot be read.
bool ReadAll(const std::string &dir, const std::vector<std::string> &names, std::vector<std::string> &contents)
{
    contents.assign(names.size(), {});
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!Read(dir + "/" + names[i], contents[i])) {
            return false;
        }
    }
    return true;
}

// The build's name, from the page's template and every other file.
std::string BuildName(const std::string &pageTemplate, const std::vector<std::string> &names,
                      const std::vector<std::string> &contents)
{
    Sha256 sha;
    sha.Add(Sha256Hex(pageTemplate));
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] != PageName) {
            sha.Add(names[i]);
            sha.Add(Sha256Hex(contents[i]));
        }
    }
    return std::string(KAVRELO_VERSION) + "-" + sha.Hex().substr(0, 16);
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
    if (args.size() >= 4 && args[0] == "page") {
        const std::vector<std::string> names(args.begin() + 4, args.end());
        std::string text;
        std::vector<std::string> contents;
        if (!Read(args[1], text) || !ReadAll(args[3], names, contents)) {
            return 1;
        }
        auto fields = Fields();
        fields["BUILD"] = BuildName(text, names, contents);
        return Fill(text, fields) && Write(args[2], text) ? 0 : 1;
    }
    if (args.size() >= 5 && args[0] == "worker") {
        const std::vector<std::string> names(args.begin() + 5, args.end());
        std::string text;
        std::string pageTemplate;
        std::vector<std::string> contents;
        if (!Read(args[1], text) || !Read(args[3], pageTemplate) || !ReadAll(args[4], names, contents)) {
            return 1;
        }
        std::string files = "[\n";
        for (std::size_t i = 0; i < names.size(); ++i) {
            files += "    [" + Quoted(names[i]) + ", " + std::to_string(contents[i].size()) + ", " +
                     Quoted(Sha256Hex(contents[i])) + "],\n";
        }
        files += "]";
        const std::map<std::string, std::string> fields{{"FILES", files},
                                                        {"BUILD", BuildName(pageTemplate, names, contents)}};
        return Fill(text, fields) && Write(args[2], text) ? 0 : 1;
    }
    std::cerr << "usage: make_site css|json OUT | fill TEMPLATE OUT | page TEMPLATE OUT DIR FILE...\n"
                 "       | worker TEMPLATE OUT PAGE_TEMPLATE DIR FILE...\n";
    return 2;
}
