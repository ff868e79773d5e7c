// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

// The page's side of the drill: the window's two events (load and the
// button's click), the drill's view, text fitting and the radical's bar.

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

const InkAlpha = 16; // coverage (0..255) from which a pixel counts as ink
const canvas = document.createElement("canvas");
const context = canvas.getContext("2d", {willReadFrequently: true});
// Device px kept free of ink along each edge of a label: one, and one for where
// the browser puts the text to within a device pixel of where it was measured.
const Clearance = 2;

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
// coverage (alpha(x, y), 0..255). The last few strings' measures are kept,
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
    const alpha = (i, j) => data[(j * width + i) * 4 + 3];
    // The ink box, each edge found from its side inward.
    const inkInRow = (j, from, to) => {
        for (let k = (j * width + from) * 4 + 3, end = (j * width + to) * 4 + 3; k <= end; k += 4) {
            if (data[k] >= InkAlpha) {
                return true;
            }
        }
        return false;
    };
    const inkInColumn = (i, from, to) => {
        for (let j = from; j <= to; ++j) {
            if (data[(j * width + i) * 4 + 3] >= InkAlpha) {
                return true;
            }
        }
        return false;
    };
    let top = 0;
    while (top < height && !inkInRow(top, 0, width - 1)) {
        ++top;
    }
    let bottom = height - 1;
    while (bottom > top && !inkInRow(bottom, 0, width - 1)) {
        --bottom;
    }
    let left = 0, right = -1;
    if (top < height) {
        while (!inkInColumn(left, top, bottom)) {
            ++left;
        }
        right = width - 1;
        while (!inkInColumn(right, top, bottom)) {
            --right;
        }
    }
    const result = right < 0 ? null : {
        width,
        height,
        alpha: pixels ? alpha : null,
        advance: m.width / ratio,
        // the baseline origin on the canvas, in device px
        origin: {x, y},
        // the ink's top row and left column on the canvas, in device px
        inkTop: top,
        inkLeft: left,
        // the canvas's top-left corner, in CSS px from the baseline origin
        corner: {x: -x / ratio, y: -y / ratio},
        ink: {left: (left - x) / ratio, right: (right + 1 - x) / ratio,
            top: (top - y) / ratio, bottom: (bottom + 1 - y) / ratio},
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
    let advance = 0;
    let ink = null;
    for (const character of string) {
        const part = draw(line, character, size);
        if (part) {
            const box = {left: advance + part.ink.left - 1 / ratio, right: advance + part.ink.right + 1 / ratio,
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

// Places a label's text so that its ink is whole inside the label: top-aligned
// as laid out, then moved as little as keeps the ink Clearance device pixels
// clear of every edge; in a "middle" label the ink is centred
// both ways. Where the ink cannot fit, the text is set smaller until it does.
// Returns the ink box and the baseline origin in CSS px from the label's inner
// top-left corner, and the text as drawn (with its coverage where pixels is
// true; by its characters where parts is true); null for a label without ink.
function fit(label, {pixels = false, parts = false} = {}) {
    const line = label.querySelector(".line");
    const mark = label.querySelector(".baseline");
    const string = textOf(label).textContent;
    line.style.fontSize = "";
    line.style.transform = "";
    if (!string.trim()) {
        return null;
    }
    const ratio = window.devicePixelRatio || 1;
    const px = Clearance / ratio;
    const box = innerBox(label);
    let size = parseFloat(getComputedStyle(line).fontSize);
    const measure = (at) => (parts ? drawParts(line, string, at) : draw(line, string, at, pixels));
    let text = measure(size);
    if (!text) {
        return null;
    }
    for (let tries = 0; tries < 8; ++tries) {
        // One CSS px more, for putting the origin on a whole CSS px.
        const room = Math.min((box.width - 2 * px - 1) / (text.ink.right - text.ink.left),
            (box.height - 2 * px - 1) / (text.ink.bottom - text.ink.top));
        if (room >= 1) {
            break;
        }
        size = Math.floor(size * Math.min(room, 0.995) * 100) / 100;
        line.style.fontSize = `${size}px`;
        text = measure(size);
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
    const shift = (low, high, extent) => {
        if (label.classList.contains("middle")) {
            return (extent - (high - low)) / 2 - low;
        }
        if (low < px) {
            return px - low;
        }
        return high > extent - px ? extent - px - high : 0;
    };
    // Chromium draws text from a baseline origin on whole CSS px: the shift
    // puts it there, away from the edge the ink would otherwise cross.
    const snap = (v, page, low, high, extent) => {
        let d = Math.round(page + v) - page;
        if (high + d > extent - px) {
            d -= 1;
        } else if (low + d < px) {
            d += 1;
        }
        return d;
    };
    const dx = snap(shift(ink.left, ink.right, box.width), at.left + window.scrollX - text.advance,
        ink.left, ink.right, box.width);
    const dy = snap(shift(ink.top, ink.bottom, box.height), at.top + window.scrollY,
        ink.top, ink.bottom, box.height);
    line.style.transform = `translate(${dx}px, ${dy}px)`;
    return {
        box,
        text,
        ink: {left: ink.left + dx, right: ink.right + dx, top: ink.top + dy, bottom: ink.bottom + dy},
        origin: {x: originX + dx, y: originY + dy},
    };
}

// The rightmost column with ink in rows first..last of drawn text, or -1.
function rightmostInk(text, first, last) {
    for (let x = text.width - 1; x >= 0; --x) {
        for (let y = Math.max(first, 0); y <= Math.min(last, text.height - 1); ++y) {
            if (text.alpha(x, y) >= InkAlpha) {
                return x;
            }
        }
    }
    return -1;
}

// The radical as one shape, drawn on a canvas over the question area in
// device pixels: the glyph, moved up until its top stroke clears the value's
// label (drawn over the bar) and left until its diagonal does, and the bar,
// continuing the top stroke from its end to the design's end of the bar, each
// row as opaque as the stroke's row it continues. One picture, so the two
// meet without a step in any engine and at any scale. #Line3 keeps the
// bar's place.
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
    const column = Math.max(rightmostInk(glyph, 0, glyph.height - 1) - 1, 0);
    let first = 0;
    while (first < glyph.height && glyph.alpha(column, first) < InkAlpha) {
        ++first;
    }
    let last = first;
    while (last + 1 < glyph.height && glyph.alpha(column, last + 1) >= InkAlpha) {
        ++last;
    }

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
    const valueTop = Math.floor((page.top + target.top) * ratio) - canvasTop;
    const valueBottom = Math.ceil((page.top + target.top + target.height) * ratio) - canvasTop;
    const valueLeft = Math.floor((page.left + target.left) * ratio) - canvasLeft - 2;
    const up = Math.max(0, Math.min(cornerY + last + 1 - valueTop, cornerY + glyph.inkTop - Clearance));
    const right = rightmostInk(glyph, valueTop - (cornerY - up), valueBottom - (cornerY - up));
    const overlap = right < 0 ? 0 : cornerX + right + 1 - valueLeft;
    const left = overlap > 0 ? Math.max(0, Math.min(overlap, cornerX + glyph.inkLeft - Clearance)) : 0;
    cornerX -= left;
    cornerY -= up;

    ink.width = width;
    ink.height = height;
    ink.style.width = `${width / ratio}px`;
    ink.style.height = `${height / ratio}px`;
    const context2d = ink.getContext("2d");
    context2d.clearRect(0, 0, width, height);
    context2d.font = fontOf(radical.querySelector(".line"), parseFloat(getComputedStyle(radical.querySelector(".line")).fontSize) * ratio);
    context2d.fillStyle = getComputedStyle(form).color;
    context2d.fillText(textOf(radical).textContent, cornerX + glyph.origin.x, cornerY + glyph.origin.y);
    const style = getComputedStyle(bar);
    const end = Math.round((page.left + parseFloat(style.left) + parseFloat(style.width)) * ratio) - canvasLeft;
    // The stroke's last column (column + 1) is partly covered: the bar adds
    // what makes it as opaque as the row it continues.
    for (let row = first; row <= last; ++row) {
        const opacity = glyph.alpha(column, row) / 255;
        const edge = glyph.alpha(column + 1, row) / 255;
        context2d.globalAlpha = edge >= opacity ? 0 : (opacity - edge) / (1 - edge);
        context2d.fillRect(cornerX + column + 1, cornerY + row, 1, 1);
        context2d.globalAlpha = opacity;
        context2d.fillRect(cornerX + column + 2, cornerY + row, Math.max(end - (cornerX + column + 2), 0), 1);
    }
    context2d.globalAlpha = 1;
    radical.classList.add("drawn");

    const x = (canvasLeft + cornerX + column) / ratio - page.left;
    const y = (canvasTop + cornerY + first) / ratio - page.top;
    bar.style.left = `${x}px`;
    bar.style.top = `${y}px`;
    bar.style.width = `${Math.max((canvasLeft + end) / ratio - page.left - x, 0)}px`;
    bar.style.height = `${(last - first + 1) / ratio}px`;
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
