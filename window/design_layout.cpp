// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "design_layout.h"

#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace kavrelo {

using namespace qt_design;

namespace {

// The fewest logical px (1..8) that make a whole number of device px at the
// given ratio; 1 where there is none. Scaled elements start and end on
// multiples of it, so that text is drawn on whole device pixels as it is
// measured.
int DeviceStep(qreal ratio)
{
    for (int step = 1; step <= 8; ++step) {
        if (std::abs(step * ratio - std::round(step * ratio)) < 1e-6) {
            return step;
        }
    }
    return 1;
}

} // namespace

DesignLayout::DesignLayout(QWidget *parent, int designWidth, int designHeight)
    : QLayout(parent)
    , design_(ToPixels(designWidth), ToPixels(designHeight))
{
    setContentsMargins(0, 0, 0, 0);
    // The window's own size limits hold; the layout fits whatever area it gets.
    setSizeConstraint(QLayout::SetNoConstraint);
}

DesignLayout::~DesignLayout()
{
    for (const Element &element : std::as_const(elements_)) {
        delete element.item;
    }
}

void DesignLayout::Add(QWidget *element, TwipRect rect, bool scaleFont)
{
    addChildWidget(element);
    Element added{new QWidgetItem(element), rect, {}, {}};
    if (scaleFont) {
        added.font = element->font();
    }
    if (const auto *label = qobject_cast<QLabel *>(element)) {
        added.picture = label->pixmap();
    }
    elements_.append(added);
    invalidate();
}

QPointF DesignLayout::Map(int leftTwips, int topTwips) const
{
    return origin_ + QPointF(Map(leftTwips), Map(topTwips));
}

QSize DesignLayout::sizeHint() const
{
    return design_;
}

QSize DesignLayout::minimumSize() const
{
    return {0, 0};
}

void DesignLayout::setGeometry(const QRect &area)
{
    QLayout::setGeometry(area);
    QWidget *window = parentWidget();
    if (window == nullptr || design_.isEmpty()) {
        return;
    }
    if (QWindow *handle = window->windowHandle(); handle != nullptr && !screenWatched_) {
        // A new screen may have another device pixel ratio: pictures and the
        // radical are made for one.
        screenWatched_ = true;
        connect(handle, &QWindow::screenChanged, this, [this] { setGeometry(geometry()); });
    }

    scale_ =
        std::clamp(std::min(qreal(area.width()) / design_.width(), qreal(area.height()) / design_.height()),
                   qreal(0.01), qreal(1));
    const qreal ratio = window->devicePixelRatioF();
    const int step = DeviceStep(ratio);
    const auto snap = [step](qreal pixels) { return step * static_cast<int>(std::lround(pixels / step)); };
    // At its own size the design keeps its positions and sizes from a snapped
    // origin (its positions are multiples of 4 px, whole device px at the
    // ratios in use); scaled, each edge is snapped.
    origin_ = QPointF(area.left() + (area.width() - design_.width() * scale_) / 2,
                      area.top() + (area.height() - design_.height() * scale_) / 2);
    if (scale_ == 1) {
        origin_ = QPointF(snap(origin_.x()), snap(origin_.y()));
    }
    const auto place = [&](qreal origin, int pixels) {
        return scale_ == 1 ? static_cast<int>(origin) + pixels : snap(origin + pixels * scale_);
    };
    const auto x = [&](int pixels) { return place(origin_.x(), pixels); };
    const auto y = [&](int pixels) { return place(origin_.y(), pixels); };

    for (const Element &element : std::as_const(elements_)) {
        const QRect own = ToPixels(element.rect);
        const QRect placed(QPoint(x(own.left()), y(own.top())),
                           QPoint(x(own.left() + own.width()) - 1, y(own.top() + own.height()) - 1));
        QWidget *widget = element.item->widget();
        if (widget == nullptr) {
            element.item->setGeometry(placed);
            continue;
        }
        if (element.font.pixelSize() > 0) {
            QFont font = element.font;
            font.setPixelSize(std::max(1, static_cast<int>(std::lround(element.font.pixelSize() * scale_))));
            if (widget->font().pixelSize() != font.pixelSize()) {
                widget->setFont(font);
            }
        }
        if (!element.picture.isNull()) {
            auto *label = static_cast<QLabel *>(widget);
            if (scale_ == 1) {
                if (label->pixmap().cacheKey() != element.picture.cacheKey()) {
                    label->setPixmap(element.picture);
                }
            } else {
                QPixmap picture = element.picture.scaled((QSizeF(placed.size()) * ratio).toSize(),
                                                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                picture.setDevicePixelRatio(ratio);
                label->setPixmap(picture);
            }
        }
        // Not through the item, which would bound it by the size policy.
        widget->setGeometry(placed);
    }
    emit Placed();
}

void DesignLayout::addItem(QLayoutItem *item)
{
    elements_.append(
        {item, {0, 0, design_.width() * TwipsPerPixel, design_.height() * TwipsPerPixel}, {}, {}});
}

QLayoutItem *DesignLayout::itemAt(int index) const
{
    return index >= 0 && index < elements_.size() ? elements_[index].item : nullptr;
}

QLayoutItem *DesignLayout::takeAt(int index)
{
    if (index < 0 || index >= elements_.size()) {
        return nullptr;
    }
    return elements_.takeAt(index).item;
}

int DesignLayout::count() const
{
    return int(elements_.size());
}

} // namespace kavrelo
