#include "events/eventcommands.h"

#include "db/tdmdata.h"
#include "events/eventmanwindow.h"
#include "events/eventmember.h"
#include "personnel/mainhub.h"
#include "widgets/dispformpos.h"
#include "widgets/modal.h"

void ConnectEventCommands(MainHub *hub, TdmData *dm)
{
    for (const EventMember &member : EventMembers::all()) {
        const EventMember *m = &member;
        hub->setHandler(member.command, [hub, dm, m] {
            EventManWindow window(*m, dm, hub->mainWindow());
            DispFormPos(&window, m->placeMode);
            window.FormShow();
            RunModal(&window);
        });
    }
}
