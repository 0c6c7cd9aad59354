// The windows of the import family: the import wizard over the shipped
// sample and a sheet with problems, the identity lookup over the shipped
// reference data, and the card-list export. Set QARVEL_SHOTS to a folder to
// keep pictures of the wizard's pages and the lookup.
#include "admin/tfrmexcelimport.h"
#include "admin/tfrmexportgzcode.h"
#include "admin/tfrmmanorigininfo.h"
#include "base/apppaths.h"
#include "db/tdmdata.h"
#include "grid/gridservices.h"
#include "grid/tdlgeditcurlist.h"
#include "import/csvreader.h"
#include "import/importpreview.h"
#include "messagespy.h"
#include "testdatabase.h"
#include "widgets/desktop.h"
#include "widgets/modal.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringDecoder>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Data = QStringLiteral(QARVEL_IMPORT_DATA);
const QString Resources = QStringLiteral(QARVEL_RESOURCES);

QString idOf(const QString &first17)
{
    static const int w[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += first17.at(i).digitValue() * w[i];
    return first17 + QLatin1Char("10X98765432"[sum % 11]);
}

// A valid number of the region and birth date whose check character is X.
QString idEndingInX(const QString &regionAndBirth)
{
    for (int seq = 1; seq < 1000; ++seq) {
        const QString id = idOf(regionAndBirth + QStringLiteral("%1").arg(seq, 3, 10, QLatin1Char('0')));
        if (id.endsWith(u'X'))
            return id;
    }
    return {};
}

void shoot(QWidget *w, const QString &name)
{
    const QString folder = qEnvironmentVariable("QARVEL_SHOTS");
    if (folder.isEmpty())
        return;
    w->show();
    QApplication::processEvents();
    w->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

template<typename T>
T *child(QObject *o, const char *name)
{
    T *c = o->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qWarning("no %s", name);
    return c;
}

} // namespace

class TestImportWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sampleImportsWithoutMappingWork();
    void problemsKeepTheTableUnchanged();
    void unreadableFileStaysOnFirstPage();
    void missingDepartmentsAddedOnChoice();
    void bulkChange();
    void identityLookup_data();
    void identityLookup();
    void mobileLookup_data();
    void mobileLookup();
    void postcodeLookup();
    void cardExport_data();
    void cardExport();
    void cardExportFailure();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TdmData> m_dm;
    QTemporaryDir m_exports;
    QStringList m_opened;
};

void TestImportWindows::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
    m_dm = std::make_unique<TdmData>();
    SetExportFolder(m_exports.path());
    m_opened.clear();
    Desktop::setOpenHandler([this](const QString &path) {
        m_opened << path;
        return true;
    });
    // The sample beside the program.
    QFile::copy(Resources + QStringLiteral("sample.xls"), AppPaths::programDir() + QStringLiteral("sample.xls"));
}

void TestImportWindows::cleanup()
{
    Desktop::setOpenHandler({});
    SetExportFolder(QString());
    m_dm.reset();
    m_db.reset();
}

