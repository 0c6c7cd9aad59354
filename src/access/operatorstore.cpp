#include "access/operatorstore.h"

#include "base/passwordhash.h"
#include "db/writetransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

OperatorStore::OperatorStore(const QSqlDatabase &db)
    : m_db(db)
{
}

OperatorStore::SaveResult OperatorStore::save(const OperatorRecord &op, const std::optional<QString> &password,
                                              const QStringList &grants)
{
    m_error.clear();
    const bool isNew = op.id <= 0;
    // Hashing takes a moment: done before the write lock is taken.
    QString stored;
    if (password || isNew) {
        stored = PasswordHash::hash(password.value_or(QString()));
        if (stored.isEmpty()) {
            m_error = QStringLiteral("password hashing failed");
            return SaveResult::Failed;
        }
    }

    bool duplicate = false;
    const auto body = [&](WriteTransaction &tx) {
        duplicate = false;
        QSqlQuery q(tx.database());
        q.prepare(QStringLiteral("select count(*) from OperList where (F_Name = :name) and (F_ID <> :id)"));
        q.bindValue(QStringLiteral(":name"), op.name);
        q.bindValue(QStringLiteral(":id"), isNew ? qint64(0) : op.id);
        if (!tx.exec(q) || !q.next())
            return false;
        if (q.value(0).toInt() > 0) {
            duplicate = true;
            return false;
        }

        QVariantMap values = {{QStringLiteral(":fName"), op.name},
                              {QStringLiteral(":mem"), op.memo},
                              {QStringLiteral(":fFlag"), op.disabled},
                              {QStringLiteral(":xtFlag"), op.xtFlag}};
        if (!stored.isEmpty())
            values.insert(QStringLiteral(":fPassword"), stored);

        if (isNew) {
            if (!tx.exec(QStringLiteral("Insert into OperList(F_Name,F_password,F_mem,F_flag,F_xtFlag) "
                                        "Values(:fName,:fPassword,:mem,:fFlag,:xtFlag) "),
                         values))
                return false;
        } else {
            // Grants under the name he had go with the rename, so that nobody
            // later given that name inherits them.
            QSqlQuery old(tx.database());
            old.prepare(QStringLiteral("select F_Name from OperList where F_ID = :iID"));
            old.bindValue(QStringLiteral(":iID"), op.id);
            if (!tx.exec(old))
                return false;
            if (!old.next()) {
                tx.fail(QSqlError(QString(), QStringLiteral("the operator no longer exists"), QSqlError::UnknownError));
                return false;
            }
            const QString oldName = old.value(0).toString();
            values.insert(WriteTransaction::LoadedVersionKey, op.version);
            const QString password = stored.isEmpty() ? QString() : QStringLiteral("F_Password = :fPassword, ");
            if (!tx.saveRow(QStringLiteral("Update OperList Set F_Name = :fName, ") + password
                                + QStringLiteral("F_mem = :mem, F_Flag = :fFlag, F_xtFlag = :xtFlag Where F_ID = :ID"),
                            op.id, values))
                return false;
            if (!tx.exec(QStringLiteral("delete from OperLimit where F_OperName = :name"),
                         {{QStringLiteral(":name"), oldName}}))
                return false;
        }

        if (!tx.exec(QStringLiteral("delete from OperLimit where F_OperName = :name"), {{QStringLiteral(":name"), op.name}}))
            return false;
        for (const QString &grant : grants) {
            if (!tx.exec(QStringLiteral("insert into OperLimit(F_OperName,F_lmtName) Values(:name,:limit)"),
                         {{QStringLiteral(":name"), op.name}, {QStringLiteral(":limit"), grant}}))
                return false;
        }
        return true;
    };

    QString why;
    if (WriteTransaction::run(m_db, body, &why))
        return SaveResult::Saved;
    if (duplicate)
        return SaveResult::Duplicate;
    m_error = why;
    if (why == WriteTransaction::RowChangedText)
        return SaveResult::Changed;
    return SaveResult::Failed;
}

std::optional<OperatorRecord> OperatorStore::read(qint64 id, QStringList *grants)
{
    m_error.clear();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select F_ID, F_Name, F_Mem, F_Flag, F_xtFlag, F_version from OperList where F_ID = :id"));
    q.bindValue(QStringLiteral(":id"), id);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    OperatorRecord op;
    op.id = q.value(0).toLongLong();
    op.name = q.value(1).toString();
    op.memo = q.value(2).toString();
    op.disabled = q.value(3).toBool();
    op.xtFlag = q.value(4).toBool();
    op.version = q.value(5).toLongLong();
    q.finish();
    grants->clear();
    q.prepare(QStringLiteral("select F_lmtName from OperLimit where F_OperName = :name order by F_lmtName"));
    q.bindValue(QStringLiteral(":name"), op.name);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return std::nullopt;
    }
    while (q.next())
        *grants << q.value(0).toString();
    return op;
}

QVariantMap OperatorStore::fieldsOf(const OperatorRecord &op, const QStringList &grants)
{
    QStringList sorted = grants;
    sorted.sort();
    return {{QStringLiteral("F_Name"), op.name.trimmed()},
            {QStringLiteral("F_Mem"), op.memo},
            {QStringLiteral("F_Flag"), op.disabled},
            {QStringLiteral("F_xtFlag"), op.xtFlag},
            {QStringLiteral("F_limits"), sorted}};
}

void OperatorStore::setFields(OperatorRecord &op, QStringList &grants, const QVariantMap &fields)
{
    op.name = fields.value(QStringLiteral("F_Name")).toString();
    op.memo = fields.value(QStringLiteral("F_Mem")).toString();
    op.disabled = fields.value(QStringLiteral("F_Flag")).toBool();
    op.xtFlag = fields.value(QStringLiteral("F_xtFlag")).toBool();
    grants = fields.value(QStringLiteral("F_limits")).toStringList();
}
