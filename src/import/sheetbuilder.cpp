#include "import/sheetbuilder.h"

#include <QHash>

namespace ImportLimits {

QString tooManyColumns(const QString &sheet)
{
    return QStringLiteral("工作表“%1”中有内容的列超过了%2列，超出了导入的上限").arg(sheet).arg(MaxColumns);
}

QString tooManyCells(const QString &sheet)
{
    return QStringLiteral("工作表“%1”超过了%2万个单元格（行数×有内容的列数），超出了导入的上限，请分成几个文件导入")
        .arg(sheet)
        .arg(MaxCells / 10000);
}

QString partTooLarge(const QString &part, qint64 limit)
{
    return QStringLiteral("文件中的“%1”解压后超过了%2MB，超出了导入的上限").arg(part).arg(limit / (1024 * 1024));
}

QString fileTooLarge()
{
    return QStringLiteral("文件超过了%1MB，超出了导入的上限").arg(MaxFileBytes / (1024 * 1024));
}

} // namespace ImportLimits

bool SheetBuilder::add(int row, int column, const SheetCell &cell)
{
    if (!m_error.isEmpty())
        return false;
    if (cell.isEmpty() || row < 0 || column < 0 || row >= ImportLimits::MaxRows)
        return true;
    if (++m_cells > ImportLimits::MaxCells) {
        m_error = ImportLimits::tooManyCells(m_name);
        return false;
    }
    if (m_columns.emplace(column, true).second && qsizetype(m_columns.size()) > ImportLimits::MaxColumns) {
        m_error = ImportLimits::tooManyColumns(m_name);
        return false;
    }
    m_rows[row].append({column, cell});
    return true;
}

bool SheetBuilder::finish(SheetTable *table)
{
    *table = SheetTable();
    table->name = m_name;
    if (!m_error.isEmpty())
        return false;
    if (m_rows.empty())
        return true;
    QHash<int, int> position;   // sheet column -> kept column
    for (const auto &[column, used] : m_columns) {
        position.insert(column, int(table->columns.size()));
        table->columns.append(column);
    }
    const qsizetype width = table->columns.size();
    const int lastRow = m_rows.rbegin()->first;
    if (qint64(lastRow) * width > ImportLimits::MaxCells) {
        m_error = ImportLimits::tooManyCells(m_name);
        *table = SheetTable();
        table->name = m_name;
        return false;
    }
    auto denseRow = [&](int row) {
        QList<SheetCell> cells(width);
        const auto it = m_rows.find(row);
        if (it == m_rows.end())
            return cells;
        for (auto &[column, cell] : it->second) {
            SheetCell &target = cells[position.value(column)];
            target = std::move(cell);
            if (target.kind == SheetCell::Text)
                target.text = target.text.trimmed();
        }
        m_rows.erase(it);   // what is copied is no longer held twice
        return cells;
    };
    const QList<SheetCell> header = denseRow(0);
    for (qsizetype c = 0; c < width; ++c) {
        const QString text = header.at(c).text.trimmed();
        table->headers << (text.isEmpty() ? SheetBook::columnLetters(table->columns.at(c)) : text);
    }
    table->rows.reserve(lastRow);
    for (int r = 1; r <= lastRow; ++r)
        table->rows.append(denseRow(r));
    return true;
}
