#include "admin/dataclearing.h"

#include "base/jobcontrol.h"
#include "db/audittrail.h"
#include "db/database.h"
#include "db/statementwatch.h"
#include "db/writetransaction.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>
#include <QVariant>

const QVector<DataClearing::Item> &DataClearing::items()
{
    static const QVector<Item> list{
        {QStringLiteral("CheckBox1"), QStringLiteral("员工档案资料"), QStringLiteral("delete from t_employee")},
        {QStringLiteral("CheckBox2"), QStringLiteral("员工工作经历"), QStringLiteral("delete from t_gongzuoJL")},
        {QStringLiteral("CheckBox3"), QStringLiteral("员工教育经历"), QStringLiteral("delete from t_jiaoyuJL")},
        {QStringLiteral("CheckBox4"), QStringLiteral("员工培训经历"), QStringLiteral("delete from T_PXrec")},
        {QStringLiteral("CheckBox5"), QStringLiteral("部门结构资料"), QStringLiteral("delete from t_treeCode")},
        {QStringLiteral("CheckBox6"), QStringLiteral("其他基本编码"), QStringLiteral("delete from t_code")},
        {QStringLiteral("CheckBox7"), QStringLiteral("员工合同记录"), QStringLiteral("delete from t_HTrec")},
        {QStringLiteral("CheckBox8"), QStringLiteral("员工调动记录"), QStringLiteral("delete from t_DDrec")},
        {QStringLiteral("CheckBox9"), QStringLiteral("员工奖惩记录"), QStringLiteral("delete from t_QCrec")},
        {QStringLiteral("CheckBox10"), QStringLiteral("员工考核记录"), QStringLiteral("delete from t_KHrec")},
    };
    return list;
}

bool DataClearing::run(const QSqlDatabase &db, const QStringList &boxes, QString *error, JobControl *job)
{
    int chosen = 0;
    for (const Item &item : items())
        chosen += boxes.contains(item.box) ? 1 : 0;
    Job::step(job, QStringLiteral("正在清理数据…"));
    // A cancel interrupts the statement in progress on SQLite, not only between tables.
    StatementWatch watch(db, job);
    int done = 0;
    const bool ok = WriteTransaction::run(
        db,
        [&](WriteTransaction &tx) {
            for (const Item &item : items()) {
                if (!boxes.contains(item.box))
                    continue;
                Job::progress(job, chosen > 0 ? done * 100 / chosen : 0);
                if (Job::cancelled(job) || !tx.exec(item.statement))
                    return false;
                ++done;
            }
            // The trail is never cleared; it records the clearing with it.
            QStringList cleared;
            for (const Item &item : items()) {
                if (boxes.contains(item.box))
                    cleared << item.caption;
            }
            if (!cleared.isEmpty() && !AuditTrail::event(tx, AuditTrail::Clearing, cleared.join(QStringLiteral("、"))))
                return false;
            // Past this point the clearing is committed: a cancel would come too late.
            if (job)
                job->setCancellable(false);
            return !Job::cancelled(job);
        },
        error);
    watch.stop();
    if (!ok && Job::cancelled(job) && error)
        *error = Job::CancelledText;
    return ok;
}

bool DataClearing::run(const DbSettings &settings, const QStringList &boxes, QString *error, JobControl *job)
{
    const QString name = QStringLiteral("clearing-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    bool ok = false;
    {
        QSqlDatabase db = Database::addConnection(settings, name);
        if (!db.open()) {
            if (error)
                *error = db.lastError().text();
        } else {
            ok = run(db, boxes, error, job);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
