#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>

// What a contract type is in law, as the option list "httype" marks it
// (t_code.F_kind).
enum class ContractKind { Other, FixedTerm, OpenEnded, Probation };

// The checks the Labour Contract Law asks of a contract before it is saved:
//  - 第十四条: after two consecutive fixed-term contracts, or ten years of
//    continuous service, the employee may ask for an open-ended contract, so
//    a third fixed-term one deserves a second thought;
//  - 第十九条: the probation a contract may carry depends on its term (under
//    three months none; under one year one month; under three years two
//    months; three years or open-ended six months).
// The rules are plain functions over dates; question() reads what they need.
namespace ContractLaw {

ContractKind kindFromText(const QString &kind);   // "固定期限", "无固定期限", "试用期"
QString kindText(ContractKind kind);              // the inverse; empty for Other
QStringList kindTexts();                          // "", then the three, for the option window

struct Contract {
    ContractKind kind = ContractKind::Other;
    QDate begin;   // null: not recorded
    QDate end;     // null: no end (open-ended, or not recorded)
};

// True when the employee may ask for an open-ended contract at a new one
// starting on `begin`: the two latest labour contracts before it (fixed-term
// or open-ended, probations and other agreements left out) are both
// fixed-term, or `begin` is ten years or more after `hired`.
bool openEndedDue(const QVector<Contract> &earlier, const QDate &hired, const QDate &begin);

// The longest probation, in months, for a labour contract; 0: none allowed.
// -1 when the term is not known (no start recorded).
int probationLimitMonths(const Contract &contract);
// True when the probation ends after the limit of the contract it belongs to.
bool probationTooLong(const Contract &probation, const Contract &contract);
// The labour contract a probation belongs to: the one that covers its start
// (the latest so starting); nullptr when none does.
const Contract *owningContract(const QVector<Contract> &contracts, const QDate &probationBegin);

inline const QString OpenEndedQuestion =
    QStringLiteral("该员工已连续订立两次固定期限劳动合同（或连续工作满十年），按《劳动合同法》第十四条，"
                   "员工提出时应订立无固定期限劳动合同。仍然保存吗？");
QString probationQuestion(int limitMonths);

// The question to ask before saving a contract record of the employee, or
// empty: the open-ended one for a new record of a fixed-term type, the
// probation one for a record of a probation type. `recordId` is the record
// being changed (0 for a new one); `begin`/`end` are stored date values.
QString question(const QSqlDatabase &db, qint64 empId, qint64 recordId, const QString &type, const QVariant &begin,
                 const QVariant &end);

} // namespace ContractLaw
