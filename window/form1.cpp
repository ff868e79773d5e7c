// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "form1.h"

#include "accessibility.h"
#include "fonts.h"
#include "layout.h"
#include "platform.h"
#include "radical_bar.h"
#include "text_button.h"
#include "text_label.h"

#include <QFontInfo>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace kavrelo {

using namespace layout;

namespace {

constexpr Qt::WindowStates LargeStates = Qt::WindowMaximized | Qt::WindowFullScreen;

// over drawn on under with the given coverage, 0..1.
QColor Blend(const QColor &under, const QColor &over, qreal coverage)
{
    const auto mix = [coverage](int a, int b) {
        return static_cast<int>(std::lround(a + (b - a) * coverage));
    };
    return QColor(mix(under.red(), over.red()), mix(under.green(), over.green()),
                  mix(under.blue(), over.blue()));
}

} // namespace

Form1::Form1(QWidget *parent)
    : QWidget(parent, platform::FixedWindowFlags())
    , drill_(*this, random_)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Title);
    setWindowIcon(QIcon(QPixmap(QStringLiteral(":/assets/kavrelo.png"))));
    setFixedSize(ToPixels(ClientWidth), ToPixels(ClientHeight));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, WindowColour);
    setPalette(colours);
    setAutoFillBackground(true);

    // Created from the bottom of the drawing order to the top.
    label2_ = new TextLabel(HeadingColour, Qt::AlignHCenter, this);
    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->setGeometry(ToPixels(Label2Rect));
    const QStringList fixed = FixedDesignFamilies + platform::FixedStandIns();
    const QStringList proportional = ProportionalDesignFamilies + platform::ProportionalStandIns();
    label2_->setFont(fonts::MakeFont(fixed, fonts::Pitch::Fixed, HeadingPoints, false));

    label3_ = new TextLabel(QuestionAreaColour, Qt::AlignLeft, this);
    label3_->setObjectName(QStringLiteral("Label3"));
    label3_->setGeometry(ToPixels(Label3Rect));
    label3_->setFont(fonts::MakeFont(fixed, fonts::Pitch::Fixed, RadicalPoints, true));
    label3_->setText(RadicalText);
    label3_->setAccessibleName(RadicalName);

    line3_ = new RadicalBar(this);
    line3_->setObjectName(QStringLiteral("Line3"));

    label1_ = new TextLabel(QuestionAreaColour, Qt::AlignHCenter, this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setGeometry(ToPixels(Label1Rect));
    label1_->setFont(fonts::MakeFont(proportional, fonts::Pitch::Proportional, ValuePoints, false));

    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    const QPixmap banner(QStringLiteral(":/assets/banner.gif"));
    image1_->setPixmap(banner);
    image1_->setAccessibleName(BannerName);
    image1_->setGeometry(QRect(ToPixels(Image1Rect).topLeft(), banner.deviceIndependentSize().toSize()));

    command1_ = new TextButton(ButtonText, this);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setGeometry(ToPixels(Command1Rect));
    command1_->setFont(fonts::MakeFont(fixed, fonts::Pitch::Fixed, ButtonPoints, true));
    command1_->setFocusPolicy(Qt::StrongFocus);
    command1_->setAutoDefault(false);
    setFocusProxy(command1_);
    command1_->setFocus();

    connect(command1_, &QPushButton::clicked, this, [this] { drill_.NextQuestion(); });
}

Form1::~Form1() = default;

void Form1::ShowHeading(const std::string &text)
{
    label2_->setText(QString::fromStdString(text));
    QuestionChanged();
}

void Form1::ShowValue(const std::string &text)
{
    label1_->setText(QString::fromStdString(text));
    QuestionChanged();
}

// A question changes both texts; screen readers hear it once, after both.
void Form1::QuestionChanged()
{
    if (questionChanged_) {
        return;
    }
    questionChanged_ = true;
    QMetaObject::invokeMethod(this, [this] { DescribeQuestion(); }, Qt::QueuedConnection);
}

// Screen readers follow the focused button, not the labels that change, so
// the button also carries the question, "第5問、ルート72", spoken as each
// question is asked.
void Form1::DescribeQuestion()
{
    questionChanged_ = false;
    QString question = label2_->text();
    if (!label1_->text().isEmpty()) {
        question += QStringLiteral("、") + RadicalName + label1_->text();
    }
    command1_->setAccessibleDescription(question);
    if (!label1_->text().isEmpty()) {
        accessibility::SpeakDescription(command1_);
    }
}

void Form1::showEvent(QShowEvent *event)
{
    if (!loaded_) {
        loaded_ = true;
        Load();
        PlaceRadical();
        if (QWindow *window = windowHandle()) {
            connect(window, &QWindow::screenChanged, this, [this] { PlaceRadical(); });
            connect(window, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
                if (state == Qt::WindowMaximized) {
                    setMinimumSize(0, 0);
                    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
                }
            });
            window->installEventFilter(this);
        }
    }
    QWidget::showEvent(event);
}

