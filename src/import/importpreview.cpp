#include "import/importpreview.h"

#include "base/amountrange.h"
#include "base/identitynumber.h"
#include "base/nodate.h"
#include "base/treecodes.h"
#include "db/audittrail.h"
#include "db/employeetally.h"
#include "db/namesearchindex.h"
#include "db/sqldialect.h"
#include "db/writetransaction.h"
#include "import/cellformat.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace {

quint64 cellKey(int row, int column)
{
    return (quint64(quint32(row)) << 32) | quint32(column);
}

// Yes/no cells: what a sheet typed by hand holds for them. 0: no, 1: yes, -1: neither.
int yesNo(const QString &text)
{
    static const QStringList yes = {QStringLiteral("是"), QStringLiteral("1"), QStringLiteral("true"),
                                    QStringLiteral("y"), QStringLiteral("yes"), QStringLiteral("√")};
    static const QStringList no = {QStringLiteral("否"), QStringLiteral("0"), QStringLiteral("false"),
                                   QStringLiteral("n"), QStringLiteral("no"), QString()};
    const QStringView t = QStringView(text).trimmed();
    const auto in = [t](const QStringList &words) {
        return std::any_of(words.begin(), words.end(), [t](const QString &w) { return t.compare(w, Qt::CaseInsensitive) == 0; });
    };
    if (in(yes))
        return 1;
    if (in(no))
        return 0;
    return -1;
}

// A mainland mobile number: 11 digits, nothing else.
bool isMobileNumber(const QString &text)
{
    return text.size() == 11 && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Employees written in bulk: their running counts and name keys are added
// once for all the new rows instead of row by row, where the engine needs it
// (see EmployeeTally::suspendStatements).
class BulkEmployees
{
public:
    bool begin(WriteTransaction &tx, const QString &table)
    {
        if (table.compare(QStringLiteral("t_employee"), Qt::CaseInsensitive) != 0)
            return true;
        m_engine = SqlDialect::of(tx.database()).engine();
        QStringList suspend = EmployeeTally::suspendStatements(m_engine) + NameSearchIndex::suspendStatements(m_engine);
        // Only the tables' owner may switch their triggers off; a site whose
        // workstations log in as a lesser role imports with the triggers on,
        // slower but right.
        if (!suspend.isEmpty() && !mayAlterEmployees(tx))
            suspend.clear();
        for (const QString &statement : suspend) {
            if (!tx.exec(statement))
                return false;
        }
        if (suspend.isEmpty())
            return true;
        // Taken once the table is locked: every row above it is this import's.
        QSqlQuery last(tx.database());
        if (!last.exec(QStringLiteral("select coalesce(max(F_ID), 0) from t_Employee")) || !last.next()) {
            tx.fail(last.lastError());
            return false;
        }
        m_lastOld.insert(QStringLiteral(":lastOld"), last.value(0));
        return true;
    }

    bool finish(WriteTransaction &tx)
    {
        if (m_lastOld.isEmpty())
            return true;
        const QString newRows = QStringLiteral("F_ID > :lastOld");
        for (const QString &statement :
             EmployeeTally::addRowsStatements(m_engine, newRows) + NameSearchIndex::addRowsStatements(m_engine, newRows)) {
            // Settings among them cannot be prepared; only the row statements take the bound id.
            if (!tx.exec(statement, statement.contains(QStringLiteral(":lastOld")) ? m_lastOld : QVariantMap()))
                return false;
        }
        for (const QString &statement : EmployeeTally::resumeStatements(m_engine) + NameSearchIndex::resumeStatements(m_engine)) {
            if (!tx.exec(statement))
                return false;
        }
        return true;
    }

private:
    static bool mayAlterEmployees(WriteTransaction &tx)
    {
        QSqlQuery q(tx.database());
        return q.exec(QStringLiteral("select pg_has_role(current_user, c.relowner, 'USAGE') "
                                     "from pg_class c where c.oid = 't_employee'::regclass"))
            && q.next() && q.value(0).toBool();
    }

    DbEngine m_engine = DbEngine::Sqlite;
    QVariantMap m_lastOld;
};

bool isNumber(const QString &text, double *value = nullptr)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (value)
        *value = ok ? v : 0.0;
    return ok;
}

} // namespace

