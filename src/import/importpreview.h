#pragma once

#include "db/schema.h"
#include "import/importmapping.h"
#include "import/sheetbook.h"

#include <QAbstractTableModel>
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
// rows are built and after every change: dates, numbers, yes/no values, text
// lengths, identity numbers (length, digits, birth date, check character, and
// numbers a spreadsheet stored as floating values and so cut), employee codes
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

    // Codes already in the table (read once per build); false with the reason on failure.
    bool loadExistingCodes(const QSqlDatabase &db, QString *error = nullptr);
    void setExistingCodes(const QStringList &codes);
    // "允许重复编号": codes that exist already or repeat are no problem.
    void setAllowDuplicateCodes(bool allow);
    bool allowDuplicateCodes() const { return m_allowDuplicates; }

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

    // Inserts every row in one transaction: all or none. Refused (false) while
    // problems remain. The driver's reason in *error.
    bool write(const QSqlDatabase &db, QString *error = nullptr) const;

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

    void check();
    QString checkCell(int column, const SheetCell &cell) const;
    QVariant storedValue(int column, const SheetCell &cell) const;
    QString problemHeader(int column) const;

    QString m_table;
    QList<ImportMappingRow> m_mapping;
    QList<Column> m_columns;
    QList<Row> m_rows;
    QSet<QString> m_existingCodes;   // case-folded
    bool m_allowDuplicates = false;
    QList<ImportProblem> m_problems;
    QSet<quint64> m_problemCells;    // row << 32 | column
    int m_codeColumn = -1;
    int m_nameColumn = -1;
    int m_idColumn = -1;
};