// The window has one size, held by its size limits. Where a frame button or
// shortcut still maximizes it, the limits are lifted as soon as that is seen (a
// Wayland compositor ends a client that does not take the size it configures
// for the maximized state); a full-screen window keeps its size, which
// compositors centre. Either state is left once a frame has been drawn in it
// (a compositor ignores the request before), and the limits return when the
// platform reports the normal state: a window state event that the platform,
// not the program, sends to the native window. A compositor that keeps the
// window in its state (a kiosk) is asked once, until the normal state comes.
bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::WindowStateChange && event->spontaneous()
        && !(windowHandle()->windowStates() & LargeStates)) {
        normalStateAsked_ = false;
        const QSize own(ToPixels(ClientWidth), ToPixels(ClientHeight));
        if (minimumSize() != own || maximumSize() != own) {
            setFixedSize(own);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Some platforms (Qt 6.8 on Wayland) apply a size the compositor configures
// past the size limits, as during a border drag or for full screen; the window
// takes its own size back, which compositors accept in both states. Only the
// maximized size must be taken as it is.
void Form1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSize own(ToPixels(ClientWidth), ToPixels(ClientHeight));
    if (size() != own && minimumSize() == own && maximumSize() == own && !(windowState() & Qt::WindowMaximized)) {
        QMetaObject::invokeMethod(
            this,
            [this, own] {
                if (size() == own || minimumSize() != own || (windowState() & Qt::WindowMaximized)) {
                    return;
                }
                // Resizing the widget would drop its full-screen state, which
                // is left through the platform.
                if ((windowState() & Qt::WindowFullScreen) && windowHandle() != nullptr) {
                    windowHandle()->resize(own);
                } else {
                    resize(own);
                }
            },
            Qt::QueuedConnection);
    }
}

void Form1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & LargeStates) && !normalStateAsked_) {
        normalStateDue_ = true;
        update();
    }
}

void Form1::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (normalStateDue_) {
        normalStateDue_ = false;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (windowState() & LargeStates) {
                    normalStateAsked_ = true;
                    setWindowState(windowState() & ~LargeStates);
                }
            },
            Qt::QueuedConnection);
    }
}

void Form1::Load()
{
    drill_.Start();
}

// Glyph and bar make one radical. The glyph moves by whole device pixels, so
// its mask stays the same picture: up as far as needed (and it can) for its
// top stroke to clear Label1, which is drawn over the bar and would cut it;
// then left until its diagonal clears Label1, which would hide part of it. The
// bar starts inside the glyph's top stroke, matches its thickness and edges,
// and runs on to the right end of the layout, wholly above Label1.
void Form1::PlaceRadical()
{
    const qreal ratio = devicePixelRatioF();
    label3_->SetShift({});
    const TextFit fit = label3_->Fit();
    if (fit.mask.isNull()) {
        return;
    }

    const qreal right = Line3Right / qreal(TwipsPerPixel);
    if (IsDesignFace(QFontInfo(label3_->font()).family())) {
        PlaceGlyphLeftOfValue(fit, 0);
        const qreal thickness = Line3Thickness / qreal(TwipsPerPixel);
        const qreal y = Line3Y / qreal(TwipsPerPixel);
        line3_->SetBar(QRectF(QPointF(Line3Left / qreal(TwipsPerPixel), y - thickness / 2),
                              QPointF(right, y + thickness / 2)));
        return;
    }

    // Device rows from the top of Label3.
    const StrokeEnd stroke = TopStrokeEnd(fit.mask);
    const int valueTop = static_cast<int>(std::floor((label1_->y() - label3_->y()) * ratio));
    const int strokeTop = fit.ink.top() + static_cast<int>(std::lround(stroke.rect.top() * ratio));
    const int strokeBottom = fit.ink.top() + static_cast<int>(std::lround(stroke.rect.bottom() * ratio));
    const int up = std::clamp(strokeBottom - valueTop, 0, std::max(fit.ink.top() - 1, 0));
    const int shiftLeft = PlaceGlyphLeftOfValue(fit, -up);

    // The stroke's rows that stay above Label1, and their edge colours.
    const int rows = std::min(int(stroke.rowOpacity.size()), valueTop - (strokeTop - up));
    QList<QColor> colours;
    for (int i = 0; i < rows; ++i) {
        colours.append(Blend(QuestionAreaColour, TextColour, stroke.rowOpacity[i]));
    }
    const QRectF end =
        QRectF(stroke.rect.topLeft(), QSizeF(stroke.rect.width(), rows / ratio))
            .translated(label3_->pos() + QPointF(fit.ink.left() + shiftLeft, fit.ink.top() - up) / ratio);
    line3_->SetBar(QRectF(end.topLeft(), QPointF(right, end.bottom())), colours);
}

// Moves the glyph up by the given device pixels (as a negative dy) and left by
// the fewest whole device pixels that keep its ink in Label1's rows clear of
// Label1; returns the horizontal shift (zero or negative).
int Form1::PlaceGlyphLeftOfValue(const TextFit &fit, int dy)
{
    const qreal ratio = devicePixelRatioF();
    const QRectF value = QRectF(label1_->geometry()).translated(-label3_->pos());
    const int valueLeft = static_cast<int>(std::floor(value.left() * ratio));
    const int top = fit.ink.top() + dy;
    const int glyphRight = RightmostInk(fit.mask, static_cast<int>(std::floor(value.top() * ratio)) - top,
                                        static_cast<int>(std::ceil(value.bottom() * ratio)) - top);
    const int overlap = glyphRight < 0 ? 0 : fit.ink.left() + glyphRight - (valueLeft - 2);
    const int dx = overlap > 0 ? -std::min(overlap, fit.ink.left() - 1) : 0;
    label3_->SetShift({dx, dy});
    return dx;
}

} // namespace kavrelo
