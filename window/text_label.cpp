#include "text_label.h"

#include "layout.h"

#include <QEvent>
#include <QPainter>

namespace kavrelo {

TextLabel::TextLabel(const QColor &background, Qt::Alignment alignment, QWidget *parent)
    : QLabel(parent)
    , alignment_(alignment)
{
    setTextFormat(Qt::PlainText);
    setAlignment(alignment | Qt::AlignTop);
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, background);
    colours.setColor(QPalette::WindowText, layout::TextColour);
    setPalette(colours);
    setAutoFillBackground(true);
}

const TextFit &TextLabel::Fit() const
{
    const qreal ratio = devicePixelRatioF();
    if (!fit_ || fitText_ != text() || fitRatio_ != ratio) {
        fit_ = FitText(text(), font(), alignment_, size(), ratio);
        fit_->baseline += QPointF(shift_) / ratio;
        fit_->ink.translate(shift_);
        fitText_ = text();
        fitRatio_ = ratio;
    }
    return *fit_;
}

void TextLabel::SetShift(QPoint devicePixels)
{
    if (shift_ != devicePixels) {
        shift_ = devicePixels;
        fit_.reset();
        update();
    }
}

void TextLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (text().isEmpty()) {
        return;
    }
    const TextFit &fit = Fit();
    painter.setFont(fit.font);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(fit.baseline, text());
}

void TextLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        fit_.reset();
    }
    QLabel::changeEvent(event);
}

void TextLabel::resizeEvent(QResizeEvent *event)
{
    fit_.reset();
    QLabel::resizeEvent(event);
}

} // namespace kavrelo
