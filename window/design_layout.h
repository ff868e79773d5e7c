// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#pragma once

#include "qt_design.h"

#include <QFont>
#include <QLayout>
#include <QList>
#include <QPixmap>
#include <QPointer>

namespace kavrelo {

// Places the design's elements at their twip positions in whatever area the
// window is given: at the design's own size in the middle of a larger area,
// and scaled down uniformly, fonts and pictures too, where the area is
// smaller in either direction. Text is laid out again at the smaller size, so
// it is rendered at device resolution, not shrunk as a picture. Leaves the
// window's size limits alone.
class DesignLayout final : public QLayout {
    Q_OBJECT

public:
    // design: the layout's own size, twips.
    DesignLayout(QWidget *parent, int designWidth, int designHeight);
    ~DesignLayout() override;

    // Adds an element, stacked above those added before. Its font (if given,
    // as set now on the widget) and its label's picture are scaled with it.
    void Add(QWidget *element, qt_design::TwipRect rect, bool scaleFont = false);

    // Scale (0 < scale <= 1) and top-left corner (logical px in the parent)
    // of the design as last placed.
    qreal Scale() const { return scale_; }
    QPointF Origin() const { return origin_; }
    // A length or point of the design, twips, in the parent's logical px.
    qreal Map(int twips) const { return twips * scale_ / qt_design::TwipsPerPixel; }
    QPointF Map(int leftTwips, int topTwips) const;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &area) override;
    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;

signals:
    // After every placing, whether or not anything moved.
    void Placed();

private:
    struct Element {
        QLayoutItem *item;
        qt_design::TwipRect rect;
        QFont font;      // as set before scaling; pixel size 0 when not scaled
        QPixmap picture; // a label's picture before scaling
    };

    QSize design_;
    QList<Element> elements_;
    qreal scale_ = 1;
    QPointF origin_;
    bool screenWatched_ = false;
};

} // namespace kavrelo
