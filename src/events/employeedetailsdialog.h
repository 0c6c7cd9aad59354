#pragma once

#include "base/showmess.h"
#include "db/rowmerge.h"
#include "db/writetransaction.h"
#include "events/employeedetailsstore.h"
#include "widgets/modal.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

// The save loop of the dialogs that edit a part of one employee's record
// (resignation, insurance): run the dialog loaded from the list's row and
// write its values at the version read. When another workstation saved the
// employee meanwhile, the dialog is shown again as stored, with this clerk's
// changes that do not collide. True when the record was written.
template <class Dialog, class RowValue>
bool RunEmployeeDetailsDialog(Dialog &dialog, const QSqlDatabase &db, qint64 employeeId, const RowValue &row)
{
    dialog.load(row);
    qint64 version = row(WriteTransaction::VersionColumn).toLongLong();
    QVariantMap loaded = EmployeeDetailsStore::fieldsOf(dialog.values());
    while (RunModal(&dialog) == QDialog::Accepted) {
        QString why;
        const auto outcome = EmployeeDetailsStore::save(db, employeeId, version, dialog.values(), &why);
        if (outcome == EmployeeDetailsStore::Outcome::Written)
            return true;
        if (outcome != EmployeeDetailsStore::Outcome::Changed) {
            ShowMess(EmployeeDetailsStore::failureText(outcome, why), MessError);
            return false;
        }
        if (!RowMerge::askReload())
            return false;
        const std::optional<EmployeeDetailsStore::Reloaded> stored = EmployeeDetailsStore::reload(
            db, employeeId, loaded, EmployeeDetailsStore::fieldsOf(dialog.values()), &why);
        if (!stored) {
            ShowMess(EmployeeDetailsStore::failureText(why.isEmpty() ? EmployeeDetailsStore::Outcome::Gone
                                                                      : EmployeeDetailsStore::Outcome::Refused,
                                                       why),
                     MessError);
            return false;
        }
        dialog.load([&stored](const QString &column) { return stored->row.value(column.toLower()); });
        loaded = stored->storedFields;
        version = stored->version;
        RowMerge::tellCollided(stored->collided);
    }
    return false;
}