void TestImportWindows::sampleImportsWithoutMappingWork()
{
    MessageSpy spy;
    TfrmExcelImport w(m_db->db());
    w.resize(800, 560);
    QCOMPARE(w.page(), 0);
    QVERIFY(!child<QPushButton>(&w, "Button3")->isEnabled());
    child<QLineEdit>(&w, "edtXlsFileName")->setText(TfrmExcelImport::SampleFile());
    shoot(&w, QStringLiteral("import-0"));
    w.Button4Click();
    QCOMPARE(w.page(), 1);
    QCOMPARE(child<QComboBox>(&w, "cbbSheet")->currentText(), QStringLiteral("员工资料"));
    QCOMPARE(child<QTableView>(&w, "DBGridEh1")->model()->rowCount(), 2);
    shoot(&w, QStringLiteral("import-1"));
    w.Button4Click();
    QCOMPARE(w.page(), 2);
    // Every offered column found its header by itself.
    QTableWidget *mapping = w.mappingGrid();
    QVERIFY(mapping->rowCount() > 30);
    for (int r = 0; r < mapping->rowCount(); ++r)
        QCOMPARE(qobject_cast<QComboBox *>(mapping->cellWidget(r, 1))->currentText(), mapping->item(r, 0)->text());
    shoot(&w, QStringLiteral("import-2"));
    w.Button4Click();
    QCOMPARE(w.page(), 3);
    QCOMPARE(child<QPushButton>(&w, "Button4")->text(), QStringLiteral("完成"));
    QCOMPARE(w.preview()->rowCount(), 2);
    QVERIFY2(!w.preview()->hasProblems(), qPrintable(w.preview()->problemReport()));
    shoot(&w, QStringLiteral("import-3"));
    QVERIFY(spy.messages().isEmpty());
    w.Button4Click();
    QCOMPARE(spy.texts(), QStringList{QStringLiteral("导入非常成功，请检查资料表核对！")});
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(m_db->column(QStringLiteral("select F_code from t_employee order by F_ID")),
             QStringList({QStringLiteral("0001"), QStringLiteral("0002")}));
}

void TestImportWindows::problemsKeepTheTableUnchanged()
{
    MessageSpy spy;
    TfrmExcelImport w(m_db->db());
    w.resize(800, 560);
    child<QLineEdit>(&w, "edtXlsFileName")->setText(Data + QStringLiteral("employees.xls"));
    w.Button4Click();
    child<QComboBox>(&w, "cbbSheet")->setCurrentText(QStringLiteral("问题"));
    w.Button4Click();
    w.Button4Click();
    QCOMPARE(w.preview()->rowCount(), 5);
    QListWidget *list = child<QListWidget>(&w, "lstProblems");
    QCOMPARE(list->count(), 8);
    QCOMPARE(list->item(0)->text().left(10), QStringLiteral("第2行“身份证号”："));
    shoot(&w, QStringLiteral("import-3-problems"));

    // Refused while problems remain; nothing written.
    w.Button4Click();
    QCOMPARE(spy.lastStyle(), int(MessWarning));
    QCOMPARE(w.page(), 3);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from t_employee")).toInt(), 0);

    // The list is saved as text for the operator.
    spy.clear();
    w.btnSaveProblemsClick();
    QVERIFY(spy.last().startsWith(QStringLiteral("问题清单已保存到：")));
    QCOMPARE(QDir(m_exports.path()).entryList({QStringLiteral("导入问题清单_*.txt")}, QDir::Files).size(), 1);

    // Deleting every row but the first two leaves the cut identity number and the duplicate code.
    QTableView *grid = w.previewGrid();
    grid->selectionModel()->select(QItemSelection(w.preview()->index(1, 0), w.preview()->index(4, 0)),
                                   QItemSelectionModel::ClearAndSelect);
    spy.answer(MessYes);
    w.mnuDeleteRowsClick();
    QCOMPARE(spy.last(), QStringLiteral("真的要删除当前选中的多行数据吗？"));
    QCOMPARE(w.preview()->rowCount(), 1);
    QCOMPARE(list->count(), 1);

    // Going back and forward again rebuilds the preview from the sheet.
    w.Button3Click();
    QCOMPARE(w.page(), 2);
    w.Button4Click();
    QCOMPARE(w.preview()->rowCount(), 5);

    // Clearing every mapping gives an empty preview.
    w.Button3Click();
    for (int r = 0; r < w.mappingGrid()->rowCount(); ++r)
        w.setMappedHeader(r, QString());
    w.Button4Click();
    QCOMPARE(w.preview()->rowCount(), 0);

    // A header typed that the sheet does not have.
    w.Button3Click();
    w.setMappedHeader(0, QStringLiteral("工号"));
    spy.clear();
    w.Button4Click();
    QCOMPARE(spy.last(), QStringLiteral("字段“工号”出错，导入失败！"));
    QCOMPARE(spy.lastStyle(), int(MessError));
}

