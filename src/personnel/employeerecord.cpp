#include "personnel/employeerecord.h"

#include "base/nodate.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

const QVector<EmployeeRecord::Field> &EmployeeRecord::fields()
{
    using K = Kind;
    static const QVector<Field> all = {
        {"F_code", ":code", K::Text},         {"F_name", ":name", K::Text},           {"F_dept", ":dept", K::Text},
        {"F_duty", ":duty", K::Text},         {"F_sex", ":sex", K::Text},             {"F_IFhun", ":IFhun", K::Text},
        {"F_xueliLB", ":xueliLB", K::Text},   {"F_xueli", ":xueli", K::Text},         {"F_jishuZC", ":jishuZC", K::Text},
        {"F_xuexiao", ":xuexiao", K::Text},   {"F_zhuanye", ":zhuanye", K::Text},     {"F_jiguan", ":jiguan", K::Text},
        {"F_homePhone", ":homephone", K::Text}, {"F_biyeDate", ":biyedate", K::Date}, {"F_minzu", ":minzu", K::Text},
        {"F_movePhone", ":movePhone", K::Text}, {"F_address", ":address", K::Text},   {"F_birthDay", ":birthday", K::Date},
        {"F_SFZcode", ":SFZcode", K::Text},   {"F_beginDate", ":beginDate", K::Date}, {"F_laiyuan", ":laiyuan", K::Text},
        {"F_gongziCode", ":gongziCode", K::Text}, {"F_mem1", ":mem1", K::Memo},       {"F_mem2", ":mem2", K::Memo},
        {"F_useFlag", ":useFlag", K::Bool},   {"F_imagePath", ":imagePath", K::Text}, {"F_EmpImage", ":empImage", K::Image},
        {"F_ZZmianmao", ":ZZmianmao", K::Text}, {"F_PYxingshi", ":PYxingshi", K::Text}, {"F_gongZI", ":gongZi", K::Float},
        {"F_LZtype", ":LZtype", K::Text},     {"F_LZdate", ":LZdate", K::Date},       {"F_LZmem", ":LZmem", K::Memo},
        {"F_QDdate", ":QDdate", K::Date},     {"F_HTqixian", ":HTqixian", K::Text},   {"F_endDate", ":endDate", K::Date},
        {"F_CBflag", ":CBflag", K::Text},     {"F_DAcode", ":DAcode", K::Text},       {"F_txlb", ":txlb", K::Text},
    };
    return all;
}

QString EmployeeRecord::text(const QString &column) const
{
    if (column.compare(QLatin1String("F_imagePath"), Qt::CaseInsensitive) == 0)
        return m_imagePath;
    return m_texts.value(column).toString();
}

void EmployeeRecord::setText(const QString &column, const QString &value)
{
    m_texts.insert(column, value);
}

QDate EmployeeRecord::date(const QString &column) const
{
    return m_dates.value(column).toDate();
}

void EmployeeRecord::setDate(const QString &column, const QDate &date)
{
    m_dates.insert(column, date);
}

void EmployeeRecord::setPhoto(const QByteArray &bytes, const QString &path)
{
    m_image = bytes;
    m_imagePath = QFileInfo(path).fileName();
}

std::optional<EmployeeRecord> EmployeeRecord::read(const QSqlDatabase &db, qint64 id, QString *error)
{
    QStringList columns;
    for (const Field &f : fields())
        columns << QString::fromLatin1(f.column);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const bool prepared =
        q.prepare(QStringLiteral("select %1,F_version from t_Employee where F_ID = :id").arg(columns.join(u',')));
    q.bindValue(QStringLiteral(":id"), id);
    if (!prepared || !q.exec()) {
        if (error)
            *error = q.lastError().text();
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    EmployeeRecord r;
    r.id = id;
    QString imagePath;
    for (int i = 0; i < fields().size(); ++i) {
        const Field &f = fields().at(i);
        const QString column = QString::fromLatin1(f.column);
        const QVariant v = q.value(i);
        switch (f.kind) {
        case Kind::Text:
        case Kind::Memo:
            if (column == QLatin1String("F_imagePath"))
                imagePath = v.toString();
            else
                r.setText(column, v.toString());
            break;
        case Kind::Date:
            r.setDate(column, IsNoDate(v) ? QDate() : QDate::fromString(DateText(v), QStringLiteral("yyyy-MM-dd")));
            break;
        case Kind::Bool:
            r.m_useFlag = v.toBool();
            break;
        case Kind::Float:
            if (!v.isNull())
                r.m_salary = v.toDouble();
            break;
        case Kind::Image:
            r.m_image = v.toByteArray();
            break;
        }
    }
    r.m_imagePath = imagePath;
    r.version = q.value(int(fields().size())).toLongLong();
    q.finish();
    return r;
}

QString EmployeeRecord::insertSql()
{
    QStringList columns, params;
    for (const Field &f : fields()) {
        columns << QString::fromLatin1(f.column);
        params << QString::fromLatin1(f.param);
    }
    return QStringLiteral("insert into t_employee(%1) values(%2)").arg(columns.join(u','), params.join(u','));
}

QString EmployeeRecord::updateSql()
{
    QStringList sets;
    for (const Field &f : fields())
        sets << QStringLiteral("%1 = %2").arg(QString::fromLatin1(f.column), QString::fromLatin1(f.param));
    return QStringLiteral("update t_employee set %1 where F_ID = :ID").arg(sets.join(u','));
}

QVariantMap EmployeeRecord::values() const
{
    QVariantMap out;
    for (const Field &f : fields()) {
        const QString column = QString::fromLatin1(f.column);
        const QString param = QString::fromLatin1(f.param);
        switch (f.kind) {
        // An empty text is stored empty, never NULL (a condition "= ''" finds it).
        case Kind::Text:
            out.insert(param, text(column).trimmed().isEmpty() ? QStringLiteral("") : text(column).trimmed());
            break;
        case Kind::Memo:
            out.insert(param, text(column).isEmpty() ? QStringLiteral("") : text(column));
            break;
        case Kind::Date:
            out.insert(param, StoredDate(date(column).isValid(), date(column)).toString(QStringLiteral("yyyy-MM-dd")));
            break;
        case Kind::Bool:
            out.insert(param, m_useFlag);
            break;
        case Kind::Float:
            out.insert(param, m_salary ? QVariant(*m_salary) : QVariant(QMetaType(QMetaType::Double)));
            break;
        case Kind::Image:
            out.insert(param, m_image.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(m_image));
            break;
        }
    }
    return out;
}

void EmployeeRecord::setValues(const QVariantMap &values)
{
    for (const Field &f : fields()) {
        const QString column = QString::fromLatin1(f.column);
        const auto it = values.constFind(QString::fromLatin1(f.param));
        if (it == values.cend())
            continue;
        const QVariant &v = it.value();
        switch (f.kind) {
        case Kind::Text:
        case Kind::Memo:
            if (column == QLatin1String("F_imagePath"))
                m_imagePath = v.toString();
            else
                setText(column, v.toString());
            break;
        case Kind::Date:
            setDate(column, IsNoDate(v) ? QDate() : QDate::fromString(DateText(v), QStringLiteral("yyyy-MM-dd")));
            break;
        case Kind::Bool:
            m_useFlag = v.toBool();
            break;
        case Kind::Float:
            m_salary = v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
            break;
        case Kind::Image:
            m_image = v.toByteArray();
            break;
        }
    }
}
