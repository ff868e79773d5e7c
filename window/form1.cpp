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

// random_ is declared before drill_, so it is built first. The drill receives this window as its
// view and random_ as its source.
Form1::Form1(QWidget *parent)
    : QWidget(parent, platform::FixedWindowFlags())
    , drill_(*this, random_)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Title);
    setWindowIcon(QIcon(QPixmap(QStringLiteral(":/assets/kavrelo.png"))));
    // The keeper is parented to the window, so the window owns and deletes it. It fixes the client
    // size in pixels converted from twips.
    new SizeKeeper(this, QSize(ToPixels(ClientWidth), ToPixels(ClientHeight)));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, WindowColour);
    setPalette(colours);
    // Without auto-fill, the Window colour set above would not be painted behind the children.
    setAutoFillBackground(true);
    auto *design = new DesignLayout(this, ClientWidth, ClientHeight);

    // Added from the bottom of the drawing order to the top.
    label2_ = new TextLabel(HeadingColour, ToQt(Label2.alignment), this);
    label2_->setObjectName(ToQString(Label2.name));
    label2_->setFont(fonts::MakeFont(Label2));
    design->Add(label2_, Label2.rect, true);

    label3_ = new TextLabel(QuestionAreaColour, ToQt(Label3.alignment), this);
    label3_->setObjectName(ToQString(Label3.name));
    label3_->setFont(fonts::MakeFont(Label3));
    label3_->setText(RadicalText);
    label3_->setAccessibleName(RadicalName);
    design->Add(label3_, Label3.rect, true);

    // The bar is created after the glyph label and before the value label. As a sibling it
    // therefore stacks above the glyph and below the value, which is the order Radical works with.
    line3_ = new RadicalBar(this);
    line3_->setObjectName(ToQString(Line3.name));

    label1_ = new TextLabel(QuestionAreaColour, ToQt(Label1.alignment), this);
    label1_->setObjectName(ToQString(Label1.name));
    label1_->setFont(fonts::MakeFont(Label1));
    design->Add(label1_, Label1.rect, true);
    // Radical is parented to label3_, so it lives as long as the glyph label. It is placed again
    // on each Placed signal from the layout.
    new Radical(label3_, line3_, label1_, design);

    image1_ = new QLabel(this);
    image1_->setObjectName(ToQString(Image1.name));
    image1_->setPixmap(QPixmap(QStringLiteral(":/assets/banner.gif")));
    image1_->setAccessibleName(BannerName);
    design->Add(image1_, Image1.rect);

    command1_ = new TextButton(ButtonText, this);
    command1_->setObjectName(ToQString(Command1.name));
    command1_->setFont(fonts::MakeFont(Command1));
    command1_->setAccessibleDescription(ButtonReading);
    command1_->setFocusPolicy(Qt::StrongFocus);
    command1_->setAutoDefault(false);
    design->Add(command1_, Command1.rect, true);
    // As the focus proxy, the button takes focus whenever the window does. This keeps screen
    // readers on the button that DescribeQuestion announces through.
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
    // Queued, so the call runs after the current event has finished. By then both ShowHeading and
    // ShowValue have set their texts, and only the first of them gets here.
    QMetaObject::invokeMethod(
        this, [this] { DescribeQuestion(); }, Qt::QueuedConnection);
}

// Screen readers follow the focused button, not the labels that change, so
// each question asked is spoken on its behalf, as a teacher reads it:
// "だい5もん、ルート72".
void Form1::DescribeQuestion()
{
    questionChanged_ = false;
    // Nothing is announced while CurrentRow() is 0.
    if (drill_.CurrentRow() == 0) {
        return;
    }
    accessibility::Announce(
        command1_, ToQString(design::SpokenQuestion(drill_.QuestionNumber(),
                                                    QuestionTable::QuestionValue(drill_.CurrentRow()))));
}

void Form1::showEvent(QShowEvent *event)
{
    // A window can be shown again after being hidden. The flag makes Load run only on the first
    // show, before QWidget handles the event.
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