void TestImportWindows::unreadableFileStaysOnFirstPage()
{
    MessageSpy spy;
    TfrmExcelImport w(m_db->db());
    // The system's text, and on a second line the reason the file was refused.
    const QList<std::pair<QString, QString>> files = {
        {QString(), QString()},
        {Data + QStringLiteral("missing.xls"), QStringLiteral("文件不存在")},
        {Data + QStringLiteral("make_sheets.js"), QStringLiteral("文件不是Excel（.xls、.xlsx）或CSV格式")},
        {Data + QStringLiteral("excel95.xls"), QStringLiteral("这是Excel 5.0/95格式的文件，请用Excel或WPS另存为.xlsx后再导入")},
        {Data + QStringLiteral("broken_gbk.csv"), CsvReader::unknownEncodingText(2)},
    };
    for (const auto &[file, reason] : files) {
        spy.clear();
        child<QLineEdit>(&w, "edtXlsFileName")->setText(file);
        w.Button4Click();
        QCOMPARE(w.page(), 0);
        QCOMPARE(spy.texts(), QStringList{QStringLiteral("请选择要导入的excel源文件！")
                                          + (reason.isEmpty() ? QString() : QStringLiteral("\n") + reason)});
    }
    // Told the encoding, the wizard reads the file and the preview points at the spoiled cell.
    spy.clear();
    child<QComboBox>(&w, "cbbEncoding")->setCurrentText(QStringLiteral("GBK"));
    w.Button4Click();
    QCOMPARE(w.page(), 1);
    w.Button4Click();
    w.Button4Click();
    QCOMPARE(w.page(), 3);
    QVERIFY(w.preview()->hasProblems());
    QVERIFY2(w.preview()->problems().first().text.contains(QStringLiteral("无法识别的字符")),
             qPrintable(w.preview()->problemReport()));
    QVERIFY(spy.texts().isEmpty());
    // The sample's own button, with the sample gone.
    QFile::remove(TfrmExcelImport::SampleFile());
    spy.clear();
    w.btnOpenSampleClick();
    QCOMPARE(spy.texts(), QStringList{QStringLiteral("例子Excel文件不存在，请检查！")});
}

