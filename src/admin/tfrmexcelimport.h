#pragma once

#include "import/importmapping.h"
#include "import/sheetbook.h"

#include <QDialog>
#include <QSqlDatabase>

class ImportPreview;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTableWidget;
class SheetTableModel;

// "Excel 数据导入": the wizard that reads one sheet of a spreadsheet, maps its
// columns to a table's by cfg_import, shows the rows with every problem found
// in them, and writes them in one transaction when nothing is wrong.
// Pages: 0 数据准备, 1 源文件, 2 对应字段, 3 结果预览; "完成" writes.
class TfrmExcelImport : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmExcelImport(const QSqlDatabase &db, QWidget *parent = nullptr);

    // Sets the target table, starts at page 0 and runs the wizard modally.
    int RunImport(const QString &table);
    void setTable(const QString &table);

    int page() const { return m_page; }
    void showPage(int page);

    void Button3Click();   // 上一步
    void Button4Click();   // 下一步 / 完成
    void Button5Click();   // 取  消
    void btnOpenSampleClick();
    void btnOpenXlsClick();
    void cbbSheetChange();
    void btnSaveProblemsClick();
    void mnuBulkChangeClick();   // 批量修改当前所选列
    void mnuDeleteRowsClick();   // 删除当前指定所选行

    ImportPreview *preview() const { return m_preview; }
    QTableView *previewGrid() const { return m_previewGrid; }
    QTableWidget *mappingGrid() const { return m_mappingGrid; }
    // The sheet header chosen for a mapping row (the "对应的Excel字段" cell).
    void setMappedHeader(int mappingRow, const QString &header);

    static QString SampleFile();   // sample.xls beside the program

    // How many departments the last import added to the tree (the main
    // window's tree is built again when any were).
    int departmentsAdded() const { return m_departmentsAdded; }

private:
    bool openSource();             // page 0 -> 1
    void fillMappingPage();        // page 2
    bool buildPreview();           // page 3
    void readMappingGrid();
    QList<int> selectedPreviewRows() const;
    void showProblems();

    QSqlDatabase m_db;
    QString m_table = QStringLiteral("t_employee");
    int m_page = 0;
    SheetBook m_book;
    QString m_bookPath;
    QString m_mappedSheet;         // the sheet the mapping was matched to
    QList<ImportMappingRow> m_mapping;

    QStackedWidget *m_pages;
    QLabel *m_pageTitle;
    QPushButton *Button3;
    QPushButton *Button4;
    QPushButton *Button5;
    QLineEdit *edtSample;
    QLineEdit *edtXlsFileName;
    QComboBox *cbbEncoding;
    QComboBox *cbbSheet;
    QTableView *m_sourceGrid;
    SheetTableModel *m_sourceModel;
    QTableWidget *m_mappingGrid;
    QTableView *m_previewGrid;
    ImportPreview *m_preview;
    QListWidget *lstProblems;
    QLabel *lblProblems;
    QCheckBox *chkAllowDuplicates;
    QCheckBox *chkAddDepts;
    int m_departmentsAdded = 0;
    QProgressBar *m_progress;
    QMenu *m_previewMenu;
};
