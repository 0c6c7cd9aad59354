#include "personnel/employeesave.h"

#include "base/identitynumber.h"
#include "base/showmess.h"
#include "db/fieldcaptions.h"
#include "db/writetransaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace EmployeeSave {

namespace {

const QString Go = QStringLiteral("，仍然保存吗？");

// True when another employee than `id` holds the value in the column; the
// check looks past the record itself, so a row sharing its value with an
// older duplicate is still caught.
std::optional<bool> heldByOther(const QSqlDatabase &db, const char *column, const QString &value, qint64 id)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select F_ID from t_employee where %1 = :value and F_ID <> :id limit 1").arg(QLatin1String(column)));
    q.bindValue(QStringLiteral(":value"), value);
    q.bindValue(QStringLiteral(":id"), id);
    if (!q.exec())
        return std::nullopt;
    const bool found = q.next();
    q.finish();
    return found;
}

Result failed(const QString &why)
{
    // A value refused for its size names its field rather than the connection.
    ShowMess(SaveFailureText(QStringLiteral("t_Employee"), why, FailedText), MessError);
    return {Failed, 0, 0, why};
}

} // namespace

QString nameRepeatedText(const QString &name)
{
    return QStringLiteral("员工名称“") + name + QStringLiteral("”重复，重新输入吗？");
}

QStringList identityQuestions(const EmployeeRecord &record, const EmployeeRecord *stored)
{
    const IdentityNumber number = IdentityNumber::parse(record.text(QStringLiteral("F_SFZcode")));
    if (number.problem() == IdentityNumber::Empty)
        return {};
    // Compared as read, so that a stored 15-digit number saved widened, or an
    // x saved as X, is the same number.
    const bool numberChanged =
        !stored || IdentityNumber::parse(stored->text(QStringLiteral("F_SFZcode"))).number() != number.number();
    if (!number.isValid())
        return numberChanged ? QStringList{number.problemText() + Go} : QStringList{};
    QStringList out;
    const QDate birth = record.date(QStringLiteral("F_birthDay"));
    const bool birthChanged = numberChanged || birth != stored->date(QStringLiteral("F_birthDay"));
    if (birthChanged && birth.isValid() && birth != number.birthDate()) {
        out << QStringLiteral("身份证号中的出生日期是%1，与出生日期%2不符")
                       .arg(number.birthDate().toString(QStringLiteral("yyyy-MM-dd")), birth.toString(QStringLiteral("yyyy-MM-dd")))
                   + Go;
    }
    const QString sex = record.text(QStringLiteral("F_sex")).trimmed();
    const bool sexChanged = numberChanged || sex != stored->text(QStringLiteral("F_sex")).trimmed();
    if (sexChanged && !sex.isEmpty() && sex != number.sexText())
        out << QStringLiteral("身份证号表明性别是%1，与所选性别%2不符").arg(number.sexText(), sex) + Go;
    return out;
}

Result save(const QSqlDatabase &db, const EmployeeRecord &record)
{
    const QString name = record.text(QStringLiteral("F_name"));
    const QString code = record.text(QStringLiteral("F_code")).trimmed();
    if (name.trimmed().isEmpty()) {
        ShowMess(NameMissingText, MessInfo);
        return {NameMissing};
    }
    if (!code.isEmpty()) {
        const std::optional<bool> taken = heldByOther(db, "F_code", code, record.id);
        if (!taken)
            return failed(db.lastError().text());
        if (*taken) {
            ShowMess(CodeRepeatedText, MessInfo);
            return {CodeRepeated};
        }
    }
    const std::optional<bool> nameTaken = heldByOther(db, "F_name", name.trimmed(), record.id);
    if (!nameTaken)
        return failed(db.lastError().text());
    // Equal names are allowed: only a yes sends the operator back to the box.
    if (*nameTaken && ShowMess(nameRepeatedText(name), MessQuestion) == MessYes)
        return {NameRepeated};
    // Asked about what this save changes, not again about what is stored.
    std::optional<EmployeeRecord> stored;
    if (record.id > 0)
        stored = EmployeeRecord::read(db, record.id);
    for (const QString &question : identityQuestions(record, stored ? &*stored : nullptr)) {
        if (ShowMess(question, MessQuestion) != MessYes)
            return {IdentityDoubted};
    }

    qint64 savedId = record.id;
    qint64 version = 0;
    QString why;
    QVariantMap values = record.values();
    values.insert(WriteTransaction::LoadedVersionKey, record.version);
    const bool ok = WriteTransaction::run(
        db,
        [&](WriteTransaction &tx) {
            savedId = tx.saveRow(record.id > 0 ? EmployeeRecord::updateSql() : EmployeeRecord::insertSql(), record.id,
                                 values);
            version = tx.savedVersion();
            return savedId != 0;
        },
        &why);
    if (!ok && why == WriteTransaction::RowChangedText)
        return {Changed, record.id, 0, why};
    if (!ok)
        return failed(why);
    return {Saved, savedId, version, {}};
}

} // namespace EmployeeSave
