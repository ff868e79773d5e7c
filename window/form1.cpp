// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "form1.h"

#include "accessibility.h"
#include "design_layout.h"
#include "fonts.h"
#include "platform.h"
#include "qt_design.h"
#include "radical.h"
#include "size_keeper.h"
#include "text_button.h"
#include "text_label.h"

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace kavrelo {

using namespace qt_design;

Form1::Form1(QWidget *parent)
    : QWidget(parent, platform::FixedWindowFlags())
    , drill_(*this, random_)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Title);
    setWindowIcon(QIcon(QPixmap(QStringLiteral(":/assets/kavrelo.png"))));
    new SizeKeeper(this, QSize(ToPixels(ClientWidth), ToPixels(ClientHeight)));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, WindowColour);
    setPalette(colours);
    setAutoFillBackground(true);
    auto *design = new DesignLayout(this, ClientWidth, ClientHeight);

    // Added from the bottom of the drawing order to the top.
    label2_ = new TextLabel(HeadingColour, Qt::AlignHCenter, this);
    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->setFont(fonts::MakeFont(fonts::Pitch::Fixed, HeadingPoints, false));
    design->Add(label2_, Label2Rect, true);

    label3_ = new TextLabel(QuestionAreaColour, Qt::AlignLeft, this);
    label3_->setObjectName(QStringLiteral("Label3"));
    label3_->setFont(fonts::MakeFont(fonts::Pitch::Fixed, RadicalPoints, true));
    label3_->setText(RadicalText);
    label3_->setAccessibleName(RadicalName);
    design->Add(label3_, Label3Rect, true);

    line3_ = new RadicalBar(this);
    line3_->setObjectName(QStringLiteral("Line3"));

    label1_ = new TextLabel(QuestionAreaColour, Qt::AlignHCenter, this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setFont(fonts::MakeFont(fonts::Pitch::Proportional, ValuePoints, false));
    design->Add(label1_, Label1Rect, true);
    new Radical(label3_, line3_, label1_, design);

    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setPixmap(QPixmap(QStringLiteral(":/assets/banner.gif")));
    image1_->setAccessibleName(BannerName);
    design->Add(image1_, Image1Rect);

    command1_ = new TextButton(ButtonText, this);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setFont(fonts::MakeFont(fonts::Pitch::Fixed, ButtonPoints, true));
    command1_->setAccessibleDescription(ButtonReading);
    command1_->setFocusPolicy(Qt::StrongFocus);
    command1_->setAutoDefault(false);
    design->Add(command1_, Command1Rect, true);
    setFocusProxy(command1_);
    command1_->setFocus();

    connect(command1_, &QPushButton::clicked, this, &Form1::Click);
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
    QMetaObject::invokeMethod(
        this, [this] { DescribeQuestion(); }, Qt::QueuedConnection);
}

// Screen readers follow the focused button, not the labels that change, so
// each question asked is spoken on its behalf, as a teacher reads it:
// "だい5もん、ルート72".
void Form1::DescribeQuestion()
{
    questionChanged_ = false;
    if (drill_.CurrentRow() == 0) {
        return;
    }
    accessibility::Announce(command1_, ToQString(design::SpokenQuestion(
                                           drill_.QuestionNumber(), QuestionTable::QuestionValue(drill_.CurrentRow()))));
}

void Form1::showEvent(QShowEvent *event)
{
    if (!loaded_) {
        loaded_ = true;
        Load();
    }
    QWidget::showEvent(event);
}

void Form1::Load()
{
    drill_.Start();
}

void Form1::Click()
{
    drill_.NextQuestion();
}

} // namespace kavrelo
