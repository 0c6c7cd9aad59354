#pragma once

#include "db/schema.h"
#include "import/importmapping.h"
#include "import/sheetbook.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <functional>

// One thing wrong in the preview: where it is (preview row, sheet row, column)
// and what.
struct ImportProblem
{
    int row = -1;        // preview row
    int sheetRow = 0;    // row number in the spreadsheet (1 = header)
    int column = -1;     // preview column; -1 for the row as a whole
    QString header;      // the sheet's column header (or the column's display name)
    QString text;

    QString line() const;   // "第5行“身份证号”：..."
};

// The rows an import will write, one column per mapping row, as texts the
// operator may still correct. Every cell is checked against its column as the
// rows are built and after every change: dates (1900-01-01 to 50 years ahead),
// amounts (finite, within AmountRange), yes/no values, text lengths, long
// numbers a spreadsheet kept as numbers in any text column, formula cells
// without a readable result, characters a wrong encoding guess spoiled,
// identity numbers (length, digits, birth date, check character), mobile numbers
// of other than 11 digits, departments the tree does not hold, employee codes
// that exist already or repeat in the sheet, rows without a name and empty
// rows. The rows are written only while there is no problem, all in one
// transaction.
class ImportPreview : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ImportPreview(QObject *parent = nullptr);

    // The target table and the mapping of this import. Mapping rows that name
    // no column of the table are left out.
    void setTarget(const QString &table, const QList<ImportMappingRow> &mapping);
    QString table() const { return m_table; }
    const QList<ImportMappingRow> &mapping() const { return m_mapping; }
    QString field(int column) const { return m_mapping.value(column).field; }

    // Codes already in the table are looked up in `db`: only the codes the
    // rows hold, in batches of bound parameters, as rows come in or change
    // (a table of a million employees is never read whole). False with the
    // reason when the lookup fails; a code that could not be looked up is a
    // problem of its row.
    bool loadExistingCodes(const QSqlDatabase &db, QString *error = nullptr);
    // The codes that exist, for a preview without a database.
    void setExistingCodes(const QStringList &codes);
    // "允许重复编号": codes that exist already or repeat are no problem.
    void setAllowDuplicateCodes(bool allow);
    bool allowDuplicateCodes() const { return m_allowDuplicates; }

    // The department tree (t_treecode rows of "dept"), read once per build.
    // Until it is read, departments are taken as typed. A department cell
    // holds a path ("\\总公司\人事部"; a missing leading backslash is
    // supplied) or a bare name, which stands for the one department of that
    // name; the rows store the tree's own path.
    bool loadDepartments(const QSqlDatabase &db, QString *error = nullptr);
    // "添加缺少的部门": departments the tree lacks are no problem; the write
    // adds them (with any missing parents) in the transaction of the rows.
    void setAddMissingDepartments(bool add);
    bool addMissingDepartments() const { return m_addMissingDepts; }
    // The paths of the departments the rows name that the tree lacks, in the
    // order of their first row; filled while adding them is chosen.
    const QStringList &missingDepartments() const { return m_missingDepts; }

    // Fills the rows from the sheet: one preview row per sheet row, when at
    // least one column is mapped (none mapped: no rows). False, with the
    // header in *missingHeader, when a mapped header is not in the sheet.
    using Progress = std::function<void(int rowsDone)>;
    bool build(const SheetTable &sheet, QString *missingHeader = nullptr, const Progress &progress = {});
    void clearRows();

    QString cellText(int row, int column) const;
    bool setCellText(int row, int column, const QString &text);
    // The bulk change: one value into a column of several rows.
    void setColumnText(const QList<int> &rows, int column, const QString &text);
    // Deletes preview rows (any order); the spreadsheet is not touched.
    void removeRowsAt(QList<int> rows);
    int sheetRowNumber(int row) const { return m_rows.value(row).sheetRow; }

    const QList<ImportProblem> &problems() const { return m_problems; }
    bool hasProblems() const { return !m_problems.isEmpty(); }
    bool cellHasProblem(int row, int column) const;
    // The problems as text, one per line, for the operator to save.
    QString problemReport() const;

    // Adds department paths to the tree, inside the write's transaction;
    // false with the reason on failure.
    using TreeWriter = std::function<bool(const QStringList &paths, QString *error)>;

    // Inserts every row in one transaction: all or none, together with the
    // missing departments through `addDepartments` when adding them is
    // chosen. Refused (false) while problems remain. The driver's reason in
    // *error.
    bool write(const QSqlDatabase &db, QString *error = nullptr, const TreeWriter &addDepartments = {}) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    void problemsChanged();

private:
    struct Row {
        int sheetRow = 0;
        QList<SheetCell> cells;
    };
    struct Column {
        ColType type = ColType::Text;
        int size = 0;
    };

    // What a department cell names: the tree's path, or the path of a
    // department to add (missing), or why it names none.
    struct DeptMatch {
        QString path;
        bool missing = false;
        QString problem;
    };
    DeptMatch matchDepartment(const QString &text) const;

    void check();
    bool lookUpCodes(QString *error);
    QString checkCell(int column, const SheetCell &cell) const;
    QDate m_latestDate;   // the last date a cell may hold, taken when a check starts
    QVariant storedValue(int column, const SheetCell &cell) const;
    QString problemHeader(int column) const;

    QString m_table;
    QList<ImportMappingRow> m_mapping;
    QList<Column> m_columns;
    QList<Row> m_rows;
    QStringList m_sourceLetters;     // the sheet column of each preview column ("E")
    QSet<QString> m_existingCodes;   // case-folded
    QSqlDatabase m_codeDb;           // where codes are looked up; invalid: only m_existingCodes
    QSet<QString> m_lookedUpCodes;   // case-folded codes asked for already
    QString m_codeLookupError;
    bool m_allowDuplicates = false;
    QList<ImportProblem> m_problems;
    QSet<quint64> m_problemCells;    // row << 32 | column
    int m_codeColumn = -1;
    int m_nameColumn = -1;
    int m_idColumn = -1;
    int m_deptColumn = -1;
    int m_mobileColumn = -1;
    bool m_deptsKnown = false;
    QHash<QString, QString> m_deptPaths;        // case-folded path -> the tree's path
    QHash<QString, QStringList> m_deptsByName;  // case-folded name -> the tree's paths
    bool m_addMissingDepts = false;
    QStringList m_missingDepts;
};