QString ImportProblem::line() const
{
    if (header.isEmpty())
        return QStringLiteral("第%1行：%2").arg(sheetRow).arg(text);
    return QStringLiteral("第%1行“%2”：%3").arg(sheetRow).arg(header, text);
}

ImportPreview::ImportPreview(QObject *parent) : QAbstractTableModel(parent) {}

void ImportPreview::setTarget(const QString &table, const QList<ImportMappingRow> &mapping)
{
    beginResetModel();
    m_table = table;
    m_mapping.clear();
    m_columns.clear();
    m_rows.clear();
    m_codeColumn = m_nameColumn = m_idColumn = m_deptColumn = m_mobileColumn = -1;
    const TableDef *def = Schema::table(table);
    for (const ImportMappingRow &row : mapping) {
        const ColumnDef *col = def ? def->column(row.field) : nullptr;
        // The row version belongs to the saves, never to a spreadsheet.
        if (!col || col->type == ColType::AutoId || col->type == ColType::Blob || col->type == ColType::RowVersion)
            continue;
        ImportMappingRow known = row;
        known.field = col->name;   // the schema's spelling: never a text from the table spliced in
        m_mapping.append(known);
        m_columns.append({col->type, col->size});
    }
    if (table.compare(QStringLiteral("t_employee"), Qt::CaseInsensitive) == 0) {
        for (int c = 0; c < m_mapping.size(); ++c) {
            const QString f = m_mapping.at(c).field.toLower();
            if (f == u"f_code")
                m_codeColumn = c;
            else if (f == u"f_name")
                m_nameColumn = c;
            else if (f == u"f_sfzcode")
                m_idColumn = c;
            else if (f == u"f_dept")
                m_deptColumn = c;
            else if (f == u"f_movephone")
                m_mobileColumn = c;
        }
    }
    endResetModel();
    check();
}

bool ImportPreview::loadExistingCodes(const QSqlDatabase &db, QString *error)
{
    m_codeDb = db;
    m_existingCodes.clear();
    m_lookedUpCodes.clear();
    m_codeLookupError.clear();
    const bool ok = lookUpCodes(error);
    check();
    return ok;
}

bool ImportPreview::lookUpCodes(QString *error)
{
    if (m_codeColumn < 0 || !m_codeDb.isValid())
        return true;
    QStringList wanted;
    QSet<QString> seen;
    for (const Row &row : std::as_const(m_rows)) {
        const QString code = row.cells.at(m_codeColumn).text.trimmed();
        const QString key = code.toCaseFolded();
        if (code.isEmpty() || m_lookedUpCodes.contains(key) || seen.contains(key))
            continue;
        seen.insert(key);
        wanted << code;
    }
    // The engine compares codes without regard to letter case, as the check does.
    constexpr qsizetype Batch = 500;
    for (qsizetype at = 0; at < wanted.size(); at += Batch) {
        const QStringList part = wanted.mid(at, Batch);
        QStringList names;
        for (qsizetype k = 0; k < part.size(); ++k)
            names << QStringLiteral(":c%1").arg(k);
        QSqlQuery q(m_codeDb);
        q.setForwardOnly(true);
        bool ok = q.prepare(QStringLiteral("select F_code from t_employee where F_code in (%1)").arg(names.join(u',')));
        for (qsizetype k = 0; ok && k < part.size(); ++k)
            q.bindValue(int(k), part.at(k));
        if (!ok || !q.exec()) {
            m_codeLookupError = q.lastError().text();
            if (error)
                *error = m_codeLookupError;
            return false;
        }
        while (q.next())
            m_existingCodes.insert(q.value(0).toString().trimmed().toCaseFolded());
        for (const QString &code : part)
            m_lookedUpCodes.insert(code.toCaseFolded());
    }
    m_codeLookupError.clear();
    return true;
}

