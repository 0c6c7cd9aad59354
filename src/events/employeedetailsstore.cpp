#include "events/employeedetailsstore.h"

#include "base/datachanges.h"
#include "base/nodate.h"
#include "db/fieldcaptions.h"
#include "db/rowmerge.h"
#include "db/rowversion.h"
#include "db/writetransaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace EmployeeDetailsStore {

namespace {

Outcome update(const QSqlDatabase &db, qint64 id, qint64 loadedVersion, const QString &assignments, QVariantMap values,
               QString *error)
{
    values.insert(WriteTransaction::LoadedVersionKey, loadedVersion);
    QString why;
    const bool ok = WriteTransaction::run(
        db,
        [&](WriteTransaction &tx) {
            return tx.saveRow(QStringLiteral("update t_Employee set ") + assignments + QStringLiteral(" where F_ID = :ID"),
                              id, values)
                   != 0;
        },
        &why);
    if (ok) {
        DataChanges::announce(DataChanges::Employees);
        return Outcome::Written;
    }
    if (error)
        *error = why;
    // Deleted, or saved by another workstation, since the list was read.
    if (why == WriteTransaction::RowGoneText)
        return Outcome::Gone;
    return why == WriteTransaction::RowChangedText ? Outcome::Changed : Outcome::Refused;
}

} // namespace

Resignation resignationFromInput(const QString &type, const QDate &date, const QString &memo, const QString &daCode)
{
    return {type, date, memo.trimmed(), daCode.trimmed()};
}

Insurance insuranceFromInput(const QDate &begin, const QDate &end, const QString &memo, const QString &yangbao,
                             const QString &yibao)
{
    return {begin, end, memo.trimmed(), yangbao, yibao};
}

Outcome save(const QSqlDatabase &db, qint64 employeeId, qint64 loadedVersion, const Resignation &v, QString *error)
{
    return update(db, employeeId, loadedVersion,
                  QStringLiteral("F_LZtype = :type, F_LZdate = :date, F_LZmem = :memo, F_DAcode = :da"),
                  {{QStringLiteral(":type"), v.type},
                   {QStringLiteral(":date"), v.date},
                   {QStringLiteral(":memo"), v.memo},
                   {QStringLiteral(":da"), v.daCode}},
                  error);
}

Outcome save(const QSqlDatabase &db, qint64 employeeId, qint64 loadedVersion, const Insurance &v, QString *error)
{
    return update(db, employeeId, loadedVersion,
                  QStringLiteral("F_bxBeginDate = :begin, F_bxEndDate = :end, F_bxMem = :memo, "
                                 "F_yangbaoCode = :yangbao, F_yibaoCode = :yibao"),
                  {{QStringLiteral(":begin"), v.begin},
                   {QStringLiteral(":end"), v.end},
                   {QStringLiteral(":memo"), v.memo},
                   {QStringLiteral(":yangbao"), v.yangbao},
                   {QStringLiteral(":yibao"), v.yibao}},
                  error);
}

QVariantMap fieldsOf(const Resignation &v)
{
    return {{QStringLiteral("F_LZtype"), v.type},
            {QStringLiteral("F_LZdate"), IsNoDate(v.date) ? QString() : DateText(v.date)},
            {QStringLiteral("F_LZmem"), v.memo},
            {QStringLiteral("F_DAcode"), v.daCode}};
}

QVariantMap fieldsOf(const Insurance &v)
{
    return {{QStringLiteral("F_bxBeginDate"), IsNoDate(v.begin) ? QString() : DateText(v.begin)},
            {QStringLiteral("F_bxEndDate"), IsNoDate(v.end) ? QString() : DateText(v.end)},
            {QStringLiteral("F_bxMem"), v.memo},
            {QStringLiteral("F_yangbaoCode"), v.yangbao},
            {QStringLiteral("F_yibaoCode"), v.yibao}};
}

std::optional<Reloaded> reload(const QSqlDatabase &db, qint64 employeeId, const QVariantMap &loaded,
                               const QVariantMap &typed, QString *error)
{
    const std::optional<QVariantMap> row = RowVersion::readRow(db, QStringLiteral("t_Employee"), employeeId, error);
    if (!row)
        return std::nullopt;
    Reloaded out;
    out.row = *row;
    for (auto it = loaded.cbegin(); it != loaded.cend(); ++it) {
        const QVariant v = row->value(it.key().toLower());
        const bool date = it.key().contains(QLatin1String("date"), Qt::CaseInsensitive);
        out.storedFields.insert(it.key(), date ? (IsNoDate(v) ? QString() : DateText(v)) : v.toString());
    }
    const RowMerge merge(loaded, typed, out.storedFields);
    const QVariantMap merged = merge.values();
    for (auto it = merged.cbegin(); it != merged.cend(); ++it)
        out.row.insert(it.key().toLower(), it.value());
    out.version = row->value(WriteTransaction::VersionColumn.toLower()).toLongLong();
    for (const QString &column : merge.collided())
        out.collided << FieldCaption(QStringLiteral("t_Employee"), column);
    return out;
}

QString failureText(Outcome outcome, const QString &engineText)
{
    switch (outcome) {
    case Outcome::Written:
        return QString();
    case Outcome::Gone:
        return QStringLiteral("保存失败：该员工记录已被删除（可能是其他工作站所为），没有保存任何修改。");
    case Outcome::Changed:
        return WriteTransaction::RowChangedText;
    case Outcome::Refused:
        break;
    }
    if (const QString tooLong = TooLongText(QStringLiteral("t_Employee"), engineText); !tooLong.isEmpty())
        return tooLong;
    QString text = QStringLiteral("保存失败：数据库拒绝了这次修改（例如文字超过了字段的长度），员工记录保持原样。");
    if (!engineText.trimmed().isEmpty())
        text += u'\n' + engineText.trimmed();
    return text;
}

} // namespace EmployeeDetailsStore
