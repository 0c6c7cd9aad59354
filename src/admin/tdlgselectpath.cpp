#include "admin/tdlgselectpath.h"

#include "widgets/keyfilter.h"
#include "widgets/modal.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

TDlgSelectPath::TDlgSelectPath(QWidget *parent)
    : QDialog(parent)
    , DriveComboBox1(new QComboBox(this))
    , DirectoryListBox1(new QTreeView(this))
    , m_model(new QFileSystemModel(this))
    , edtPath(new QLineEdit(this))
    , btnOk(new QPushButton(QStringLiteral("确定"), this))
    , btnCancel(new QPushButton(QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("DlgSelectPath"));
    setWindowTitle(QStringLiteral("选择文件路径"));
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    edtPath->setObjectName(QStringLiteral("edtPath"));
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    QStringList roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()))
            roots << volume.rootPath();
    }
    roots.sort();
    if (roots.isEmpty())
        roots << QDir::rootPath();
    DriveComboBox1->addItems(roots);

    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_model->setRootPath(QDir::rootPath());
    DirectoryListBox1->setModel(m_model);
    for (int c = 1; c < m_model->columnCount(); ++c)
        DirectoryListBox1->hideColumn(c);
    DirectoryListBox1->header()->hide();
    DirectoryListBox1->setMinimumSize(360, 260);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("驱动器:"), DriveComboBox1);
    form->addRow(DirectoryListBox1);
    form->addRow(QStringLiteral("路径名："), edtPath);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    btnOk->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(DriveComboBox1, &QComboBox::currentIndexChanged, this, &TDlgSelectPath::DriveComboBox1Change);
    connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TDlgSelectPath::DirectoryListBox1Change);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    KeyFilter::install(this);
}

QString TDlgSelectPath::SelectPath(QWidget *parent, const QString &current)
{
    TDlgSelectPath dialog(parent);
    dialog.setCurrent(current);
    if (RunModal(&dialog) != QDialog::Accepted)
        return current;
    return dialog.chosen();
}

void TDlgSelectPath::setCurrent(const QString &path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path.trimmed().isEmpty() ? QDir::homePath() : path.trimmed())
                                                 .absoluteFilePath());
    // The drive that holds the folder: the longest mount point in front of it.
    int best = 0;
    for (int i = 0; i < DriveComboBox1->count(); ++i) {
        const QString root = DriveComboBox1->itemText(i);
        if ((absolute == QDir::cleanPath(root) || absolute.startsWith(root.endsWith(u'/') ? root : root + u'/'))
            && root.size() > DriveComboBox1->itemText(best).size())
            best = i;
    }
    {
        const QSignalBlocker block(DriveComboBox1);
        DriveComboBox1->setCurrentIndex(best);
    }
    DirectoryListBox1->setRootIndex(m_model->index(DriveComboBox1->currentText()));
    const QModelIndex at = m_model->index(absolute);
    if (at.isValid()) {
        DirectoryListBox1->setCurrentIndex(at);
        DirectoryListBox1->scrollTo(at);
    }
    edtPath->setText(path.trimmed().isEmpty() ? absolute : path.trimmed());
}

QString TDlgSelectPath::chosen() const
{
    return edtPath->text().trimmed();
}

void TDlgSelectPath::DriveComboBox1Change()
{
    const QString root = DriveComboBox1->currentText();
    DirectoryListBox1->setRootIndex(m_model->index(root));
    edtPath->setText(root);
}

void TDlgSelectPath::DirectoryListBox1Change()
{
    const QModelIndex at = DirectoryListBox1->currentIndex();
    if (at.isValid())
        edtPath->setText(QDir::toNativeSeparators(m_model->filePath(at)));
}
