#pragma once

#include <QString>
#include <QVariant>

// The list an editor works on, seen from the editor: its current record, the
// navigator's moves, and reading the list again after a save. List windows
// implement it, so that an editor never includes its list window.
class RecordCursor
{
public:
    enum Move { First, Prior, Next, Last };

    virtual ~RecordCursor() = default;

    // The current record's F_ID; 0 when the list has no current record.
    virtual qint64 currentId() const = 0;
    // A column of the current record; null when there is none.
    virtual QVariant currentValue(const QString &column) const = 0;
    virtual void moveTo(Move move) = 0;
    // Reads the list again and makes the saved record current.
    virtual void reopenAndLocate(qint64 id) = 0;
};
