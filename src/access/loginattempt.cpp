#include "access/loginattempt.h"

#include "base/globals.h"
#include "base/passwordhash.h"
#include "db/audittrail.h"
#include "db/tdmdata.h"

LoginAttempt::LoginAttempt(TdmData *dm, bool changeOperator)
    : m_dm(dm)
    , m_changeOperator(changeOperator)
{
}

LoginAttempt::Outcome LoginAttempt::submit(const QString &name, const QString &password)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return Outcome::EmptyName;

    const int id = m_dm->GetSingleInt(QStringLiteral("select F_ID from OperList where (F_name = :name)and(F_flag = false) "),
                                      {{QStringLiteral(":name"), trimmed}});
    if (id <= 0) {
        AuditTrail::event(m_dm->ADOcnn(), AuditTrail::LoginFailed, QStringLiteral("%1：无此操作员或已禁用").arg(trimmed));
        return Outcome::NoSuchOperator;
    }

    // The hash of the row just found, not of some disabled namesake.
    const QString stored = m_dm->GetSingleText(QStringLiteral("select F_PassWord from OperList where F_ID = :id"),
                                               {{QStringLiteral(":id"), id}});
    if (PasswordHash::verify(stored, password))
        return Outcome::Accepted;

    ++m_failCount;
    AuditTrail::event(m_dm->ADOcnn(), AuditTrail::LoginFailed,
                      QStringLiteral("%1：密码不正确（第%2次）").arg(trimmed).arg(m_failCount));
    if (m_failCount < MaxTries)
        return Outcome::WrongPassword;
    m_dm->WriteLog(refusedLogText());
    return Outcome::Refused;
}

void LoginAttempt::accept(const QString &name)
{
    CurrentOperator = name.trimmed();
    m_dm->config().WriteString(QStringLiteral("Config"), QStringLiteral("CurOperName"), CurrentOperator);
    CurrentCompany = m_dm->GetSingleText(QStringLiteral("select f_code from SysInfo order by F_ID"));
    AuditTrail::event(m_dm->ADOcnn(), AuditTrail::Login, m_changeOperator ? QStringLiteral("更换操作员") : QStringLiteral("登录"));
}

QString LoginAttempt::refusedLogText() const
{
    return m_changeOperator ? QStringLiteral("更换操作员失败！") : QStringLiteral("登录失败！");
}

QString LoginAttempt::refusedMessage() const
{
    return m_changeOperator ? QStringLiteral("更换操作员失败!") : QStringLiteral("非法操作员!");
}
