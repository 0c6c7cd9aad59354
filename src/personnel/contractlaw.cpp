#include "personnel/contractlaw.h"

#include "base/nodate.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace ContractLaw {

namespace {

bool isLabour(ContractKind k)
{
    return k == ContractKind::FixedTerm || k == ContractKind::OpenEnded;
}

// A term "of N months or more": the end reaches the day before the start's
// N-month anniversary (2025-01-01 to 2025-03-31 is three months).
bool lastsAtLeast(const QDate &begin, const QDate &end, int months)
{
    return end >= begin.addMonths(months).addDays(-1);
}

QDate storedDate(const QVariant &v)
{
    if (IsNoDate(v))
        return QDate();
    return QDate::fromString(DateText(v), QStringLiteral("yyyy-MM-dd"));
}

} // namespace

ContractKind kindFromText(const QString &kind)
{
    const QString k = kind.trimmed();
    if (k == QStringLiteral("固定期限"))
        return ContractKind::FixedTerm;
    if (k == QStringLiteral("无固定期限"))
        return ContractKind::OpenEnded;
    if (k == QStringLiteral("试用期"))
        return ContractKind::Probation;
    return ContractKind::Other;
}

QString kindText(ContractKind kind)
{
    switch (kind) {
    case ContractKind::FixedTerm:
        return QStringLiteral("固定期限");
    case ContractKind::OpenEnded:
        return QStringLiteral("无固定期限");
    case ContractKind::Probation:
        return QStringLiteral("试用期");
    case ContractKind::Other:
        break;
    }
    return QString();
}

QStringList kindTexts()
{
    return {QString(), kindText(ContractKind::FixedTerm), kindText(ContractKind::OpenEnded), kindText(ContractKind::Probation)};
}

bool openEndedDue(const QVector<Contract> &earlier, const QDate &hired, const QDate &begin)
{
    if (hired.isValid() && begin.isValid() && begin >= hired.addYears(10))
        return true;
    QVector<Contract> labour;
    for (const Contract &c : earlier) {
        // A contract starting after the new one is no earlier contract.
        if (isLabour(c.kind) && (!begin.isValid() || !c.begin.isValid() || c.begin <= begin))
            labour << c;
    }
    if (labour.size() < 2)
        return false;
    // Unrecorded starts count as the oldest.
    std::stable_sort(labour.begin(), labour.end(), [](const Contract &a, const Contract &b) {
        return (a.begin.isValid() ? a.begin : QDate(1, 1, 1)) < (b.begin.isValid() ? b.begin : QDate(1, 1, 1));
    });
    const qsizetype n = labour.size();
    return labour[n - 1].kind == ContractKind::FixedTerm && labour[n - 2].kind == ContractKind::FixedTerm;
}

int probationLimitMonths(const Contract &contract)
{
    if (contract.kind == ContractKind::OpenEnded)
        return 6;
    if (!contract.begin.isValid())
        return -1;
    if (!contract.end.isValid() || lastsAtLeast(contract.begin, contract.end, 36))
        return 6;
    if (lastsAtLeast(contract.begin, contract.end, 12))
        return 2;
    if (lastsAtLeast(contract.begin, contract.end, 3))
        return 1;
    return 0;
}

bool probationTooLong(const Contract &probation, const Contract &contract)
{
    const int limit = probationLimitMonths(contract);
    if (limit < 0 || !probation.begin.isValid() || !probation.end.isValid())
        return false;
    if (limit == 0)
        return true;
    return !(probation.end <= probation.begin.addMonths(limit).addDays(-1));
}

const Contract *owningContract(const QVector<Contract> &contracts, const QDate &probationBegin)
{
    if (!probationBegin.isValid())
        return nullptr;
    const Contract *best = nullptr;
    for (const Contract &c : contracts) {
        if (!isLabour(c.kind) || !c.begin.isValid() || c.begin > probationBegin)
            continue;
        if (c.end.isValid() && c.end < probationBegin)
            continue;
        if (!best || c.begin > best->begin)
            best = &c;
    }
    return best;
}

QString probationQuestion(int limitMonths)
{
    if (limitMonths <= 0)
        return QStringLiteral("按《劳动合同法》第十九条，劳动合同期限不满三个月的，不得约定试用期。仍然保存吗？");
    const char *term = limitMonths == 1 ? "三个月以上不满一年" : limitMonths == 2 ? "一年以上不满三年" : "三年以上或无固定期限";
    const char *most = limitMonths == 1 ? "一个月" : limitMonths == 2 ? "两个月" : "六个月";
    return QStringLiteral("该试用期超过《劳动合同法》第十九条允许的期限：劳动合同期限%1的，试用期不得超过%2。仍然保存吗？")
        .arg(QString::fromUtf8(term), QString::fromUtf8(most));
}

QString question(const QSqlDatabase &db, qint64 empId, qint64 recordId, const QString &type, const QVariant &begin,
                 const QVariant &end)
{
    QHash<QString, ContractKind> kinds;   // type text (folded) -> kind
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("select F_name, F_kind from t_code where F_type = :type"));
        q.bindValue(QStringLiteral(":type"), QStringLiteral("httype"));
        if (!q.exec())
            return QString();   // nothing to judge by; the save goes on as before
        while (q.next()) {
            const ContractKind k = kindFromText(q.value(1).toString());
            if (k != ContractKind::Other)
                kinds.insert(q.value(0).toString().trimmed().toCaseFolded(), k);
        }
    }
    const ContractKind kind = kinds.value(type.trimmed().toCaseFolded(), ContractKind::Other);
    const bool probation = kind == ContractKind::Probation;
    if (empId <= 0 || !(probation || (kind == ContractKind::FixedTerm && recordId == 0)))
        return QString();

    // The employee's other contracts in force (a void one, 当前合同失效, is no contract).
    QVector<Contract> others;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("select F_HTtype, F_beginDate, F_endDate from t_HTrec "
                                 "where F_empID = :emp and F_ID <> :id and F_useFlag = false"));
        q.bindValue(QStringLiteral(":emp"), empId);
        q.bindValue(QStringLiteral(":id"), recordId);
        if (!q.exec())
            return QString();
        while (q.next())
            others.append({kinds.value(q.value(0).toString().trimmed().toCaseFolded(), ContractKind::Other),
                           storedDate(q.value(1)), storedDate(q.value(2))});
    }
    QDate hired;
    Contract recordContract;   // the contract the employee record itself carries
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("select F_beginDate, F_QDdate, F_endDate from t_Employee where F_ID = :id"));
        q.bindValue(QStringLiteral(":id"), empId);
        if (q.exec() && q.next()) {
            hired = storedDate(q.value(0));
            const QDate signedOn = storedDate(q.value(1));
            const QDate endsOn = storedDate(q.value(2));
            if (signedOn.isValid() && endsOn.isValid())
                recordContract = {ContractKind::FixedTerm, signedOn, endsOn};
        }
    }

    const Contract self{kind, storedDate(begin), storedDate(end)};
    if (!probation) {
        const QDate from = self.begin.isValid() ? self.begin : QDate::currentDate();
        return openEndedDue(others, hired, from) ? OpenEndedQuestion : QString();
    }
    const Contract *owner = owningContract(others, self.begin);
    if (!owner && recordContract.kind != ContractKind::Other) {
        const QVector<Contract> fromRecord{recordContract};
        if (owningContract(fromRecord, self.begin))
            owner = &recordContract;
    }
    if (!owner || !probationTooLong(self, *owner))
        return QString();
    return probationQuestion(probationLimitMonths(*owner));
}

} // namespace ContractLaw