void TestImportWindows::missingDepartmentsAddedOnChoice()
{
    // A department without its path and one the tree lacks, and a mobile
    // number one digit short: listed, refused, and imported once corrected
    // with the choice to add the departments.
    QVERIFY_SQL(*m_db, QStringLiteral("insert into t_treecode(F_code, F_name, F_likecode, F_flag) "
                                      "values('001', '总公司', '\\\\总公司', 'dept')"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("depts.csv"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("员工编号,员工名称,部门,手机\n"
                               "M-1,甲,人力资源部,13800138000\n"
                               "M-2,乙,\\\\总公司\\不存在部,1380013800\n")
                    .toUtf8());
    }
    MessageSpy spy;
    TfrmExcelImport w(m_db->db());
    w.resize(800, 560);
    child<QLineEdit>(&w, "edtXlsFileName")->setText(file);
    w.Button4Click();
    w.Button4Click();
    w.Button4Click();
    QCOMPARE(w.page(), 3);
    QListWidget *list = child<QListWidget>(&w, "lstProblems");
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    QCOMPARE(lines, QStringList({QStringLiteral("第2行“部门”：部门“人力资源部”不在部门结构中，请更正，或勾选“添加部门结构中没有的部门”"),
                                 QStringLiteral("第3行“部门”：部门“\\\\总公司\\不存在部”不在部门结构中，请更正，或勾选“添加部门结构中没有的部门”"),
                                 QStringLiteral("第3行“手机”：手机号码“1380013800”不是11位数字")}));
    shoot(&w, QStringLiteral("import-3-departments"));

    // Without the choice nothing is written, neither employees nor departments.
    w.Button4Click();
    QCOMPARE(spy.lastStyle(), int(MessWarning));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from t_employee")).toInt(), 0);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from t_treecode")).toInt(), 1);

    int mobile = 0;
    while (mobile < w.preview()->columnCount() && w.preview()->field(mobile) != u"F_movePhone")
        ++mobile;
    QVERIFY(w.preview()->setCellText(1, mobile, QStringLiteral("13800138001")));
    QCheckBox *add = child<QCheckBox>(&w, "chkAddDepts");
    QCOMPARE(add->text(), QStringLiteral("添加部门结构中没有的部门"));
    add->setChecked(true);
    QCOMPARE(list->count(), 0);
    QCOMPARE(child<QLabel>(&w, "lblProblems")->text(), QStringLiteral("共2行，未发现问题，可以导入；部门结构中将添加2个部门。"));
    spy.clear();
    w.Button4Click();
    QCOMPARE(spy.texts(), QStringList{QStringLiteral("导入非常成功，请检查资料表核对！")});
    QCOMPARE(w.departmentsAdded(), 2);
    QCOMPARE(m_db->column(QStringLiteral("select F_code || ' ' || F_likecode from t_treecode order by F_code")),
             QStringList({QStringLiteral("001 \\\\总公司"), QStringLiteral("001001 \\\\总公司\\不存在部"),
                          QStringLiteral("002 \\\\人力资源部")}));
    QCOMPARE(m_db->column(QStringLiteral("select F_dept from t_employee order by F_code")),
             QStringList({QStringLiteral("\\\\人力资源部"), QStringLiteral("\\\\总公司\\不存在部")}));
}

void TestImportWindows::bulkChange()
{
    MessageSpy spy;
    TfrmExcelImport w(m_db->db());
    child<QLineEdit>(&w, "edtXlsFileName")->setText(TfrmExcelImport::SampleFile());
    w.Button4Click();
    w.Button4Click();
    w.Button4Click();
    QCOMPARE(w.preview()->rowCount(), 2);
    QTableView *grid = w.previewGrid();
    const int dept = 2;   // 部门
    QCOMPARE(w.preview()->headerData(dept, Qt::Horizontal).toString(), QStringLiteral("部门"));

    // Nothing selected: the hint, no dialog.
    grid->selectionModel()->clear();
    int dialogs = 0;
    const ModalHandler previous = SetModalHandler([&dialogs](QDialog *d) {
        ++dialogs;
        d->findChild<QLineEdit *>(QStringLiteral("edtCurValue"))->setText(QStringLiteral("\\\\总公司"));
        qobject_cast<TDLGeditCurList *>(d)->btnOkClick();
        return d->result();
    });
    w.mnuBulkChangeClick();
    QCOMPARE(spy.last(), QStringLiteral("请选中要更新的行，前面的固定行显示为箭头，\n表示选中行！"));
    QCOMPARE(dialogs, 0);

    // Both rows selected, the current column is 部门.
    grid->setCurrentIndex(w.preview()->index(0, dept));
    grid->selectionModel()->select(QItemSelection(w.preview()->index(0, dept), w.preview()->index(1, dept)),
                                   QItemSelectionModel::ClearAndSelect);
    w.mnuBulkChangeClick();
    SetModalHandler(previous);
    QCOMPARE(dialogs, 1);
    QCOMPARE(w.preview()->cellText(0, dept), QStringLiteral("\\\\总公司"));
    QCOMPARE(w.preview()->cellText(1, dept), QStringLiteral("\\\\总公司"));
}

