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

const QMetaObject *WindowType = nullptr;

QAccessibleInterface *Interface(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    if (WindowType != nullptr && widget->metaObject() == WindowType) {
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    if (className == QLatin1String("QWidget") && widget->objectName() == NotificationName) {
        return new QAccessibleWidget(widget, QAccessible::Notification);
    }
    return nullptr;
}

} // namespace

void Install(const QMetaObject &windowType)
{
    WindowType = &windowType;
    static const bool installed = [] {
        QAccessible::installFactory(Interface);
        return true;
    }();
    Q_UNUSED(installed);
}

void UseTextLanguage()
{
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
}

// From Qt 6.8 on, an announcement reaches screen readers as it is, and Orca 48
// and later speak it. A changed description of the focused button is not
// used there: Orca 51 drops one that differs little from the last, as when
// the same value is asked twice ("第3問、ルート27", "第4問、ルート27"), and
// the question would go unspoken. Qt 6.4 has no announcement, and its bridge
// sends a changed description as the object, which Orca 43 drops (a changed
// name alike); there the focused button describes the question, and a
// notification that shows is spoken with its name.
void Announce(QWidget *focused, const QString &text)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(focused, text);
    QAccessible::updateAccessibility(&announcement);
#else
    focused->setAccessibleDescription(text);
    QWidget *window = focused->window();
    auto *notification = window->findChild<QWidget *>(NotificationName, Qt::FindDirectChildrenOnly);
    if (notification == nullptr) {
        notification = new QWidget(window);
        notification->setObjectName(NotificationName);
        notification->setFocusPolicy(Qt::NoFocus);
        notification->hide();
    }
    notification->setAccessibleName(text);
    QAccessibleEvent shown(notification, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
#endif
}

} // namespace kavrelo::accessibility