void ImportPreview::setExistingCodes(const QStringList &codes)
{
    m_codeDb = QSqlDatabase();
    m_lookedUpCodes.clear();
    m_existingCodes.clear();
    for (const QString &c : codes)
        m_existingCodes.insert(c.trimmed().toCaseFolded());
    check();
}

void ImportPreview::setAllowDuplicateCodes(bool allow)
{
    m_allowDuplicates = allow;
    check();
}

bool ImportPreview::loadDepartments(const QSqlDatabase &db, QString *error)
{
    m_deptPaths.clear();
    m_deptsByName.clear();
    m_deptsKnown = false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select F_name, F_likecode from t_treecode where F_flag = :flag order by F_code"));
    q.bindValue(QStringLiteral(":flag"), QStringLiteral("dept"));
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        check();
        return false;
    }
    while (q.next()) {
        const QString name = q.value(0).toString().trimmed();
        const QString path = q.value(1).toString().trimmed();
        if (path.isEmpty())
            continue;
        m_deptPaths.insert(path.toCaseFolded(), path);
        m_deptsByName[name.toCaseFolded()].append(path);
    }
    m_deptsKnown = true;
    check();
    return true;
}

void ImportPreview::setAddMissingDepartments(bool add)
{
    m_addMissingDepts = add;
    check();
}

ImportPreview::DeptMatch ImportPreview::matchDepartment(const QString &typed) const
{
    const QString text = typed.trimmed();
    if (text.isEmpty() || !m_deptsKnown)
        return {text, false, {}};
    QStringList names = text.split(u'\\', Qt::SkipEmptyParts);
    for (QString &n : names)
        n = n.trimmed();
    names.removeAll(QString());
    if (names.isEmpty())
        return {{}, false, QStringLiteral("“%1”不是部门").arg(text)};
    if (!text.contains(u'\\')) {
        // A bare name: the one department of that name, wherever it lies.
        const QStringList paths = m_deptsByName.value(text.toCaseFolded());
        if (paths.size() == 1)
            return {paths.first(), false, {}};
        if (paths.size() > 1)
            return {{}, false,
                    QStringLiteral("部门结构中有%1个“%2”，请填写部门的完整路径（如%3）").arg(paths.size()).arg(text, paths.first())};
    }
    const QString path = TreeCodes::nodePath(names);
    if (const auto it = m_deptPaths.constFind(path.toCaseFolded()); it != m_deptPaths.cend())
        return {*it, false, {}};
    // Not in the tree: what adding it would take must fit the tree's columns.
    const TableDef *tree = Schema::table(QStringLiteral("t_treecode"));
    const int nameSize = tree->column(QStringLiteral("F_name"))->size;
    const int pathSize = tree->column(QStringLiteral("F_likecode"))->size;
    for (const QString &n : names) {
        if (n.size() > nameSize)
            return {{}, false, QStringLiteral("部门名称“%1”超过了%2个字符").arg(n).arg(nameSize)};
    }
    if (path.size() > pathSize)
        return {{}, false, QStringLiteral("部门“%1”的路径超过了%2个字符").arg(text).arg(pathSize)};
    return {path, true, {}};
}