void TestImportWindows::identityLookup_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("message");
    const QString x = idEndingInX(QStringLiteral("11010519880302"));
    QTest::newRow("15 digits widened") << "440305901231002"
                                       << QStringList({QStringLiteral("查身份证：440305901231002"),
                                                       QStringLiteral("原户籍地 ：广东省深圳市南山区"),
                                                       QStringLiteral("出生年月 ：1990年12月31日"),
                                                       QStringLiteral("新身份证 ：") + idOf(QStringLiteral("44030519901231002")),
                                                       QStringLiteral("性    别 ：女")})
                                       << "";
    QTest::newRow("18 ending in lower-case x") << x.toLower()
                                               << QStringList({QStringLiteral("查身份证：") + x.toLower(),
                                                               QStringLiteral("原户籍地 ：北京市朝阳区"),
                                                               QStringLiteral("出生年月 ：1988年03月02日"),
                                                               QStringLiteral("新身份证 ：") + x,
                                                               x.at(16).digitValue() % 2 ? QStringLiteral("性    别 ：男")
                                                                                         : QStringLiteral("性    别 ：女"),
                                                               QStringLiteral("校 验 位 ：正确")})
                                               << "";
    const QString wrong = QStringLiteral("440399198001010110");   // city fallback, wrong check character
    const QChar right = idOf(wrong.left(17)).at(17);
    QTest::newRow("city fallback, wrong check")
        << wrong
        << QStringList({QStringLiteral("查身份证：") + wrong, QStringLiteral("原户籍地 ：广东省深圳市"),
                        QStringLiteral("出生年月 ：1980年01月01日"), QStringLiteral("新身份证 ：") + wrong,
                        QStringLiteral("性    别 ：男"),
                        QStringLiteral("校 验 位 ：不对，按前17位应为") + right + QStringLiteral("，请核对号码")})
        << "";
    QTest::newRow("unknown region: no place line")
        << "990101800101011"
        << QStringList({QStringLiteral("查身份证：990101800101011"), QStringLiteral("出生年月 ：1980年01月01日"),
                        QStringLiteral("新身份证 ：") + idOf(QStringLiteral("99010119800101011")),
                        QStringLiteral("性    别 ：男")})
        << "";
    QTest::newRow("month 13 before anything else") << "11010519881302abcd" << QStringList()
                                                   << "对不起，你输入的月份不对，请检查！";
    QTest::newRow("day 32") << "110105198803320011" << QStringList() << "对不起，你输入的日期不对，请检查！";
    QTest::newRow("letters") << "1101051988030200A1" << QStringList()
                             << "对不起，你输入或者粘贴进来的身份证号码无效，请检查！";
    QTest::newRow("16 characters") << "1101051988030200" << QStringList()
                                   << "你输入的身份证号码不对，应该是15或者18位！";
}

void TestImportWindows::identityLookup()
{
    QFETCH(QString, input);
    QFETCH(QStringList, lines);
    QFETCH(QString, message);
    MessageSpy spy;
    TFrmManOriginInfo w(m_dm.get());
    w.setTab(1);
    QCOMPARE(child<QLabel>(&w, "Label1")->text(), QStringLiteral("请输入身份证号："));
    child<QPlainTextEdit>(&w, "Memo1")->setPlainText(QStringLiteral("old"));
    child<QLineEdit>(&w, "edtCode")->setText(QStringLiteral(" ") + input + QStringLiteral(" "));
    w.BitBtn1Click();
    const QString memo = child<QPlainTextEdit>(&w, "Memo1")->toPlainText();
    QCOMPARE(memo.isEmpty() ? QStringList() : memo.split(u'\n'), lines);
    QCOMPARE(spy.last(), message);
    if (!message.isEmpty())
        QCOMPARE(spy.lastStyle(), int(MessError));
    if (QTest::currentDataTag() == QByteArray("15 digits widened"))
        shoot(&w, QStringLiteral("lookup-identity"));
}

