#include "base/datachanges.h"

DataChanges *DataChanges::instance()
{
    static DataChanges *changes = new DataChanges;
    return changes;
}

void DataChanges::announce(int what, qint64 current)
{
    emit instance()->changed(what, current);
}
