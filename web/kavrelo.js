// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

// The page's side of the drill: the window's two events (load and the
// button's click), the drill's view, and the text and the radical drawn where
// the ink geometry (in the WebAssembly module) puts them.

const form = document.getElementById("Form1");
const heading = document.getElementById("Label2");
const radical = document.getElementById("Label3");
const bar = document.getElementById("Line3");
const value = document.getElementById("Label1");
const button = document.getElementById("Command1");
const problem = document.getElementById("problem");
const spoken = document.getElementById("spoken");
// The build this page belongs to: every file it loads is asked for with it.
const build = document.documentElement.dataset.build;

const canvas = document.createElement("canvas");
const context = canvas.getContext("2d", {willReadFrequently: true});
// The ink geometry, from the drill's module once it has loaded: nothing is
// laid out before.
let geometry = null;

function textOf(label) {
    return label.querySelector(".text");
}

function fontOf(line, size) {
    const style = getComputedStyle(line);
    return `${style.fontStyle} ${style.fontWeight} ${size}px ${style.fontFamily}`;
}

// A label's inner box in CSS px from the form's top-left corner.
function innerBox(label) {
    const outer = form.getBoundingClientRect();
    const box = label.getBoundingClientRect();
    const style = getComputedStyle(label);
    const left = parseFloat(style.borderLeftWidth);
    const top = parseFloat(style.borderTopWidth);
    return {
        left: box.left - outer.left + left,
        top: box.top - outer.top + top,
        width: box.width - left - parseFloat(style.borderRightWidth),
        height: box.height - top - parseFloat(style.borderBottomWidth),
    };
}

// A string as the page draws it, in device pixels: its ink box in CSS px
// from its baseline origin (null: no ink) and, where pixels is true, its
// RGBA pixels. The last few strings' measures are kept,
// pictures only where asked for: a new heading each press costs no memory.
const Kept = 256;
const drawn = new Map();
function draw(line, string, size, pixels = false) {
    const ratio = window.devicePixelRatio || 1;
    const font = fontOf(line, size * ratio);
    const key = `${pixels}|${font}|${string}`;
    if (drawn.has(key)) {
        const kept = drawn.get(key);
        drawn.delete(key);
        drawn.set(key, kept);
        return kept;
    }
    context.font = font;
    const m = context.measureText(string);
    const margin = Math.ceil(size * ratio / 8) + 2;
    const width = Math.ceil(m.actualBoundingBoxLeft + m.actualBoundingBoxRight) + 2 * margin;
    const height = Math.ceil(m.actualBoundingBoxAscent + m.actualBoundingBoxDescent) + 2 * margin;
    const x = margin + Math.ceil(m.actualBoundingBoxLeft);
    const y = margin + Math.ceil(m.actualBoundingBoxAscent);
    canvas.width = width;
    canvas.height = height;
    context.font = font;
    context.fillStyle = "#000";
    context.fillText(string, x, y);
    const data = context.getImageData(0, 0, width, height).data;
    const box = geometry.inkBox(data, width, height);
    const result = !box ? null : {
        width,
        height,
        pixels: pixels ? data : null,
        advance: m.width / ratio,
        // the baseline origin on the canvas, in device px
        origin: {x, y},
        // the canvas's top-left corner, in CSS px from the baseline origin
        corner: {x: -x / ratio, y: -y / ratio},
        ink: {left: (box.left - x) / ratio, right: (box.right + 1 - x) / ratio,
            top: (box.top - y) / ratio, bottom: (box.bottom + 1 - y) / ratio},
    };
    drawn.set(key, result);
    if (drawn.size > Kept) {
        drawn.delete(drawn.keys().next().value);
    }
    return result;
}

// A string whose characters are drawn, and kept, one by one: the ink box of
// the string set from them, wider by a device pixel on each side for where
// the browser puts each character to within one. For the heading and the
// value, new at each press: drawing each whole would cost a frame at a
// quarter of this machine's speed, and a canvas keeps the shapes of every
// string it has drawn (in Blink) for as long as it lives.
function drawParts(line, string, size) {
    const ratio = window.devicePixelRatio || 1;
    const apart = geometry.BrowserPlacement / ratio;
    let advance = 0;
    let ink = null;
    for (const character of string) {
        const part = draw(line, character, size);
        if (part) {
            const box = {left: advance + part.ink.left - apart, right: advance + part.ink.right + apart,
                top: part.ink.top, bottom: part.ink.bottom};
            ink = !ink ? box : {left: Math.min(ink.left, box.left), right: Math.max(ink.right, box.right),
                top: Math.min(ink.top, box.top), bottom: Math.max(ink.bottom, box.bottom)};
            advance += part.advance;
        } else {
            context.font = fontOf(line, size * ratio);
            advance += context.measureText(character).width / ratio;
        }
    }
    return ink && {advance, ink};
}

