// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

// The second reference for the start-up benchmark: the same window built of
// plain widgets, with the same faces, sizes, colours, texts and pictures, and
// nothing measured or placed by the program.
#include "fonts.h"
#include "platform.h"
#include "qt_design.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

using namespace kavrelo;
using namespace kavrelo::qt_design;

namespace {

// Places a child label at the design rect converted to pixels. The text is centred across and set
// at the top. Setting auto-fill makes the label paint its own background with the palette's Window
// colour instead of showing the window's green through it.
QLabel *Label(QWidget *parent, TwipRect rect, const QColor &background, const QFont &font,
              const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(ToPixels(rect));
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The palette is copied, changed and set back, because changing the copy alone leaves the
    // label untouched.
    QPalette colours = label->palette();
    colours.setColor(QPalette::Window, background);
    label->setPalette(colours);
    label->setAutoFillBackground(true);
    return label;
}

} // namespace

// Children are created in the design's drawing order, bottom first, so each later sibling is
// stacked above the earlier ones it overlaps.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window(nullptr, platform::FixedWindowFlags());
    window.setWindowTitle(QStringLiteral("Plain"));
    window.setWindowIcon(QIcon(QPixmap(QStringLiteral(":/assets/kavrelo.png"))));
    // The client size is stated in twips: 10710 / 15 = 714 and 6105 / 15 = 407 px, the size the
    // minimal reference fixes.
    window.setFixedSize(ToPixels(ClientWidth), ToPixels(ClientHeight));
    QPalette colours = window.palette();
    colours.setColor(QPalette::Window, WindowColour);
    window.setPalette(colours);
    window.setAutoFillBackground(true);

    // The heading shows question 0, as at start-up before any press.
    Label(&window, Label2.rect, HeadingColour, fonts::MakeFont(Label2),
          QStringLiteral("第0問"));
    Label(&window, Label3.rect, QuestionAreaColour, fonts::MakeFont(Label3),
          RadicalText);
    // The value label starts empty and is created after Label3, so it lies above the radical's
    // label where their rects overlap.
    Label(&window, Label1.rect, QuestionAreaColour,
          fonts::MakeFont(Label1), QString());
    auto *banner = new QLabel(&window);
    banner->setPixmap(QPixmap(QStringLiteral(":/assets/banner.gif")));
    banner->setGeometry(ToPixels(Image1.rect));
    auto *button = new QPushButton(ButtonText, &window);
    button->setGeometry(ToPixels(Command1.rect));
    button->setFont(fonts::MakeFont(Command1));
    window.show();
    return QApplication::exec();
}
