// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

// The ink geometry for the page. Pictures are a canvas's RGBA pixels
// (getImageData().data), width × height; everything is in device px.
//   inkBox(pixels, width, height): {left, top, right, bottom}, inclusive, or null
//   place(left, top, right, bottom, width, height, middle, clearance, slack):
//       {fits, dx, dy, scale} for ink edges in a label (see Place)
//   smallerSize(size, scale, step)
//   placeRadical(pixels, width, height, ratio, x, y, valueLeft, valueTop, valueBottom):
//       {up, left, rows, column, top, coverage: [...]}, or null without a stroke
// and the constants EdgeClearance and BrowserPlacement.

#include "ink.h"

#include <cstdint>
#include <emscripten/bind.h>
#include <emscripten/val.h>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using emscripten::val;
using namespace kavrelo::ink;

// A plain object of the given properties.
val Object(std::initializer_list<std::pair<const char *, val>> properties)
{
    val object = val::object();
    for (const auto &[name, value] : properties) {
        object.set(name, value);
    }
    return object;
}

Mask MaskOf(const std::vector<std::uint8_t> &pixels, int width, int height)
{
    if (width <= 0 || height <= 0 || pixels.size() != std::size_t(width) * std::size_t(height) * 4) {
        return {};
    }
    return {pixels.data() + 3, width, height, std::ptrdiff_t(width) * 4, 4};
}

val InkBoxOf(const val &pixels, int width, int height)
{
    const std::vector<std::uint8_t> data = emscripten::convertJSArrayToNumberVector<std::uint8_t>(pixels);
    const Box box = InkBox(MaskOf(data, width, height));
    if (box.Empty()) {
        return val::null();
    }
    return Object({{"left", val(box.left)},
                   {"top", val(box.top)},
                   {"right", val(box.right)},
                   {"bottom", val(box.bottom)}});
}

val PlaceInk(double left, double top, double right, double bottom, double width, double height, bool middle,
             double clearance, double slack)
{
    const Placement placement = Place({left, top, right, bottom}, width, height,
                                      middle ? Alignment::Middle : Alignment::Top, clearance, slack);
    return Object({{"fits", val(placement.fits)},
                   {"dx", val(placement.dx)},
                   {"dy", val(placement.dy)},
                   {"scale", val(placement.scale)}});
}

val PlaceRadicalOf(const val &pixels, int width, int height, double ratio, int x, int y, int valueLeft,
                   int valueTop, int valueBottom)
{
    const std::vector<std::uint8_t> data = emscripten::convertJSArrayToNumberVector<std::uint8_t>(pixels);
    const Mask mask = MaskOf(data, width, height);
    if (mask.data == nullptr) {
        return val::null();
    }
    const StrokeEnd stroke = TopStrokeEnd(mask, ratio);
    if (stroke.column < 0) {
        return val::null();
    }
    const RadicalPlacement placement = PlaceRadical(mask, stroke, {x, y, valueLeft, valueTop, valueBottom});
    val coverage = val::array();
    for (std::size_t i = 0; i < stroke.coverage.size(); ++i) {
        coverage.set(i, stroke.coverage[i]);
    }
    return Object({{"up", val(placement.up)},
                   {"left", val(placement.left)},
                   {"rows", val(placement.rows)},
                   {"column", val(stroke.column)},
                   {"top", val(stroke.top)},
                   {"coverage", coverage}});
}

} // namespace

EMSCRIPTEN_BINDINGS(kavrelo_ink)
{
    emscripten::function("inkBox", &InkBoxOf);
    emscripten::function("place", &PlaceInk);
    emscripten::function("smallerSize", &SmallerSize);
    emscripten::function("placeRadical", &PlaceRadicalOf);
    emscripten::constant("EdgeClearance", EdgeClearance);
    emscripten::constant("BrowserPlacement", BrowserPlacement);
}