bool ImportPreview::build(const SheetTable &sheet, QString *missingHeader, const Progress &progress)
{
    beginResetModel();
    m_rows.clear();
    QList<int> source;   // sheet column of each preview column; -1 not imported
    m_sourceLetters.clear();
    bool anyMapped = false;
    bool ok = true;
    for (const ImportMappingRow &m : m_mapping) {
        const QString header = m.header.trimmed();
        int index = -1;
        if (!header.isEmpty()) {
            index = sheet.headerIndex(header);
            if (index < 0 && ok) {
                ok = false;
                if (missingHeader)
                    *missingHeader = header;
            }
            anyMapped = true;
        }
        source.append(index);
        m_sourceLetters.append(index >= 0 ? sheet.columnLetters(index) : QString());
    }
    if (ok && anyMapped) {
        m_rows.reserve(sheet.rows.size());
        for (int r = 0; r < sheet.rows.size(); ++r) {
            const QList<SheetCell> &cells = sheet.rows.at(r);
            Row row;
            row.sheetRow = SheetTable::sheetRowNumber(r);
            row.cells.reserve(source.size());
            for (int c : source)
                row.cells.append(c >= 0 && c < cells.size() ? cells.at(c) : SheetCell());
            m_rows.append(row);
            if (progress && (r % 200 == 199 || r + 1 == sheet.rows.size()))
                progress(r + 1);
        }
    }
    endResetModel();
    check();
    return ok;
}

void ImportPreview::clearRows()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
    check();
}

QString ImportPreview::cellText(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows.at(row).cells.size())
        return {};
    return m_rows.at(row).cells.at(column).text;
}

bool ImportPreview::setCellText(int row, int column, const QString &text)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return false;
    SheetCell &cell = m_rows[row].cells[column];
    cell.text = text.trimmed();
    // What the operator types is text: a corrected identity number no longer counts as a cut number.
    cell.kind = cell.text.isEmpty() ? SheetCell::Empty : SheetCell::Text;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    check();
    return true;
}

void ImportPreview::setColumnText(const QList<int> &rows, int column, const QString &text)
{
    if (column < 0 || column >= m_columns.size())
        return;
    for (int row : rows) {
        if (row < 0 || row >= m_rows.size())
            continue;
        SheetCell &cell = m_rows[row].cells[column];
        cell.text = text.trimmed();
        cell.kind = cell.text.isEmpty() ? SheetCell::Empty : SheetCell::Text;
    }
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
    check();
}

void ImportPreview::removeRowsAt(QList<int> rows)
{
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows) {
        if (row < 0 || row >= m_rows.size())
            continue;
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.removeAt(row);
        endRemoveRows();
    }
    check();
}

QString ImportPreview::problemHeader(int column) const
{
    const ImportMappingRow &m = m_mapping.at(column);
    return m.header.isEmpty() ? m.caption : m.header;
}

namespace {

// Digits of a number as the sheet gave it: 12 of them do not survive a
// number cell in a spreadsheet program (leading zeros go, and past 15 the
// rest turn to zeros).
int digitCount(const QString &text)
{
    return int(std::count_if(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }));
}

} // namespace

