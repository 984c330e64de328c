#include "announcement.h"

#include <QAccessibleObject>
#include <QCoreApplication>
#include <QWidget>

namespace {

// Holds what a window last announced; a plain object, so nothing of it is ever on the screen.
class TAnnouncement : public QObject
{
    Q_OBJECT

public:
    explicit TAnnouncement(QWidget *window) : QObject(window) { setObjectName(QStringLiteral("Announcement")); }

    QString Text;
};

// A notification inside its window, as screen readers know it from desktop notifications. Orca 43
// speaks a notification when it is shown. Qt 6.4 cannot carry a new name or description to it:
// it sends the object itself in the place of the changed text, and Orca fails on that.
class TAnnouncementAccessible : public QAccessibleObject
{
public:
    explicit TAnnouncementAccessible(TAnnouncement *announcement) : QAccessibleObject(announcement) {}

    // Under the application, not the window: Orca would read the whole dialog's title and text
    // before a notification inside it.
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(qApp); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? static_cast<TAnnouncement *>(object())->Text : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
};

QAccessibleInterface *AnnouncementAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TAnnouncement") && object)
        return new TAnnouncementAccessible(static_cast<TAnnouncement *>(object));
    return nullptr;
}

} // namespace

void AnnounceToScreenReader(QWidget *widget, const QString &text)
{
    if (!QAccessible::isActive() || !widget)
        return;
    // Qt keeps a factory once, and forgets them all with the application object.
    QAccessible::installFactory(AnnouncementAccessible);
    QWidget *window = widget->window();
    auto *announcement = window->findChild<TAnnouncement *>(QString(), Qt::FindDirectChildrenOnly);
    if (!announcement)
        announcement = new TAnnouncement(window);
    announcement->Text = text;
    QAccessibleEvent shown(announcement, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

#include "announcement.moc"
