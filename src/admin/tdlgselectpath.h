#pragma once

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

// The folder chooser "选择文件路径": the drives (mounted volumes), the
// folders of the chosen one and the chosen folder's path.
class TDlgSelectPath : public QDialog
{
    Q_OBJECT
public:
    explicit TDlgSelectPath(QWidget *parent = nullptr);

    // Preselects the drive and folder of `current`; returns the chosen folder,
    // trimmed, on "确定", else `current`.
    static QString SelectPath(QWidget *parent, const QString &current);

    void setCurrent(const QString &path);
    QString chosen() const;

    // Handlers.
    void DriveComboBox1Change();
    void DirectoryListBox1Change();

private:
    QComboBox *DriveComboBox1;
    QTreeView *DirectoryListBox1;
    QFileSystemModel *m_model;
    QLineEdit *edtPath;
    QPushButton *btnOk;
    QPushButton *btnCancel;
};
