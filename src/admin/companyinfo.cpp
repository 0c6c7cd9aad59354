#include "admin/companyinfo.h"

#include "base/globals.h"
#include "db/writetransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

bool CompanyInfo::load(const QSqlDatabase &db, CompanyInfo *info, QString *error)
{
    *info = CompanyInfo();
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("Select F_Code,F_Name,F_Manager,F_Phone,F_HandPhone,F_Homepage,F_Email,F_BakPath,"
                               "F_Enroler,F_Mem,F_ID,F_version from SysInfo order by F_ID"))) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    if (q.next()) {
        QString *fields[] = {&info->code, &info->name, &info->manager, &info->phone, &info->handPhone,
                             &info->homepage, &info->email, &info->bakPath, &info->enroler, &info->mem};
        for (int i = 0; i < 10; ++i)
            *fields[i] = q.value(i).toString();
        info->id = q.value(10).toLongLong();
        info->version = q.value(11).toLongLong();
    }
    return true;
}

namespace {

const char *const Columns[] = {"F_Code",  "F_Name",  "F_Manager", "F_Phone",   "F_HandPhone",
                               "F_Homepage", "F_Email", "F_BakPath", "F_Enroler", "F_Mem"};

} // namespace

QVariantMap CompanyInfo::fields() const
{
    const QString *texts[] = {&code, &name, &manager, &phone, &handPhone, &homepage, &email, &bakPath, &enroler, &mem};
    QVariantMap out;
    for (int i = 0; i < 10; ++i)
        out.insert(QString::fromLatin1(Columns[i]), texts[i]->trimmed());
    return out;
}

void CompanyInfo::setFields(const QVariantMap &values)
{
    QString *texts[] = {&code, &name, &manager, &phone, &handPhone, &homepage, &email, &bakPath, &enroler, &mem};
    for (int i = 0; i < 10; ++i) {
        const QString column = QString::fromLatin1(Columns[i]);
        if (values.contains(column))
            *texts[i] = values.value(column).toString();
    }
}

bool CompanyInfo::save(const QSqlDatabase &db, QString *error) const
{
    const QVariantMap values = {{QStringLiteral(":code"), code.trimmed()},
                                {QStringLiteral(":name"), name.trimmed()},
                                {QStringLiteral(":manager"), manager.trimmed()},
                                {QStringLiteral(":phone"), phone.trimmed()},
                                {QStringLiteral(":hand"), handPhone.trimmed()},
                                {QStringLiteral(":home"), homepage.trimmed()},
                                {QStringLiteral(":email"), email.trimmed()},
                                {QStringLiteral(":bak"), bakPath.trimmed()},
                                {QStringLiteral(":enroler"), enroler.trimmed()},
                                {QStringLiteral(":mem"), mem.trimmed()},
                                {WriteTransaction::LoadedVersionKey, version}};
    // A table without its row gets one: an update of nothing would pass for a save.
    const QString sql =
        id > 0 ? QStringLiteral("Update SysInfo Set F_Code = :code,F_Name = :name,F_Manager = :manager,F_Phone = :phone,"
                                "F_HandPhone = :hand,F_HomePage = :home,F_Email = :email,F_BakPath = :bak,"
                                "F_Enroler = :enroler,F_Mem = :mem where F_ID = :ID")
               : QStringLiteral("Insert into SysInfo(F_Code,F_Name,F_Manager,F_Phone,F_HandPhone,F_HomePage,F_Email,"
                                "F_BakPath,F_Enroler,F_Mem) values(:code,:name,:manager,:phone,:hand,:home,:email,:bak,"
                                ":enroler,:mem)");
    QString why;
    if (!WriteTransaction::run(db, [&](WriteTransaction &tx) { return tx.saveRow(sql, id, values) != 0; }, &why)) {
        if (error)
            *error = why;
        return false;
    }
    QSqlQuery r(db);
    if (!r.exec(QStringLiteral("select f_code from SysInfo order by F_ID"))) {
        if (error)
            *error = r.lastError().text();
        return false;
    }
    CurrentCompany = r.next() ? r.value(0).toString() : QString();
    return true;
}

QString CompanyInfo::homepageUrl(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return QString();
    // A scheme is put in front only when none is there; "http:\\" as Windows
    // writes it is no address for the desktops here, so it is "http://".
    if (text.contains(QLatin1String("http:"), Qt::CaseInsensitive) || text.contains(QLatin1String("https:"), Qt::CaseInsensitive))
        return text;
    return QStringLiteral("http://") + text;
}

QString CompanyInfo::mailUrl(const QString &typed)
{
    const QString address = typed.trimmed();
    return isValidEmail(address) ? QStringLiteral("mailto:") + address + QStringLiteral("?subject") : QString();
}

bool CompanyInfo::isValidEmail(const QString &address)
{
    for (const QChar c : address) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-'
                             || u == '.' || u == '_' || u == '@';
        if (!allowed)
            return false;
    }
    const qsizetype at = address.indexOf(u'@');
    if (at <= 0 || address.contains(QLatin1String("..")))
        return false;
    const QString domain = address.mid(at + 1);
    if (domain.size() < 4)
        return false;
    const qsizetype dot = domain.indexOf(u'.');
    return dot >= 0 && domain.size() - dot - 1 >= 3;
}