QString ImportPreview::checkCell(int column, const SheetCell &cell) const
{
    if (cell.kind == SheetCell::Empty)
        return {};
    const QString text = cell.text.trimmed();
    if (text.isEmpty())
        return {};
    if (cell.kind == SheetCell::Formula)
        return QStringLiteral("第%1列是公式，无法读取其结果，请在Excel或WPS中打开文件，另存为.xlsx后再导入")
            .arg(m_sourceLetters.value(column));
    // A wrong guess of a text file's encoding leaves U+FFFD where characters were.
    if (text.contains(QChar::ReplacementCharacter))
        return QStringLiteral("“%1”含有无法识别的字符，文件的编码可能不对，请在第一页选择文件的编码（GBK或UTF-8）后重新读取").arg(text);
    if (column == m_idColumn) {
        // A long number stored as a number has been cut to 15 significant digits.
        const bool cut = (cell.kind == SheetCell::Number && text.size() > 15) || CellFormat::isScientific(text);
        if (cut)
            return QStringLiteral("身份证号“%1”是以数字保存的，已丢失位数，请在表格中把该列设为文本后重新输入").arg(text);
        const IdentityNumber id = IdentityNumber::parse(text);
        if (!id.isValid())
            return id.problemText() + QStringLiteral("：") + text;
        return {};
    }
    const Column &col = m_columns.at(column);
    switch (col.type) {
    case ColType::Date: {
        if (cell.kind == SheetCell::Number)
            return QStringLiteral("“%1”不是日期（单元格不是日期格式）").arg(text);
        const QDate date = CellFormat::parseDate(text);
        if (!date.isValid())
            return QStringLiteral("“%1”不是日期").arg(text);
        // Every date of these tables is of the past or the near future.
        const QDate last = m_latestDate.isValid() ? m_latestDate : QDate::currentDate().addYears(50);
        if (date < QDate(1900, 1, 1) || date > last)
            return QStringLiteral("日期“%1”不在1900-01-01至%2之间").arg(text, last.toString(QStringLiteral("yyyy-MM-dd")));
        return {};
    }
    case ColType::Float: {
        double value = 0;
        if (!isNumber(text, &value) || !std::isfinite(value))
            return QStringLiteral("“%1”不是数字").arg(text);
        if (!AmountRange::fits(value))
            return QStringLiteral("“%1”超出了金额的范围（%2）").arg(text, AmountRange::text());
        return {};
    }
    case ColType::Integer: {
        bool ok = false;
        text.toInt(&ok);
        if (!ok)
            return QStringLiteral("“%1”不是整数").arg(text);
        return {};
    }
    case ColType::Bool:
        if (yesNo(text) < 0)
            return QStringLiteral("“%1”应为“是”或“否”").arg(text);
        return {};
    case ColType::Text:
    case ColType::Memo:
        // A card or insurance number the sheet kept as a number has lost digits.
        if ((cell.kind == SheetCell::Number && digitCount(text) >= 12) || CellFormat::isScientific(text))
            return QStringLiteral("“%1”是以数字保存的，已丢失位数，请把该列设为文本后重新输入").arg(text);
        if (col.type == ColType::Text && col.size > 0 && text.size() > col.size)
            return QStringLiteral("长度%1个字符，超过了该列的%2个字符").arg(text.size()).arg(col.size);
        return {};
    case ColType::AutoId:
    case ColType::Blob:
    case ColType::RowVersion:
        return {};
    }
    return {};
}

