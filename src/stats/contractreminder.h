#pragma once

#include "grid/gridcolumn.h"
#include "db/sqldialect.h"
#include "grid/listquery.h"

#include <QDate>
#include <QString>
#include <QVector>

// What the contract reminder can remind of, and its lists: every row whose
// expiry date lies in [from, to], both ends included, soonest first.
//
//  - 全部到期项目 (the first view, and the start-up pop-up): everything that
//    expires, one row each, in the employee list's columns, the column
//    F_DQxiangmu saying what expires ("劳动合同", "合同档案", "暂住证",
//    "计生证") and F_endDate when:
//      - the employee record's contract end, t_Employee.F_endDate, resigned
//        employees included;
//      - the newest contract of each working employee in t_HTrec, unless it
//        is void (F_useFlag) or ends on the day the employee record already
//        says (then the record's row stands for both);
//      - the newest residence permit and family-planning certificate of each
//        working employee;
//  - 合同档案: the newest contract of each employee in t_HTrec, void ones left
//    out, with the contract's own columns;
//  - 暂住证 / 计生证: the newest permit or certificate of each employee in
//    t_ZJZrec / t_JSZrec.
// The newest contract is the one signed last (F_HTdate, then the later
// record), so a renewal, open-ended or not, ends the reminders of the old
// one; the newest permit is the one that expires last. In the last three
// views records without an employee (F_empID empty or 0) stand each for
// themselves and resigned employees are listed too.
// Every part reads a range of an indexed expiry date; the newest record is
// looked up for those rows only, through the employee index of its table.
class ContractReminder
{
public:
    // The last two are the labour-law lists:
    //  - 退休提醒: working employees whose statutory retirement date (by
    //    birth date and 退休类别, see StatutoryRetirement) lies in the range;
    //  - 未签劳动合同: working employees hired more than one month before the
    //    first date who have no contract in force on it: no t_HTrec contract
    //    (void ones left out) covering the day and no contract end in the
    //    employee record after it. The second date plays no part.
    enum Kind { AllDue = 0, ContractFile, ResidencePermit, FamilyPlanning, Retirement, Unsigned };

    // The column of the first view that says what expires.
    static inline const QString ItemField = QStringLiteral("F_DQxiangmu");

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

    // The labour-law lists compute dates in the statement: they need the
    // dialect of the connection they run on.
    static ListQuery list(int kind, const QDate &from, const QDate &to,
                          const SqlDialect &dialect = SqlDialect::forEngine(DbEngine::Sqlite));
    // What the law says of the 未签劳动合同 list, shown beside it.
    static inline const QString UnsignedNote =
        QStringLiteral("用人单位自用工之日起超过一个月不满一年未与劳动者订立书面劳动合同的，"
                       "应当向劳动者每月支付二倍的工资（《劳动合同法》第八十二条）。");
    static GridColumns defaultColumns(int kind);
    // A saved layout of the first view made before it had the item column
    // gets it back in front: every row must say what expires.
    static GridColumns withItemColumn(int kind, GridColumns columns);
    // Date fields whose no-date values show blank.
    static QStringList blankDateFields(int kind);
};
