// A look at the data grid as a person sees it: a fresh SQLite database with
// forty employees, the grid with a footer, a blank-date column, a multi-line
// memo, a coloured (resigned) row, a sort marker and a selected row, saved as
// a picture. Run offscreen:
//   QT_QPA_PLATFORM=offscreen qarvel-gridpicture grid.png
#include "base/nodate.h"
#include "db/writetransaction.h"
#include "grid/datagrid.h"
#include "grid/sqlpagemodel.h"
#include "testdatabase.h"

#include <QApplication>
#include <QDate>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTextStream>

namespace {

// Builds a column with the given field, caption and width (80 unless given); every other
// GridColumn field keeps its default.
GridColumn col(const QString &field, const QString &caption, int width = 80)
{
    GridColumn c;
    c.field = field;
    c.caption = caption;
    c.width = width;
    return c;
}

bool insertEmployees(const TestDatabase &t)
{
    // All forty inserts run inside one write transaction, and the lambda returns false at the
    // first failed insert; the function returns whatever WriteTransaction::run reports.
    return WriteTransaction::run(t.db(), [&](WriteTransaction &tx) {
        QSqlQuery q(tx.database());
        // The statement is prepared once and only its bound values change on each pass of the
        // loop.
        q.prepare(QStringLiteral("insert into t_employee(F_code,F_name,F_gongZI,F_useFlag,F_birthDay,F_mem1) "
                                 "values(:c,:n,:g,:u,:b,:m)"));
        for (int i = 0; i < 40; ++i) {
            // The code is zero-padded to three digits, so i = 7 gives E007.
            q.bindValue(QStringLiteral(":c"), QStringLiteral("E%1").arg(i, 3, 10, QChar(u'0')));
            q.bindValue(QStringLiteral(":n"), i % 2 ? QStringLiteral("王芳") : QStringLiteral("李娜"));
            q.bindValue(QStringLiteral(":g"), 1234.5 + i);
            // The flag is true where i % 7 == 3 (rows 3, 10, 17, 24, 31 and 38), and the row
            // colour rule in main colours these rows.
            q.bindValue(QStringLiteral(":u"), i % 7 == 3);
            // Every fifth employee (i = 0, 5, 10, …) gets NoDate for the blank-date column; for i
            // = 13 the date is 1993-02-14.
            q.bindValue(QStringLiteral(":b"), i % 5 ? QDate(1980 + i % 20, 1 + i % 12, 1 + i % 28) : NoDate);
            // Each memo holds an embedded newline, so it spans two lines in its cell.
            q.bindValue(QStringLiteral(":m"), QStringLiteral("第一行\n第二行"));
            if (!tx.exec(q))
                return false;
        }
        return true;
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    // Exactly one argument after the program name is accepted, and it is the output path; a wrong
    // count exits with 2, while other failures exit with 1.
    if (args.size() != 2) {
        err << "usage: qarvel-gridpicture FILE.png\n";
        return 2;
    }
    TestDatabase t;
    if (!t.ok()) {
        err << t.error() << '\n';
        return 1;
    }
    if (!insertEmployees(t)) {
        err << "the employees could not be written\n";
        return 1;
    }
    ListQuery list;
    list.columns = QStringLiteral("F_ID, F_code, F_name, F_gongZI, F_useFlag, F_birthDay, F_beginDate, F_mem1");
    list.from = QStringLiteral("t_Employee");
    list.where = QStringLiteral(" where (1=1) ");
    SqlPageModel model;
    if (!model.setQuery(list)) {
        err << model.lastError().text() << '\n';
        return 1;
    }
    DataGrid grid;
    grid.setSourceModel(&model);
    GridColumn code = col(QStringLiteral("F_code"), QStringLiteral("员工编号"));
    code.footerType = GridColumn::FixedText;
    code.footerValue = QStringLiteral("合计");
    code.alignment = GridColumn::Center;
    GridColumn pay = col(QStringLiteral("F_gongZI"), QStringLiteral("基本工资"), 110);
    pay.footerType = GridColumn::Sum;
    pay.displayFormat = QStringLiteral("￥,0.00##;-￥,0.00##");
    grid.setColumns({code, col(QStringLiteral("F_name"), QStringLiteral("员工名称")), pay,
                     col(QStringLiteral("F_birthDay"), QStringLiteral("生日"), 90), col(QStringLiteral("F_mem1"), QStringLiteral("个人简历"), 120)});
    grid.setBlankDateFields({QStringLiteral("F_birthDay")});
    // The lambda captures the model by reference; the model is declared before the grid, so it is
    // destroyed after the grid.
    grid.setRowColorRule([&model](int row) { return model.value(row, QStringLiteral("F_useFlag")).toBool(); });
    grid.resize(480, 300);
    grid.show();
    // The window must be exposed first, so that the grab renders a laid-out, painted widget.
    if (!QTest::qWaitForWindowExposed(&grid)) {
        err << "the grid was not shown\n";
        return 1;
    }
    // The click on header 1 sets the sort marker that appears in the picture.
    grid.titleClick(1);
    // The Rows flag extends the selection from the cell at row 2, column 0 to the whole row.
    grid.selectionModel()->select(grid.model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid.horizontalScrollBar()->setValue(30);
    // Pending events are processed so that the sort, the selection and the scroll are painted
    // before the grab.
    QCoreApplication::processEvents();
    if (!grid.grab().save(args.at(1))) {
        err << "could not write " << args.at(1) << '\n';
        return 1;
    }
    return 0;
}