void ImportPreview::check()
{
    // Codes new to the preview (built, typed, bulk-changed) are looked up first.
    if (m_codeDb.isValid())
        lookUpCodes(nullptr);
    m_problems.clear();
    m_problemCells.clear();
    m_missingDepts.clear();
    // Once per check: asking for today's date makes the C library look at the time zone file.
    m_latestDate = QDate::currentDate().addYears(50);
    QSet<QString> missing;   // case-folded
    QHash<QString, int> firstRowOfCode;
    for (int r = 0; r < m_rows.size(); ++r) {
        const Row &row = m_rows.at(r);
        const bool empty =
            std::all_of(row.cells.begin(), row.cells.end(), [](const SheetCell &c) { return c.isEmpty(); });
        if (empty) {
            m_problems.append({r, row.sheetRow, -1, QString(), QStringLiteral("空行，系统中不允许导入空行，请删除该行")});
            continue;
        }
        for (int c = 0; c < row.cells.size(); ++c) {
            const QString why = checkCell(c, row.cells.at(c));
            if (!why.isEmpty()) {
                m_problems.append({r, row.sheetRow, c, problemHeader(c), why});
                m_problemCells.insert(cellKey(r, c));
            }
        }
        if (m_deptColumn >= 0 && m_deptsKnown && !row.cells.at(m_deptColumn).isEmpty()) {
            const DeptMatch dept = matchDepartment(row.cells.at(m_deptColumn).text);
            QString why = dept.problem;
            if (dept.missing && !m_addMissingDepts)
                why = QStringLiteral("部门“%1”不在部门结构中，请更正，或勾选“添加部门结构中没有的部门”")
                          .arg(row.cells.at(m_deptColumn).text.trimmed());
            else if (dept.missing && !missing.contains(dept.path.toCaseFolded())) {
                missing.insert(dept.path.toCaseFolded());
                m_missingDepts.append(dept.path);
            }
            if (!why.isEmpty()) {
                m_problems.append({r, row.sheetRow, m_deptColumn, problemHeader(m_deptColumn), why});
                m_problemCells.insert(cellKey(r, m_deptColumn));
            }
        }
        if (m_mobileColumn >= 0 && !m_problemCells.contains(cellKey(r, m_mobileColumn))) {
            const QString mobile = row.cells.at(m_mobileColumn).text.trimmed();
            if (!mobile.isEmpty() && !isMobileNumber(mobile)) {
                m_problems.append({r, row.sheetRow, m_mobileColumn, problemHeader(m_mobileColumn),
                                   QStringLiteral("手机号码“%1”不是11位数字").arg(mobile)});
                m_problemCells.insert(cellKey(r, m_mobileColumn));
            }
        }
        if (m_nameColumn >= 0 && row.cells.at(m_nameColumn).isEmpty()) {
            m_problems.append({r, row.sheetRow, m_nameColumn, problemHeader(m_nameColumn),
                               QStringLiteral("员工名称不能为空")});
            m_problemCells.insert(cellKey(r, m_nameColumn));
        }
        if (m_codeColumn >= 0 && !m_allowDuplicates) {
            const QString code = row.cells.at(m_codeColumn).text.trimmed();
            if (code.isEmpty())
                continue;
            const QString key = code.toCaseFolded();
            QString why;
            if (m_existingCodes.contains(key))
                why = QStringLiteral("员工编号“%1”在员工档案中已存在").arg(code);
            else if (m_codeDb.isValid() && !m_lookedUpCodes.contains(key))
                why = QStringLiteral("无法核对员工编号“%1”是否已存在：%2").arg(code, m_codeLookupError);
            else if (firstRowOfCode.contains(key))
                why = QStringLiteral("员工编号“%1”与第%2行重复").arg(code).arg(firstRowOfCode.value(key));
            else
                firstRowOfCode.insert(key, row.sheetRow);
            if (!why.isEmpty()) {
                m_problems.append({r, row.sheetRow, m_codeColumn, problemHeader(m_codeColumn), why});
                m_problemCells.insert(cellKey(r, m_codeColumn));
            }
        }
    }
    emit problemsChanged();
}

bool ImportPreview::cellHasProblem(int row, int column) const
{
    return m_problemCells.contains(cellKey(row, column));
}

