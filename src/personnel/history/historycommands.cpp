#include "personnel/history/historycommands.h"

#include "db/tdmdata.h"
#include "personnel/history/historyarea.h"
#include "personnel/mainhub.h"

#include <QSplitter>

void ConnectHistoryCommands(MainHub *hub, TdmData *dm)
{
    auto *area = new HistoryArea(hub, dm);
    hub->setHistoryArea(area);
    // The list keeps the larger share of the window's height.
    if (auto *splitter = qobject_cast<QSplitter *>(area->parentWidget())) {
        const int index = splitter->indexOf(area);
        for (int i = 0; i < splitter->count(); ++i)
            splitter->setStretchFactor(i, i == index ? 2 : 3);
        splitter->setChildrenCollapsible(false);
    }

    const std::pair<const char *, void (HistoryArea::*)()> handlers[] = {
        {"Action21", &HistoryArea::Action21Execute}, {"Action22", &HistoryArea::Action22Execute},
        {"Action23", &HistoryArea::Action23Execute}, {"Action24", &HistoryArea::Action24Execute},
        {"Action25", &HistoryArea::Action25Execute}, {"Action26", &HistoryArea::Action26Execute},
        {"Action31", &HistoryArea::Action31Execute},
    };
    for (const auto &[name, handler] : handlers)
        hub->setHandler(QString::fromLatin1(name), [area, handler] { (area->*handler)(); });

    hub->onFirstShown([area] { area->LoadLayouts(); });
    hub->setHistoryLists([area] { return area->allLists(); });
}