void TestImportWindows::mobileLookup_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("message");
    QTest::newRow("known block") << "13000001234"
                                 << QStringList({QStringLiteral("手机地区:　山东"), QStringLiteral("手机城市:　济南"),
                                                 QStringLiteral("手机区号:　0531"), QStringLiteral("手机类型:　中国联通")})
                                 << "";
    QTest::newRow("no block") << "10000001234" << QStringList{QStringLiteral("手机地区:　未知地区")} << "";
    QTest::newRow("ten digits") << "1300000123" << QStringList() << "输入的手机号码位数不对，应该是11位！";
    QTest::newRow("letters") << "1300000123a" << QStringList() << "对不起，你输入或者粘贴进来的身份证号码无效，请检查！";
}

void TestImportWindows::mobileLookup()
{
    QFETCH(QString, input);
    QFETCH(QStringList, lines);
    QFETCH(QString, message);
    MessageSpy spy;
    TFrmManOriginInfo w(m_dm.get());
    w.setTab(2);
    QCOMPARE(child<QLabel>(&w, "Label1")->text(), QStringLiteral("请输入手机卡号："));
    child<QLineEdit>(&w, "edtCode")->setText(input);
    w.BitBtn1Click();
    const QString memo = child<QPlainTextEdit>(&w, "Memo2")->toPlainText();
    QCOMPARE(memo.isEmpty() ? QStringList() : memo.split(u'\n'), lines);
    QCOMPARE(spy.last(), message);
}

void TestImportWindows::postcodeLookup()
{
    QVERIFY_SQL(*m_db, QStringLiteral("insert into PostCode(F_AreaCode,F_PostCode,F_County,F_Province) "
                                      "values('0755','518000','深圳市','广东')"));
    QVERIFY_SQL(*m_db, QStringLiteral("insert into PostCode(F_AreaCode,F_PostCode,F_County,F_Province) "
                                      "values('020','510000','广州市','广东')"));
    MessageSpy spy;
    TFrmManOriginInfo w(m_dm.get());
    QCOMPARE(child<QLabel>(&w, "Label1")->text(), QStringLiteral("请输入邮政编码："));
    auto *grid = child<QTableWidget>(&w, "DBGridEh1");
    auto *edit = child<QLineEdit>(&w, "edtCode");
    edit->setText(QStringLiteral("广东"));
    w.BitBtn1Click();
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("020"));   // ordered by area code
    QCOMPARE(child<QLabel>(&w, "lblCount")->text(), QStringLiteral("记录数：2条"));
    edit->setText(QStringLiteral("518000"));
    w.BitBtn1Click();
    QCOMPARE(grid->rowCount(), 1);
    QVERIFY(spy.messages().isEmpty());
    edit->setText(QStringLiteral("深圳"));   // a part of a name finds nothing
    w.BitBtn1Click();
    QCOMPARE(grid->rowCount(), 0);
    QCOMPARE(spy.last(), QStringLiteral("该地区不存在！"));
    edit->clear();
    w.BitBtn1Click();
    QCOMPARE(spy.last(), QStringLiteral("请输入要查询的邮政编码！!"));
}

void TestImportWindows::cardExport_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("title");
    QTest::newRow("working, list on screen") << int(TfrmExportGZcode::Working) << false
                                             << QStringList({QStringLiteral("乙    13900000002"),
                                                             QStringLiteral("甲    ")})
                                             << "导出员工档案卡号( 3 )";
    QTest::newRow("working, all") << int(TfrmExportGZcode::Working) << true
                                  << QStringList({QStringLiteral("甲    "), QStringLiteral("乙    13900000002")})
                                  << "导出员工档案卡号( 2 )";
    QTest::newRow("resigned, all") << int(TfrmExportGZcode::Resigned) << true
                                   << QStringList({QStringLiteral("丁    13700000004"), QStringLiteral("丙    13800000003")})
                                   << "导出离职员工档案卡号( 2 )";
}

