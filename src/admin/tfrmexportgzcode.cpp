#include "admin/tfrmexportgzcode.h"

#include "base/privatefiles.h"
#include "base/showmess.h"
#include "db/tdmdata.h"
#include "grid/gridservices.h"
#include "widgets/desktop.h"
#include "widgets/dispformpos.h"
#include "widgets/modal.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

TfrmExportGZcode::TfrmExportGZcode(TdmData *dm, Mode mode, QWidget *parent) : QDialog(parent), m_dm(dm), m_mode(mode)
{
    setObjectName(QStringLiteral("TfrmExportGZcode"));
    setWindowTitle(mode == Working ? QStringLiteral("导出员工档案卡号") : QStringLiteral("导出离职员工的档案卡号"));

    edtFilename = new QLineEdit(this);
    edtFilename->setObjectName(QStringLiteral("edtFilename"));
    auto *range = new QGroupBox(QStringLiteral("导出员工范围"), this);
    range->setObjectName(QStringLiteral("RadioGroup1"));
    rbCurrent = new QRadioButton(QStringLiteral("当前员工卡号"), range);
    rbCurrent->setObjectName(QStringLiteral("rbCurrent"));
    rbAll = new QRadioButton(QStringLiteral("所有员工卡号"), range);
    rbAll->setObjectName(QStringLiteral("rbAll"));
    rbCurrent->setChecked(true);
    auto *rangeBox = new QHBoxLayout(range);
    rangeBox->addWidget(rbCurrent);
    rangeBox->addWidget(rbAll);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    Button1 = new QPushButton(QStringLiteral("导出"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("关闭"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto *name = new QHBoxLayout;
    name->addWidget(new QLabel(QStringLiteral("文件名："), this));
    name->addWidget(edtFilename, 1);
    name->addWidget(new QLabel(QStringLiteral(".txt"), this));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(name);
    layout->addWidget(range);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    setMinimumWidth(400);

    connect(Button1, &QPushButton::clicked, this, &TfrmExportGZcode::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmExportGZcode::Button2Click);
    edtFilename->setText(proposedName(QDateTime::currentDateTime()));
}

void TfrmExportGZcode::ShowExport(TdmData *dm, Mode mode, Rows currentRows, QWidget *parent)
{
    TfrmExportGZcode window(dm, mode, parent);
    window.setCurrentRows(std::move(currentRows));
    DispFormPos(&window, 0);
    RunModal(&window);
}

QString TfrmExportGZcode::proposedName(const QDateTime &when)
{
    return when.toString(QStringLiteral("yyyyMMddhh"));
}

void TfrmExportGZcode::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    edtFilename->setFocus();
    edtFilename->selectAll();
}

void TfrmExportGZcode::setAllEmployees(bool all)
{
    (all ? rbAll : rbCurrent)->setChecked(true);
}

void TfrmExportGZcode::Button2Click()
{
    reject();
}

QList<CardListFile::Entry> TfrmExportGZcode::allRows() const
{
    // Working mode lists the working employees only: resigned ones have their own export.
    const QString sql = m_mode == Working
                            ? QStringLiteral("select F_name, F_movePhone from t_employee where (F_useFlag = false) order by F_ID")
                            : QStringLiteral("select F_name, F_movePhone from t_employee where (F_useFlag = true) "
                                             "order by F_movePhone, F_ID");
    QList<CardListFile::Entry> rows;
    QSqlQuery &q = m_dm->QryTemp();
    if (m_dm->OpenQuery(q, sql)) {
        while (q.next())
            rows.append({q.value(0).toString(), q.value(1).toString()});
    }
    return rows;
}

void TfrmExportGZcode::Button1Click()
{
    QString name = edtFilename->text().trimmed();
    if (name.isEmpty()) {
        ShowMess(QStringLiteral("生成的文件名字不能为空！"), MessInfo);
        edtFilename->setFocus();
        return;
    }
    // A name is a file name, never a path into another folder.
    for (QChar bad : {u'/', u'\\', u':', u'*', u'?', u'"', u'<', u'>', u'|'})
        name.replace(bad, u'_');
    const QList<CardListFile::Entry> rows = rbAll->isChecked() || !m_currentRows ? allRows() : m_currentRows();
    const QString folder = ExportFolder();
    const QString path = folder + u'/' + name + QStringLiteral(".txt");
    ProgressBar1->setRange(0, std::max<int>(1, int(rows.size())));
    const QString title = m_mode == Working ? QStringLiteral("导出员工档案卡号( %1 )") : QStringLiteral("导出离职员工档案卡号( %1 )");
    QString why;
    const bool written = PrivateFiles::makeFolder(folder)
                         && CardListFile::write(path, rows,
                                                [&](int row) {
                                                    ProgressBar1->setValue(row);
                                                    setWindowTitle(title.arg(row));
                                                    if (row % 500 == 0)
                                                        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                                },
                                                &why);
    if (!written) {
        ShowMess(QStringLiteral("导出失败，文件无法写入：") + QDir::toNativeSeparators(path)
                     + (why.isEmpty() ? QString() : QStringLiteral("（") + why + QStringLiteral("）")),
                 MessError);
        return;
    }
    m_lastFile = path;
    if (!Desktop::open(path))
        ShowMess(QStringLiteral("导出完成，文件已保存到：") + QDir::toNativeSeparators(path), MessInfo);
}