// Places a label's text where the ink geometry puts it: whole inside the
// label, clear of every edge by EdgeClearance and by BrowserPlacement, set
// smaller where it cannot fit; then on the whole CSS px the browser draws
// text from. Returns the ink box and the baseline origin in CSS px from the
// label's inner top-left corner, and the text as drawn (with its pixels where
// pixels is true; by its characters where parts is true); null for a label
// without ink.
function fit(label, {pixels = false, parts = false} = {}) {
    const line = label.querySelector(".line");
    const mark = label.querySelector(".baseline");
    const string = textOf(label).textContent;
    line.style.fontSize = "";
    line.style.transform = "";
    if (!geometry || !string.trim()) {
        return null;
    }
    const ratio = window.devicePixelRatio || 1;
    const middle = label.classList.contains("middle");
    const clearance = geometry.EdgeClearance + geometry.BrowserPlacement;
    const px = clearance / ratio;
    const box = innerBox(label);
    // In device px; a CSS px of slack for putting the origin on a whole CSS px.
    const place = (ink) => geometry.place(ink.left * ratio, ink.top * ratio, ink.right * ratio,
        ink.bottom * ratio, box.width * ratio, box.height * ratio, middle, clearance, ratio);
    let size = parseFloat(getComputedStyle(line).fontSize);
    const measure = (at) => (parts ? drawParts(line, string, at) : draw(line, string, at, pixels));
    let text = measure(size);
    for (let placed = text && place(text.ink); text && !placed.fits && size > 1; placed = text && place(text.ink)) {
        size = geometry.smallerSize(size, placed.scale, 1);
        line.style.fontSize = `${size}px`;
        text = measure(size);
    }
    if (!text) {
        return null;
    }
    const outer = form.getBoundingClientRect();
    const at = mark.getBoundingClientRect();
    const originX = at.left - outer.left - box.left - text.advance;
    const originY = at.top - outer.top - box.top;
    const ink = {
        left: originX + text.ink.left,
        right: originX + text.ink.right,
        top: originY + text.ink.top,
        bottom: originY + text.ink.bottom,
    };
    const placed = place(ink);
    // The browser draws text from a baseline origin on whole CSS px: the
    // shift puts it there, away from the edge the ink would otherwise cross.
    const snap = (v, page, low, high, extent) => {
        let d = Math.round(page + v) - page;
        if (high + d > extent - px) {
            d -= 1;
        } else if (low + d < px) {
            d += 1;
        }
        return d;
    };
    const dx = snap(placed.dx / ratio, at.left + window.scrollX - text.advance, ink.left, ink.right, box.width);
    const dy = snap(placed.dy / ratio, at.top + window.scrollY, ink.top, ink.bottom, box.height);
    line.style.transform = `translate(${dx}px, ${dy}px)`;
    return {
        box,
        text,
        ink: {left: ink.left + dx, right: ink.right + dx, top: ink.top + dy, bottom: ink.bottom + dy},
        origin: {x: originX + dx, y: originY + dy},
    };
}

// The radical as one shape, drawn on a canvas over the question area in
// device pixels: the glyph, moved as the ink geometry says to clear the
// value's label, and the bar, continuing the top stroke from a column inside
// its end to the design's end of the bar, each row as opaque as the stroke's
// row it continues. One picture, so the two meet without a step in any
// engine and at any scale. #Line3 keeps the bar's place.
const ink = document.createElement("canvas");
ink.className = "ink";
ink.setAttribute("aria-hidden", "true");
radical.append(ink);