void TestImportWindows::cardExport()
{
    QFETCH(int, mode);
    QFETCH(bool, all);
    QFETCH(QStringList, lines);
    QFETCH(QString, title);
    QVERIFY_SQL(*m_db, QStringLiteral("insert into t_employee(F_name,F_movePhone,F_useFlag) values('甲','',false)"));
    QVERIFY_SQL(*m_db, QStringLiteral("insert into t_employee(F_name,F_movePhone,F_useFlag) values('乙','13900000002',false)"));
    QVERIFY_SQL(*m_db, QStringLiteral("insert into t_employee(F_name,F_movePhone,F_useFlag) values('丙','13800000003',true)"));
    QVERIFY_SQL(*m_db, QStringLiteral("insert into t_employee(F_name,F_movePhone,F_useFlag) values('丁','13700000004',true)"));
    MessageSpy spy;
    TfrmExportGZcode w(m_dm.get(), TfrmExportGZcode::Mode(mode));
    // The list on screen: its own order, and a row blank after trimming that is not written.
    w.setCurrentRows([] {
        return QList<CardListFile::Entry>{{QStringLiteral("乙"), QStringLiteral("13900000002")},
                                          {QStringLiteral(" "), QString()},
                                          {QStringLiteral("甲"), QString()}};
    });
    w.setAllEmployees(all);
    child<QLineEdit>(&w, "edtFilename")->setText(QStringLiteral("cards"));
    for (int twice = 0; twice < 2; ++twice) {   // the second export replaces the first file
        w.Button1Click();
        QVERIFY2(spy.messages().isEmpty(), qPrintable(spy.last()));
        QFile file(m_exports.filePath(QStringLiteral("cards.txt")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringDecoder gbk("GBK");
        QCOMPARE(QString(gbk.decode(file.readAll())), lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    }
    QCOMPARE(w.windowTitle(), title);
    if (QTest::currentDataTag() == QByteArray("working, all"))
        shoot(&w, QStringLiteral("export"));
    QCOMPARE(m_opened.size(), 2);
    QCOMPARE(m_opened.last(), m_exports.filePath(QStringLiteral("cards.txt")));
    // No temporary file left beside it.
    QCOMPARE(QDir(m_exports.path()).entryList({QStringLiteral("cards*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("cards.txt")});
}

void TestImportWindows::cardExportFailure()
{
    MessageSpy spy;
    TfrmExportGZcode w(m_dm.get(), TfrmExportGZcode::Working);
    QCOMPARE(w.windowTitle(), QStringLiteral("导出员工档案卡号"));
    QCOMPARE(child<QLineEdit>(&w, "edtFilename")->text(), TfrmExportGZcode::proposedName(QDateTime::currentDateTime()));
    child<QLineEdit>(&w, "edtFilename")->setText(QStringLiteral("  "));
    w.Button1Click();
    QCOMPARE(spy.texts(), QStringList{QStringLiteral("生成的文件名字不能为空！")});
    // An export folder that cannot be made: a clear message, no file opened.
    QFile blocker(m_exports.filePath(QStringLiteral("blocked")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SetExportFolder(m_exports.filePath(QStringLiteral("blocked/sub")));
    child<QLineEdit>(&w, "edtFilename")->setText(QStringLiteral("cards"));
    w.Button1Click();
    QVERIFY(spy.last().startsWith(QStringLiteral("导出失败，文件无法写入：")));
    QCOMPARE(spy.lastStyle(), int(MessError));
    QVERIFY(m_opened.isEmpty());
    // A name is a name: slashes cannot reach another folder.
    SetExportFolder(m_exports.path());
    spy.clear();
    child<QLineEdit>(&w, "edtFilename")->setText(QStringLiteral("../up"));
    w.Button1Click();
    QCOMPARE(m_opened, QStringList{m_exports.filePath(QStringLiteral(".._up.txt"))});
}

QTEST_MAIN(TestImportWindows)
#include "tst_importwindows.moc"
