// The name index behind the contains-search on employee names: the lists find
// exactly what a plain LIKE finds, on both engines, and the index follows every
// write to t_Employee at once, including statements that know nothing of it.
#include "app/database.h"
#include "app/likepattern.h"
#include "db/databasecreator.h"
#include "db/namesearchindex.h"
#include "db/schema.h"
#include "grid/sqlpagemodel.h"
#include "personnel/employeelistquery.h"
#include "testdatabase.h"

#include <QTest>

using namespace EmployeeListQuery;

namespace {

// As long as the column allows: the last characters are indexed too.
const QString LongName = QString(48, u'长') + QStringLiteral("尾巴");

bool insertEmployee(const TestDatabase &t, const QString &code, const QVariant &name, bool resigned = false)
{
    QString why;
    const bool ok = t.exec(QStringLiteral("insert into t_employee(F_code,F_name,F_dept,F_useFlag) values(:c,:n,'\\\\总公司',:r)"),
                           {{QStringLiteral(":c"), code}, {QStringLiteral(":n"), name}, {QStringLiteral(":r"), resigned}}, &why);
    if (!ok)
        qWarning("%s", qPrintable(why));
    return ok;
}

bool loadNames(const TestDatabase &t)
{
    const QVariant names[] = {
        QStringLiteral("张三"), QStringLiteral("王小明"), QStringLiteral("诸葛亮"), QStringLiteral("Abc"),
        QStringLiteral("aBC de"), QStringLiteral("O'Neil 50%_x"), QStringLiteral("阿卜杜·热合曼"), LongName,
        QStringLiteral("ÉCOLE école"), QStringLiteral("100%"), QStringLiteral("a_b"), QStringLiteral("ab"),
        QStringLiteral("小明王"), QString(), QVariant(QMetaType(QMetaType::QString)), QStringLiteral("𠀀字"),
    };
    int n = 0;
    for (const QVariant &name : names) {
        if (!insertEmployee(t, QStringLiteral("%1").arg(++n, 2, 10, QChar(u'0')), name))
            return false;
    }
    return insertEmployee(t, QStringLiteral("99"), QStringLiteral("王离职"), true);
}

int nameColumn()
{
    const auto &columns = searchColumns();
    for (int i = 0; i < columns.size(); ++i) {
        if (QString::fromLatin1(columns.at(i).field).compare(QLatin1String("F_name"), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QStringList codes(const ListQuery &q)
{
    SqlPageModel m;
    if (!m.setQuery(q)) {
        qWarning("%s", qPrintable(m.lastError().text()));
        return {QStringLiteral("<failed>")};
    }
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.value(r, QStringLiteral("F_code")).toString();
    return out;
}

ListQuery nameSearch(const QString &typed)
{
    Filter f;
    f.searchColumn = nameColumn();
    f.searchText = typed;
    return compose(f);
}

// What the plain LIKE finds among the working employees: the reference.
QStringList byLike(const TestDatabase &t, const QString &typed)
{
    return t.column(QStringLiteral("select F_code from t_employee where F_useFlag = false and ")
                        + LikePattern::condition(QStringLiteral("F_name"), QStringLiteral(":p")) + QStringLiteral(" order by F_ID"),
                    {{QStringLiteral(":p"), LikePattern::contains(typed)}});
}

} // namespace

class TestNameSearch : public QObject
{
    Q_OBJECT
private slots:
    void sameAsLike_data();
    void sameAsLike();
    void followsEveryWrite_data()
    {
        TestDatabase::addEngineColumn();
        TestDatabase::addEngineRows();
    }
    void followsEveryWrite();
    void upgradeFillsIndex();
};

void TestNameSearch::sameAsLike_data()
{
    TestDatabase::addEngineColumn();
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    const auto L = [](std::initializer_list<const char *> codes) {
        QStringList out;
        for (const char *c : codes)
            out << QString::fromLatin1(c);
        return out;
    };
    const struct {
        const char *tag, *typed;
        QStringList expected;
    } cases[] = {
        {"one common", "王", L({"02", "13"})},
        {"two in order", "小明", L({"02", "13"})},
        {"two reversed", "明王", L({"13"})},
        {"three", "诸葛亮", L({"03"})},
        {"absent", "龘", {}},
        {"not side by side", "王明", {}},
        {"latin any case", "AB", L({"04", "05", "12"})},
        {"latin across a space", "c d", L({"05"})},
        {"letters split by punctuation left out", "ab", L({"04", "05", "12"})},
        {"percent", "%", L({"06", "10"})},
        {"underscore", "_", L({"06", "11"})},
        {"percent then underscore", "%_", L({"06"})},
        {"quote", "'", L({"06"})},
        {"quote and letters", "O'N", L({"06"})},
        {"digits", "50", L({"06"})},
        {"across a middle dot", "杜·热", L({"07"})},
        {"middle dot left out", "杜热", {}},
        {"at the end of the longest name", "尾巴", L({"08"})},
        {"accent folded only by LIKE rules", "é", L({"09"})},
        {"accented capital", "É", L({"09"})},
        {"outside the basic plane", "𠀀", L({"16"})},
        {"resigned left out", "离职", {}},
    };
    for (const auto &[engineTag, engine] : {std::pair{"sqlite", DbEngine::Sqlite}, std::pair{"postgresql", DbEngine::PostgreSql}}) {
        if (engine == DbEngine::PostgreSql && !TestDatabase::postgresConfigured())
            continue;
        for (const auto &c : cases)
            QTest::addRow("%s %s", engineTag, c.tag) << engine << QString::fromUtf8(c.typed) << c.expected;
    }
}

// The index only narrows: every pattern gives the LIKE's own rows.
void TestNameSearch::sameAsLike()
{
    QFETCH(DbEngine, engine);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    TestDatabase t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(loadNames(t));

    const QStringList reference = byLike(t, typed);
    const ListQuery q = nameSearch(typed);
    QCOMPARE(codes(q), reference);

    Conditions c;
    c.name = typed;
    QCOMPARE(codes(compose(c)), reference);

    // The fixture is read as LIKE reads it here; PostgreSQL's citext also folds É.
    if (engine == DbEngine::Sqlite)
        QCOMPARE(reference, expected);
    // A typed letter or digit goes through the index, which is what makes it fast.
    const bool indexed = engine == DbEngine::Sqlite && !NameSearchIndex::matchQuery(typed).isEmpty();
    QCOMPARE(q.where.contains(NameSearchIndex::Table), indexed);
}

void TestNameSearch::followsEveryWrite()
{
    QFETCH(DbEngine, engine);
    TestDatabase t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(loadNames(t));

    QVERIFY(insertEmployee(t, QStringLiteral("50"), QStringLiteral("欧阳修")));
    QCOMPARE(codes(nameSearch(QStringLiteral("阳修"))), QStringList{QStringLiteral("50")});

    QVERIFY_SQL(t, QStringLiteral("update t_employee set F_name = '欧阳锋' where F_code = '50'"));
    QCOMPARE(codes(nameSearch(QStringLiteral("阳修"))), QStringList());
    QCOMPARE(codes(nameSearch(QStringLiteral("阳锋"))), QStringList{QStringLiteral("50")});

    // A change of other columns (the department change) keeps the row findable.
    QVERIFY_SQL(t, QStringLiteral("update t_employee set F_dept = '\\\\总公司\\人事部', F_deptID = 7 where F_code = '50'"));
    QCOMPARE(codes(nameSearch(QStringLiteral("欧阳"))), QStringList{QStringLiteral("50")});

    QVERIFY_SQL(t, QStringLiteral("delete from t_employee where F_code = '50'"));
    QCOMPARE(codes(nameSearch(QStringLiteral("欧阳"))), QStringList());

    if (engine == DbEngine::Sqlite) {
        // One index row per employee: deletes leave nothing behind.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from ") + NameSearchIndex::Table).toInt(),
                 t.scalar(QStringLiteral("select count(*) from t_employee")).toInt());
    }
}

// A database of the previous version has names but no index: opening it fills the index.
void TestNameSearch::upgradeFillsIndex()
{
    TestDatabase t(DbEngine::Sqlite);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(loadNames(t));
    for (const char *trigger : {"tr_employee_name_ins", "tr_employee_name_del", "tr_employee_name_upd"})
        QVERIFY_SQL(t, QStringLiteral("drop trigger %1").arg(QLatin1String(trigger)));
    QVERIFY_SQL(t, QStringLiteral("drop table ") + NameSearchIndex::Table);
    QVERIFY_SQL(t, QStringLiteral("drop index ix_employee_dept_useflag"));
    QVERIFY_SQL(t, QStringLiteral("update cfg_schema set F_version = 4"));
    Database::close();

    const Database::Result r = Database::open(t.settings(), false);
    QVERIFY2(r.ok(), qPrintable(r.message));
    QCOMPARE(DatabaseCreator::storedVersion(t.db()), Schema::CurrentVersion);
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from sqlite_master where name = 'ix_employee_dept_useflag'")).toInt(), 1);
    QCOMPARE(codes(nameSearch(QStringLiteral("小明"))), (QStringList{QStringLiteral("02"), QStringLiteral("13")}));
    QVERIFY(insertEmployee(t, QStringLiteral("50"), QStringLiteral("欧阳修")));
    QCOMPARE(codes(nameSearch(QStringLiteral("阳修"))), QStringList{QStringLiteral("50")});

    // Running the step again on an up-to-date database changes nothing.
    QVERIFY(DatabaseCreator::upgrade(t.db(), 4, nullptr));
    QCOMPARE(codes(nameSearch(QStringLiteral("小明"))), (QStringList{QStringLiteral("02"), QStringLiteral("13")}));
}

QTEST_MAIN(TestNameSearch)
#include "tst_namesearch.moc"
