#include "widgets/dispformpos.h"

#include "db/tdmdata.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {
QPointer<QWidget> g_mainForm;

const QString GeometryKey = QStringLiteral("Geometry");

ConfigIni *settings()
{
    TdmData *dm = TdmData::instance();
    return dm ? &dm->config() : nullptr;
}

// Writes a window's size and place under its own section when it closes.
class PlaceKeeper : public QObject
{
public:
    explicit PlaceKeeper(QWidget *window)
        : QObject(window), m_window(window)
    {
        setObjectName(QStringLiteral("qarvel_placekeeper"));
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A spontaneous hide is the window being minimised, not closed.
        if (watched == m_window && event->type() == QEvent::Hide && !event->spontaneous()) {
            if (ConfigIni *ini = settings())
                ini->WriteString(PlaceSection(m_window), GeometryKey, QString::fromLatin1(m_window->saveGeometry().toBase64()));
        }
        return false;
    }

private:
    QWidget *m_window;
};
} // namespace

void SetMainFormForPlacement(QWidget *mainWindow)
{
    g_mainForm = mainWindow;
}

QString PlaceSection(const QWidget *window)
{
    return window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : window->objectName();
}

void DispFormPos(QWidget *window, int mode)
{
    if (!window)
        return;
    QWidget *over = g_mainForm.data();
    if (mode != 0) {
        QWidget *active = QApplication::activeWindow();
        if (active && active != window)
            over = active;
    }

    // At least the size its constructor gave it (its designed size), and room
    // for what its controls ask for; a remembered size may only be larger.
    window->ensurePolished();
    if (QLayout *layout = window->layout())
        layout->activate();
    const QSize designed = (window->testAttribute(Qt::WA_Resized) ? window->size() : QSize()).expandedTo(window->sizeHint());
    QSize size = designed;

    bool remembered = false;
    if (ConfigIni *ini = settings()) {
        const QByteArray saved = QByteArray::fromBase64(ini->ReadString(PlaceSection(window), GeometryKey).toLatin1());
        if (!saved.isEmpty() && window->restoreGeometry(saved)) {
            size = window->size().expandedTo(designed);
            remembered = true;
        }
    }
    if (!window->findChild<PlaceKeeper *>(QStringLiteral("qarvel_placekeeper"), Qt::FindDirectChildrenOnly))
        new PlaceKeeper(window);

    QScreen *screen = over ? over->screen() : window->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    size = size.expandedTo(window->minimumSize()).boundedTo(window->maximumSize()).boundedTo(area.size());
    window->resize(size);

    const QSize frame = window->frameGeometry().size().expandedTo(size);
    const auto inside = [&](QPoint topLeft) {
        return QPoint(qBound(area.left(), topLeft.x(), qMax(area.left(), area.right() - frame.width())),
                      qBound(area.top(), topLeft.y(), qMax(area.top(), area.bottom() - frame.height())));
    };
    if (remembered) {
        // Back where it was, unless that is now off the screen.
        if (inside(window->pos()) != window->pos())
            window->move(inside(window->pos()));
        return;
    }
    const QRect target = over && over->isVisible() ? over->frameGeometry() : area;
    window->move(inside(target.center() - QPoint(frame.width() / 2, frame.height() / 2)));
}