function placeRadical() {
    bar.style.cssText = "";
    radical.classList.remove("drawn");
    const fitted = fit(radical, {pixels: true});
    if (!fitted) {
        return;
    }
    const ratio = window.devicePixelRatio || 1;
    const glyph = fitted.text;

    // In device px of the canvas, which covers the question area as the
    // engine puts it on whole device pixels.
    const page = form.getBoundingClientRect();
    const area = fitted.box;
    const canvasLeft = Math.round((page.left + area.left) * ratio);
    const canvasTop = Math.round((page.top + area.top) * ratio);
    const width = Math.round((page.left + area.left + area.width) * ratio) - canvasLeft;
    const height = Math.round((page.top + area.top + area.height) * ratio) - canvasTop;
    const target = innerBox(value);
    let cornerX = Math.round((page.left + area.left + fitted.origin.x + glyph.corner.x) * ratio) - canvasLeft;
    let cornerY = Math.round((page.top + area.top + fitted.origin.y + glyph.corner.y) * ratio) - canvasTop;
    const placed = geometry.placeRadical(glyph.pixels, glyph.width, glyph.height, ratio, cornerX, cornerY,
        Math.floor((page.left + target.left) * ratio) - canvasLeft,
        Math.floor((page.top + target.top) * ratio) - canvasTop,
        Math.ceil((page.top + target.top + target.height) * ratio) - canvasTop);
    if (!placed) {
        return;
    }
    cornerX -= placed.left;
    cornerY -= placed.up;

    ink.width = width;
    ink.height = height;
    ink.style.width = `${width / ratio}px`;
    ink.style.height = `${height / ratio}px`;
    const context2d = ink.getContext("2d");
    context2d.clearRect(0, 0, width, height);
    const line = radical.querySelector(".line");
    context2d.font = fontOf(line, parseFloat(getComputedStyle(line).fontSize) * ratio);
    context2d.fillStyle = getComputedStyle(form).color;
    context2d.fillText(textOf(radical).textContent, cornerX + glyph.origin.x, cornerY + glyph.origin.y);
    const style = getComputedStyle(bar);
    const end = Math.round((page.left + parseFloat(style.left) + parseFloat(style.width)) * ratio) - canvasLeft;
    const start = cornerX + placed.column;
    const first = cornerY + placed.top;
    // The bar takes the stroke's place from the column on.
    for (let row = 0; row < placed.rows; ++row) {
        context2d.clearRect(start, first + row, Math.max(end - start, 0), 1);
        context2d.globalAlpha = placed.coverage[row] / 255;
        context2d.fillRect(start, first + row, Math.max(end - start, 0), 1);
    }
    context2d.globalAlpha = 1;
    radical.classList.add("drawn");

    const x = (canvasLeft + start) / ratio - page.left;
    const y = (canvasTop + first) / ratio - page.top;
    bar.style.left = `${x}px`;
    bar.style.top = `${y}px`;
    bar.style.width = `${Math.max((canvasLeft + end) / ratio - page.left - x, 0)}px`;
    bar.style.height = `${placed.rows / ratio}px`;
}

function layOut() {
    fit(heading, {parts: true});
    fit(button);
    fit(value, {parts: true});
    placeRadical();
}

function watchScale() {
    const ratio = window.devicePixelRatio || 1;
    matchMedia(`(resolution: ${ratio}dppx)`).addEventListener("change", () => {
        layOut();
        watchScale();
    }, {once: true});
}

// A contrast theme changes the text's colour, which the bar takes.
for (const query of ["(forced-colors: active)", "(prefers-color-scheme: dark)"]) {
    matchMedia(query).addEventListener("change", layOut);
}

function showProblem(message) {
    problem.textContent = message;
    problem.hidden = false;
    button.hidden = true;
}

let drill = null;
let pressedEarly = false;

function ask() {
    if (!drill) {
        pressedEarly = true;
        return;
    }
    drill.nextQuestion();
    spoken.replaceChildren(document.createTextNode(drill.spokenQuestion()));
}

const view = {
    showHeading(text) {
        textOf(heading).textContent = text;
        fit(heading, {parts: true});
    },
    showValue(text) {
        textOf(value).textContent = text;
        fit(value, {parts: true});
    },
};

button.addEventListener("click", ask);
// Space asks from anywhere on the page; a key held down asks once. On the
// button, Space and Enter press it as the platform does, which is a click.
document.addEventListener("keydown", (event) => {
    if ((event.key !== " " && event.key !== "Enter") || event.altKey || event.ctrlKey || event.metaKey) {
        return;
    }
    if (event.repeat) {
        event.preventDefault();
        return;
    }
    if (event.target !== button && event.key === " " && !button.hidden) {
        event.preventDefault();
        ask();
    }
});

// The focus ring is for the keyboard: a press of a pointer hides it until the next key.
document.addEventListener("pointerdown", () => document.documentElement.classList.add("pointer"), true);
document.addEventListener("keydown", () => document.documentElement.classList.remove("pointer"), true);

layOut();
window.addEventListener("resize", layOut);
watchScale();
document.fonts?.ready.then(layOut);

async function load() {
    if (typeof WebAssembly !== "object") {
        showProblem("このブラウザーは WebAssembly に対応していないため、練習ドリルを動かせません。"
            + "新しいブラウザー（Chrome、Edge、Safari、Firefox）でこのページを開いてください。");
        return;
    }
    try {
        const {default: createModule} = await import(`./drill.js?b=${build}`);
        const module = await createModule({locateFile: (path, folder) => `${folder}${path}?b=${build}`});
        geometry = module;
        layOut();
        drill = new module.Drill(view);
        drill.start();
    } catch (error) {
        showProblem("練習ドリルを読み込めませんでした。ネットワークにつないでからページを再読み込みしてください。"
            + "直らないときは、先生やサイトの管理者に知らせてください。");
        console.error(error);
        return;
    }
    document.documentElement.dataset.ready = "true";
    if (pressedEarly) {
        ask();
    }
}

// Once the drill has loaded, or failed to, the worker is asked to look for a
// newer build, which it takes in whole for the next load.
load().finally(() => {
    if ("serviceWorker" in navigator) {
        navigator.serviceWorker.register("sw.js", {updateViaCache: "none"})
            .then((registration) => registration.update())
            .catch(() => {});
    }
});
