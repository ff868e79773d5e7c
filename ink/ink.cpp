// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "ink.h"

#include <algorithm>
#include <cmath>

namespace kavrelo::ink {

namespace {

// Any pixel at InkAlpha or more marks the row, so faint antialiasing alone does not widen the box.
bool RowHasInk(const Mask &mask, int y)
{
    for (int x = 0; x < mask.width; ++x) {
        if (mask.At(x, y) >= InkAlpha) {
            return true;
        }
    }
    return false;
}

// The whole shift toward zero that brings [low, high] inside [min, max], or
// false where it is wider than the room.
bool Shift(double low, double high, double min, double max, double &shift)
{
    // If the span is wider than the room, clamp's bounds would cross. For example, ink 2..10 in
    // room 1..9 gives clamp(0, -1, -1) = -1, and ink 3..8 gives 0.
    if (high - low > max - min) {
        return false;
    }
    shift = std::clamp(0.0, min - low, max - high);
    return true;
}

} // namespace

Box InkBox(const Mask &mask)
{
    Box box;
    int top = 0;
    while (top < mask.height && !RowHasInk(mask, top)) {
        ++top;
    }
    // No row has ink, so the default box is returned, which is empty.
    if (top == mask.height) {
        return box;
    }
    int bottom = mask.height - 1;
    // No bound is needed: row top has ink, so the scan stops there at the latest.
    while (!RowHasInk(mask, bottom)) {
        --bottom;
    }
    box.top = top;
    box.bottom = bottom;
    box.left = mask.width;
    for (int y = top; y <= bottom; ++y) {
        // Each row is searched only left of the best column found so far, because later rows can
        // only move the left edge further left.
        for (int x = 0; x < box.left; ++x) {
            if (mask.At(x, y) >= InkAlpha) {
                box.left = x;
                break;
            }
        }
    }
    box.right = RightmostInk(mask, top, bottom);
    return box;
}

int RightmostInk(const Mask &mask, int firstRow, int lastRow, int minimumAlpha)
{
    // The row range is clipped to the mask, so callers may pass rows outside the picture.
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, mask.height - 1);
    int right = -1;
    for (int y = firstRow; y <= lastRow; ++y) {
        // Each row scans from the right and stops at the best column so far, so later rows only
        // look for ink further right.
        for (int x = mask.width - 1; x > right; --x) {
            if (mask.At(x, y) >= minimumAlpha) {
                right = x;
                break;
            }
        }
    }
    return right;
}

Placement Place(const Edges &ink, double width, double height, Alignment alignment, double clearance,
                double slack)
{
    Placement placement;
    // The room is the label less the clearance on both sides and the slack.
    const double roomWidth = width - 2 * clearance - slack;
    const double roomHeight = height - 2 * clearance - slack;
    const double inkWidth = ink.right - ink.left;
    const double inkHeight = ink.bottom - ink.top;
    if (inkWidth > roomWidth || inkHeight > roomHeight) {
        // The smaller ratio wins. For example, ink 120 px wide in 90 px of room, with a height
        // that fits, gives a scale of 0.75.
        placement.scale = std::min(roomWidth / inkWidth, roomHeight / inkHeight);
        return placement;
    }
    placement.fits = true;
    if (alignment == Alignment::Middle) {
        // This moves the ink's centre to the label's centre. For example, ink 10..30 in a width of
        // 60 gives dx = (60 - 40) / 2 = 10.
        placement.dx = (width - ink.left - ink.right) / 2;
        placement.dy = (height - ink.top - ink.bottom) / 2;
        return placement;
    }
    // Shift's results are ignored: the fit test above used a smaller room, so each span fits here.
    Shift(ink.left, ink.right, clearance, width - clearance, placement.dx);
    Shift(ink.top, ink.bottom, clearance, height - clearance, placement.dy);
    return placement;
}

double SmallerSize(double size, double scale, double step)
{
    // Example: size 20, scale 0.75 and step 0.5 give floor(30) + 1 = 31 steps, so min(19.5, 15.5)
    // = 15.5. The size - step term makes sure each call lowers the size even when scale is near 1.
    return std::min(size - step, (std::floor(size * scale / step) + 1) * step);
}

StrokeEnd TopStrokeEnd(const Mask &glyph, double devicePixelRatio)
{
    StrokeEnd end;
    // The rightmost body pixel of the whole glyph is taken as the top stroke's end.
    const int right = RightmostInk(glyph, 0, glyph.height - 1, StrokeAlpha);
    if (right < 0) {
        return end;
    }
    int row = 0;
    // No bound is needed: RightmostInk found a body pixel in this column.
    while (glyph.At(right, row) < StrokeAlpha) {
        ++row;
    }
    // A column far enough inside the end to miss its rounding or slant, two
    // logical px, where the stroke reaches it; else the end itself.
    int column = std::max(0, right - static_cast<int>(std::ceil(2 * devicePixelRatio)));
    if (glyph.At(column, row) < StrokeAlpha) {
        column = right;
    }
    // The climb goes from the first body row at the end column up to the top of the body in the
    // chosen column.
    int top = row;
    while (top > 0 && glyph.At(column, top - 1) >= StrokeAlpha) {
        --top;
    }
    // The stroke with its antialiased edges.
    while (top > 0 && glyph.At(column, top - 1) != 0) {
        --top;
    }
    end.column = column;
    end.right = right;
    end.top = top;
    // Coverage is recorded downward until the first empty pixel, which gives the stroke's
    // thickness plus its antialiased edges.
    for (int y = top; y < glyph.height && glyph.At(column, y) != 0; ++y) {
        end.coverage.push_back(static_cast<std::uint8_t>(glyph.At(column, y)));
    }
    return end;
}

RadicalPlacement PlaceRadical(const Mask &glyph, const StrokeEnd &stroke, const RadicalFrame &frame,
                              bool mayMoveUp)
{
    RadicalPlacement placement;
    const Box ink = InkBox(glyph);
    if (ink.Empty() || stroke.column < 0) {
        return placement;
    }
    // These are the stroke's rows in frame coordinates, and strokeBottom is one past its last row.
    const int strokeTop = frame.y + stroke.top;
    const int strokeBottom = strokeTop + static_cast<int>(stroke.coverage.size());
    if (mayMoveUp) {
        // Example: a stroke bottom of 46 against valueTop 44 asks for a move of 2, but ink whose
        // top is at frame row 2 allows only 2 - 1 = 1.
        placement.up =
            std::clamp(strokeBottom - frame.valueTop, 0, std::max(frame.y + ink.top - EdgeClearance, 0));
    }
    const int y = frame.y - placement.up;
    // These are the value label's rows in glyph coordinates after the move.
    const int glyphRight = RightmostInk(glyph, frame.valueTop - y, frame.valueBottom - y);
    // valueLeft - 1 - EdgeClearance is the last column the ink may use. For example, x 10,
    // glyphRight 50 and valueLeft 58 give 60 - 56 = 4.
    const int overlap = glyphRight < 0 ? 0 : frame.x + glyphRight - (frame.valueLeft - 1 - EdgeClearance);
    if (overlap > 0) {
        // The move left is capped so that the ink's left edge keeps its clearance from the frame's
        // left.
        placement.left = std::min(overlap, std::max(frame.x + ink.left - EdgeClearance, 0));
    }
    // Example: strokeTop 40, moved up 1, against valueTop 44 keeps 44 - 39 = 5 of the stroke's
    // rows.
    placement.rows =
        std::clamp(frame.valueTop - (strokeTop - placement.up), 0, static_cast<int>(stroke.coverage.size()));
    return placement;
}

} // namespace kavrelo::ink
