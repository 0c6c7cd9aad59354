#include "admin/dataclearing.h"

#include "db/writetransaction.h"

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

bool DataClearing::run(const QSqlDatabase &db, const QStringList &boxes, QString *error)
{
    return WriteTransaction::run(
        db,
        [&](WriteTransaction &tx) {
            for (const Item &item : items()) {
                if (boxes.contains(item.box) && !tx.exec(item.statement))
                    return false;
            }
            return true;
        },
        error);
}
