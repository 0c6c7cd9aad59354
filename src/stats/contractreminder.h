#pragma once

#include "grid/gridcolumn.h"
#include "grid/listquery.h"

#include <QDate>
#include <QString>
#include <QVector>

// What the contract reminder can remind of, and its lists: every row whose
// expiry date lies in [from, to], both ends included, soonest first.
//
//  - 劳动合同: the employee's own contract end date, t_Employee.F_endDate;
//  - 合同档案: the newest contract of each employee in t_HTrec (the one that
//    ends last), so a renewed contract no longer reminds of the old one;
//  - 暂住证 / 计生证: the newest permit or certificate of each employee in
//    t_ZJZrec / t_JSZrec by F_DQdate.
// Records without an employee (F_empID empty or 0) stand each for themselves.
// Resigned employees are listed too.
class ContractReminder
{
public:
    enum Kind { LabourContract = 0, ContractFile, ResidencePermit, FamilyPlanning };

    struct KindInfo {
        Kind kind;
        QString caption;       // in the choice box
        QString layoutKey;     // cfg_grid key
        QString reportName;    // template Qr/{name}.html
        QString memoPrefix;    // DateRangeCaption prefix: "{prefix}日期：自 ..."
        QString rangeCaption;  // before the first date picker
        QString dateField;     // the expiry column of the result
    };

    static const QVector<KindInfo> &kinds();
    static const KindInfo &info(int kind);   // out of range: the labour contract

    // The default range: today to the same day one month later (a day the
    // month lacks becomes its last day).
    static QDate defaultTo(const QDate &from);

    static ListQuery list(int kind, const QDate &from, const QDate &to);
    static GridColumns defaultColumns(int kind);
    // Date fields whose no-date values show blank.
    static QStringList blankDateFields(int kind);
};
