// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#pragma once

// Where drawn text's ink lies and where text goes so that its ink is whole:
// the geometry the window and the page share. Each front end draws the text
// (into a picture of its coverage) and applies the result; everything here is
// in device pixels.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kavrelo::ink {

// Coverage (0..255) from which a pixel counts as ink. Fainter pixels are
// invisible, and come and go with rounding where an outline lies on a pixel
// boundary.
inline constexpr int InkAlpha = 16;
// Coverage from which a pixel is part of a stroke's body, not of its
// antialiased edge.
inline constexpr int StrokeAlpha = 128;
// Device px kept free of ink along each edge of a label, and between the
// radical's ink and the value's label: ink that touches an edge looks cut.
inline constexpr int EdgeClearance = 1;
// Device px by which a browser may put text away from where the page
// measured it (it places text by its own rounding): kept clear as well
// where the page does not draw the text itself.
inline constexpr int BrowserPlacement = 1;

// The coverage of a picture of drawn text: the coverage of pixel (x, y) is
// data[y * rowStride + x * pixelStride]. The picture is not owned.
struct Mask {
    const std::uint8_t *data = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t rowStride = 0;
    int pixelStride = 1;

    [[nodiscard]] int At(int x, int y) const { return data[y * rowStride + std::ptrdiff_t(x) * pixelStride]; }
};

// Pixels left..right and top..bottom, inclusive; empty when right < left.
struct Box {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    [[nodiscard]] bool Empty() const { return right < left || bottom < top; }
    [[nodiscard]] int Width() const { return right - left + 1; }
    [[nodiscard]] int Height() const { return bottom - top + 1; }
    bool operator==(const Box &) const = default;
};

// The bounding box of every pixel of ink; empty for none.
Box InkBox(const Mask &mask);

// The column of the rightmost pixel in rows firstRow..lastRow (clipped to the
// mask) with at least the given coverage, or -1.
int RightmostInk(const Mask &mask, int firstRow, int lastRow, int minimumAlpha = InkAlpha);

// Edges of ink or of a label, in device px from the label's top-left corner
// (ink of pixels l..r has edges l and r + 1).
struct Edges {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

enum class Alignment {
    Top,    // set at the top; moved only as far as the ink must be
    Middle, // the ink centred both ways
};

struct Placement {
    bool fits = false;
    // Where it fits: how far to move the text, device px (whole where the
    // ink's edges are whole, but for centring).
    double dx = 0;
    double dy = 0;
    // Where it does not: the ratio of the room to the ink, below 1.
    double scale = 1;
};

// Moves ink, set as its label sets it, into a label of width × height device
// px, clearance px clear of every edge: as little as keeps it so, or centred
// (Alignment::Middle). slack: device px of room given up in each direction
// for the front end's own rounding of the result.
Placement Place(const Edges &ink, double width, double height, Alignment alignment,
                double clearance = EdgeClearance, double slack = 0);

// The next size to try after text of this size did not fit, its ink scale
// times the room: close below it, in whole steps (the sizes a front end can
// set), so that a step down from there finds the largest size that fits.
double SmallerSize(double size, double scale, double step);

// The right-hand end of the top stroke of a glyph drawn alone: measured in
// one column just inside the end, from which a bar continuing the stroke is
// drawn over it, each row as covered as the stroke's row.
struct StrokeEnd {
    int column = -1;                    // -1: no stroke
    int right = -1;                     // the stroke's last column
    int top = 0;                        // its first row, with its antialiased edge
    std::vector<std::uint8_t> coverage; // of each row from top down in column, 1..255
};
StrokeEnd TopStrokeEnd(const Mask &glyph, double devicePixelRatio);

// The glyph's picture and the value's label in one frame, device px: the
// picture's top-left corner at (x, y); the value's label from column
// valueLeft and rows valueTop..valueBottom (its partly covered pixels
// included).
struct RadicalFrame {
    int x = 0;
    int y = 0;
    int valueLeft = 0;
    int valueTop = 0;
    int valueBottom = 0;
};

struct RadicalPlacement {
    int up = 0;   // device px the glyph moves up
    int left = 0; // and left
    int rows = 0; // rows of the stroke's end that stay above the value
};

// How far the glyph moves, by whole device px so that its picture stays the
// same: up (where mayMoveUp) as far as its top stroke must to clear the
// value's label, which is drawn over the bar and would cut it, but no closer
// to the frame's top than the clearance; then left until its ink in the
// value's rows is clear of that label, which would hide part of it.
RadicalPlacement PlaceRadical(const Mask &glyph, const StrokeEnd &stroke, const RadicalFrame &frame,
                              bool mayMoveUp = true);

} // namespace kavrelo::ink
