// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLocale>
#include <QWidget>

namespace kavrelo::accessibility {

namespace {

// A hidden widget whose showing screen readers speak.
const QString NotificationName = QStringLiteral("Notification");

QAccessibleInterface *Interface(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    if (className == QLatin1String("kavrelo::Form1")) {
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    if (className == QLatin1String("QWidget") && widget->objectName() == NotificationName) {
        return new QAccessibleWidget(widget, QAccessible::Notification);
    }
    return nullptr;
}

} // namespace

void Install()
{
    static const bool installed = [] {
        QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
        QAccessible::installFactory(Interface);
        return true;
    }();
    Q_UNUSED(installed);
}

// From Qt 6.8 on, the AT-SPI bridge sends a changed description with its
// text, and Orca speaks the focused object's new description. Qt 6.4's bridge
// sends the object instead of the text, and Orca 43 drops such an event (a
// changed name alike); there a notification that shows is spoken with its
// name.
void SpeakDescription([[maybe_unused]] QWidget *focused)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    QWidget *window = focused->window();
    auto *notification = window->findChild<QWidget *>(NotificationName, Qt::FindDirectChildrenOnly);
    if (notification == nullptr) {
        notification = new QWidget(window);
        notification->setObjectName(NotificationName);
        notification->setFocusPolicy(Qt::NoFocus);
        notification->hide();
    }
    notification->setAccessibleName(focused->accessibleDescription());
    QAccessibleEvent shown(notification, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
#endif
}

} // namespace kavrelo::accessibility