QString ImportPreview::problemReport() const
{
    QStringList lines;
    for (const ImportProblem &p : m_problems)
        lines << p.line();
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QVariant ImportPreview::storedValue(int column, const SheetCell &cell) const
{
    const QString text = cell.text.trimmed();
    switch (m_columns.at(column).type) {
    case ColType::Date: {
        const QDate date = text.isEmpty() ? NoDate : CellFormat::parseDate(text);
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    }
    case ColType::Float: {
        double v = 0.0;
        isNumber(text, &v);
        return v;
    }
    case ColType::Integer:
        return text.toInt();
    case ColType::Bool:
        return yesNo(text) == 1;
    case ColType::Text:
    case ColType::Memo:
        if (column == m_idColumn)
            return text.toUpper();
        // The department as the tree spells its path, so that the list finds the employee under it.
        if (column == m_deptColumn && !text.isEmpty())
            return matchDepartment(text).path;
        // Never NULL: an empty cell is an empty text, as the editor stores it.
        return text.isNull() ? QStringLiteral("") : text;
    case ColType::AutoId:
    case ColType::Blob:
    case ColType::RowVersion:
        break;
    }
    return QVariant();
}

bool ImportPreview::write(const QSqlDatabase &db, QString *error, const TreeWriter &addDepartments) const
{
    if (hasProblems()) {
        if (error)
            *error = QStringLiteral("预览中还有%1个问题").arg(m_problems.size());
        return false;
    }
    // Rows under departments that nobody adds would be lost from the tree's view.
    if (!m_missingDepts.isEmpty() && !addDepartments) {
        if (error)
            *error = QStringLiteral("部门结构中没有%1个部门").arg(m_missingDepts.size());
        return false;
    }
    if (m_rows.isEmpty() || m_mapping.isEmpty())
        return true;
    QStringList fields;
    for (int c = 0; c < m_mapping.size(); ++c)
        fields << m_mapping.at(c).field;
    // Many rows to a statement: one round trip and one execution per batch
    // instead of per row (the parameters stay far below both engines' limits).
    constexpr qsizetype Batch = 100;
    const auto insertSql = [&](qsizetype rows) {
        QStringList tuples;
        for (qsizetype r = 0; r < rows; ++r) {
            QStringList names;
            for (int c = 0; c < m_mapping.size(); ++c)
                names << QStringLiteral(":v%1_%2").arg(r).arg(c);
            tuples << u'(' + names.join(u',') + u')';
        }
        return QStringLiteral("insert into %1(%2) values%3").arg(Schema::table(m_table)->name, fields.join(u','), tuples.join(u','));
    };
    const bool written = WriteTransaction::run(
        db,
        [&](WriteTransaction &tx) {
            if (!m_missingDepts.isEmpty()) {
                QString why;
                if (!addDepartments(m_missingDepts, &why)) {
                    tx.fail(QSqlError(QString(), why, QSqlError::StatementError));
                    return false;
                }
            }
            BulkEmployees bulk;
            if (!bulk.begin(tx, m_table))
                return false;
            QSqlQuery q(tx.database());
            qsizetype prepared = 0;   // the rows of the prepared statement
            for (qsizetype at = 0; at < m_rows.size(); at += Batch) {
                const qsizetype rows = std::min(Batch, m_rows.size() - at);
                if (rows != prepared) {
                    q = QSqlQuery(tx.database());
                    if (!q.prepare(insertSql(rows))) {
                        tx.fail(q.lastError());
                        return false;
                    }
                    prepared = rows;
                }
                int index = 0;
                for (qsizetype r = at; r < at + rows; ++r) {
                    for (int c = 0; c < m_columns.size(); ++c)
                        q.bindValue(index++, storedValue(c, m_rows.at(r).cells.at(c)));
                }
                if (!tx.exec(q))
                    return false;
            }
            if (!bulk.finish(tx))
                return false;
            // One entry in the trail for the whole import, written with it:
            // the rows are many, all new, and their later changes are traced one by one.
            const QString table = Schema::table(m_table)->name;
            return AuditTrail::event(tx, AuditTrail::Import, QStringLiteral("导入 %1 行到%2").arg(m_rows.size()).arg(table), table);
        },
        error);
    // Many new rows change what the planner should know of the table; the
    // statistics are refreshed where that is cheap (SQLite analyses only
    // what changed enough). A failure here costs only speed.
    if (written) {
        for (const QString &sql : SqlDialect::of(db).refreshStatistics()) {
            QSqlQuery stats(db);
            stats.exec(sql);
        }
    }
    return written;
}

int ImportPreview::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ImportPreview::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_mapping.size());
}

QVariant ImportPreview::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_mapping.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_rows.at(index.row()).cells.at(index.column()).text;
    case Qt::ToolTipRole:
        for (const ImportProblem &p : m_problems) {
            if (p.row == index.row() && p.column == index.column())
                return p.text;
        }
        return {};
    default:
        return {};
    }
}

QVariant ImportPreview::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_mapping.size() ? QVariant(m_mapping.at(section).caption) : QVariant();
    return section >= 0 && section < m_rows.size() ? QVariant(m_rows.at(section).sheetRow) : QVariant();
}

Qt::ItemFlags ImportPreview::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool ImportPreview::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    return setCellText(index.row(), index.column(), value.toString());
}
