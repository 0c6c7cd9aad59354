#include "admin/tfrmexcelimport.h"

#include "admin/depttreestore.h"
#include "base/apppaths.h"
#include "base/privatefiles.h"
#include "base/showmess.h"
#include "grid/gridservices.h"
#include "grid/tdlgeditcurlist.h"
#include "import/importpreview.h"
#include "import/sheettablemodel.h"
#include "widgets/desktop.h"
#include "widgets/filedialogs.h"
#include "widgets/modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <set>

namespace {

constexpr int ColumnWidth = 75;

// Cells with a problem are drawn on a light red.
class ProblemDelegate : public QStyledItemDelegate
{
public:
    ProblemDelegate(const ImportPreview *preview, QObject *parent) : QStyledItemDelegate(parent), m_preview(preview) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_preview->cellHasProblem(index.row(), index.column()))
            option->backgroundBrush = QColor(255, 205, 205);
    }

private:
    const ImportPreview *m_preview;
};

// Columns are 75 pixels wide, wider where their title or first values need it
// (dates, identity numbers), so that nothing the operator checks is cut.
void fitColumns(QTableView *view)
{
    const QAbstractItemModel *model = view->model();
    const QFontMetrics metrics(view->font());
    for (int c = 0; c < model->columnCount(); ++c) {
        int width = std::max(ColumnWidth, metrics.horizontalAdvance(model->headerData(c, Qt::Horizontal).toString()) + 16);
        for (int r = 0; r < std::min(model->rowCount(), 50); ++r)
            width = std::max(width, metrics.horizontalAdvance(model->index(r, c).data().toString()) + 12);
        view->setColumnWidth(c, std::min(width, 260));
    }
}

QLabel *wrapped(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

TfrmExcelImport::TfrmExcelImport(const QSqlDatabase &db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("TfrmExcelImport"));
    setWindowTitle(QStringLiteral("Excel 数据导入"));
    resize(760, 560);

    m_pageTitle = new QLabel(this);
    m_pageTitle->setObjectName(QStringLiteral("lblPageTitle"));
    QFont titleFont = m_pageTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    m_pageTitle->setFont(titleFont);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pcWizard"));

    // Page 0: 数据准备.
    auto *prepare = new QWidget(m_pages);
    {
        auto *heading = new QLabel(QStringLiteral("欢迎使用Qarvel数据导入向导"), prepare);
        QFont f = heading->font();
        f.setPointSizeF(f.pointSizeF() * 1.5);
        heading->setFont(f);
        edtSample = new QLineEdit(prepare);
        edtSample->setObjectName(QStringLiteral("edtSample"));
        edtSample->setReadOnly(true);
        auto *openSample = new QPushButton(QStringLiteral("打开"), prepare);
        openSample->setObjectName(QStringLiteral("btnOpenSample"));
        edtXlsFileName = new QLineEdit(prepare);
        edtXlsFileName->setObjectName(QStringLiteral("edtXlsFileName"));
        auto *openXls = new QPushButton(QStringLiteral("打开"), prepare);
        openXls->setObjectName(QStringLiteral("btnOpenXls"));
        auto *grid = new QGridLayout(prepare);
        grid->addWidget(heading, 0, 0, 1, 2);
        grid->setRowMinimumHeight(1, 16);
        grid->addWidget(new QLabel(QStringLiteral("您可以参考以下模版来制做导入源文件"), prepare), 2, 0, 1, 2);
        grid->addWidget(edtSample, 3, 0);
        grid->addWidget(openSample, 3, 1);
        grid->setRowMinimumHeight(4, 16);
        grid->addWidget(new QLabel(QStringLiteral("请选择要导入的Excel源文件"), prepare), 5, 0, 1, 2);
        grid->addWidget(edtXlsFileName, 6, 0);
        grid->addWidget(openXls, 6, 1);
        grid->addWidget(wrapped(QStringLiteral("可以导入Excel 97-2003（*.xls）、Excel 2007及以上（*.xlsx）"
                                               "和逗号分隔的文本文件（*.csv，UTF-8或GBK编码）。"),
                                prepare),
                        7, 0, 1, 2);
        cbbEncoding = new QComboBox(prepare);
        cbbEncoding->setObjectName(QStringLiteral("cbbEncoding"));
        cbbEncoding->addItems({QStringLiteral("自动识别"), QStringLiteral("GBK"), QStringLiteral("UTF-8")});
        auto *encodingRow = new QHBoxLayout;
        encodingRow->addWidget(new QLabel(QStringLiteral("文本文件（*.csv）的编码："), prepare));
        encodingRow->addWidget(cbbEncoding);
        encodingRow->addStretch(1);
        grid->addLayout(encodingRow, 8, 0, 1, 2);
        grid->setRowStretch(9, 1);
        connect(openSample, &QPushButton::clicked, this, &TfrmExcelImport::btnOpenSampleClick);
        connect(openXls, &QPushButton::clicked, this, &TfrmExcelImport::btnOpenXlsClick);
    }
    m_pages->addWidget(prepare);

    // Page 1: 源文件.
    auto *source = new QWidget(m_pages);
    {
        cbbSheet = new QComboBox(source);
        cbbSheet->setObjectName(QStringLiteral("cbbSheet"));
        cbbSheet->setMinimumWidth(200);
        m_sourceGrid = new QTableView(source);
        m_sourceGrid->setObjectName(QStringLiteral("DBGridEh1"));
        m_sourceModel = new SheetTableModel(this);
        m_sourceGrid->setModel(m_sourceModel);
        m_sourceGrid->horizontalHeader()->setDefaultSectionSize(ColumnWidth);
        m_sourceGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("请选择一个表名："), source));
        row->addWidget(cbbSheet);
        row->addStretch(1);
        auto *box = new QVBoxLayout(source);
        box->addLayout(row);
        box->addWidget(m_sourceGrid, 1);
        box->addWidget(new QLabel(QStringLiteral("以上是要导入的数据，请检查是否有误！"), source));
        connect(cbbSheet, &QComboBox::currentIndexChanged, this, &TfrmExcelImport::cbbSheetChange);
    }
    m_pages->addWidget(source);

    // Page 2: 对应字段.
    auto *mapping = new QWidget(m_pages);
    {
        m_mappingGrid = new QTableWidget(0, 2, mapping);
        m_mappingGrid->setObjectName(QStringLiteral("DBGridEh2"));
        m_mappingGrid->setHorizontalHeaderLabels({QStringLiteral("源字段名"), QStringLiteral("对应的Excel字段")});
        m_mappingGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        m_mappingGrid->horizontalHeader()->setStretchLastSection(true);
        m_mappingGrid->verticalHeader()->hide();
        auto *notes = wrapped(QStringLiteral("说明：\n“源字段名”是指在本系统资料中显示的字段名称（中文）；\n"
                                             "“对应的Excel字段”是指在Excel表格中显示的第一行名称（中文）。\n\n"
                                             "请从对应的Excel字段列表中选择相对应的项目来，匹配源字段；"
                                             "若没有对应的源字段，请把该源字段清为空白即可。\n\n"
                                             "与源字段名或保存的Excel字段同名的表头（不计空格和全角半角）已自动对应。"),
                              mapping);
        notes->setObjectName(QStringLiteral("lblMappingNotes"));
        notes->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        auto *box = new QHBoxLayout(mapping);
        box->addWidget(m_mappingGrid, 3);
        box->addWidget(notes, 2);
    }
    m_pages->addWidget(mapping);

    // Page 3: 结果预览.
    auto *result = new QWidget(m_pages);
    {
        m_preview = new ImportPreview(this);
        m_previewGrid = new QTableView(result);
        m_previewGrid->setObjectName(QStringLiteral("DBGridEh3"));
        m_previewGrid->setModel(m_preview);
        m_previewGrid->setItemDelegate(new ProblemDelegate(m_preview, m_previewGrid));
        m_previewGrid->horizontalHeader()->setDefaultSectionSize(ColumnWidth);
        m_previewGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_previewGrid->setContextMenuPolicy(Qt::CustomContextMenu);
        m_previewMenu = new QMenu(m_previewGrid);
        QAction *bulk = m_previewMenu->addAction(QStringLiteral("批量修改当前所选列"));
        bulk->setObjectName(QStringLiteral("mnuBulkChange"));
        QAction *remove = m_previewMenu->addAction(QStringLiteral("删除当前指定所选行"));
        remove->setObjectName(QStringLiteral("mnuDeleteRows"));
        connect(bulk, &QAction::triggered, this, &TfrmExcelImport::mnuBulkChangeClick);
        connect(remove, &QAction::triggered, this, &TfrmExcelImport::mnuDeleteRowsClick);
        connect(m_previewGrid, &QWidget::customContextMenuRequested, this,
                [this](const QPoint &at) { m_previewMenu->popup(m_previewGrid->viewport()->mapToGlobal(at)); });

        m_progress = new QProgressBar(result);
        m_progress->setObjectName(QStringLiteral("ProgressBar1"));
        m_progress->hide();
        chkAllowDuplicates = new QCheckBox(QStringLiteral("允许重复编号"), result);
        chkAllowDuplicates->setObjectName(QStringLiteral("chkAllowDuplicates"));
        chkAddDepts = new QCheckBox(QStringLiteral("添加部门结构中没有的部门"), result);
        chkAddDepts->setObjectName(QStringLiteral("chkAddDepts"));
        chkAddDepts->setToolTip(QStringLiteral("导入时把表格中有、部门结构中没有的部门一并添加到部门结构中"));
        lblProblems = new QLabel(result);
        lblProblems->setObjectName(QStringLiteral("lblProblems"));
        lstProblems = new QListWidget(result);
        lstProblems->setObjectName(QStringLiteral("lstProblems"));
        lstProblems->setMaximumHeight(110);
        auto *save = new QPushButton(QStringLiteral("保存问题清单"), result);
        save->setObjectName(QStringLiteral("btnSaveProblems"));
        auto *notes = wrapped(QStringLiteral("以上表格处于预览状态，未正式导入数据库中，你可以在些表格中将各项补充完整。"
                                             "对于不需要导入的行（系统中不允许导入空行，如果出现空行，可以选中空行），然后删除。"
                                             "右击表格：“批量修改当前所选列”把一个值写入所选各行的当前列；"
                                             "“删除当前指定所选行”从本次导入中去掉所选的行。"),
                              result);
        auto *problemRow = new QHBoxLayout;
        problemRow->addWidget(lblProblems, 1);
        problemRow->addWidget(chkAddDepts);
        problemRow->addWidget(chkAllowDuplicates);
        problemRow->addWidget(save);
        auto *box = new QVBoxLayout(result);
        box->addWidget(m_previewGrid, 1);
        box->addWidget(m_progress);
        box->addWidget(notes);
        box->addLayout(problemRow);
        box->addWidget(lstProblems);
        connect(save, &QPushButton::clicked, this, &TfrmExcelImport::btnSaveProblemsClick);
        connect(chkAllowDuplicates, &QCheckBox::toggled, m_preview, &ImportPreview::setAllowDuplicateCodes);
        connect(chkAddDepts, &QCheckBox::toggled, m_preview, &ImportPreview::setAddMissingDepartments);
        connect(m_preview, &ImportPreview::problemsChanged, this, &TfrmExcelImport::showProblems);
        connect(lstProblems, &QListWidget::currentRowChanged, this, [this](int i) {
            if (i < 0 || i >= m_preview->problems().size())
                return;
            const ImportProblem &p = m_preview->problems().at(i);
            m_previewGrid->setCurrentIndex(m_preview->index(p.row, std::max(0, p.column)));
        });
    }
    m_pages->addWidget(result);

    Button3 = new QPushButton(QStringLiteral("上一步"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button4 = new QPushButton(QStringLiteral("下一步"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button5 = new QPushButton(QStringLiteral("取  消"), this);
    Button5->setObjectName(QStringLiteral("Button5"));
    connect(Button3, &QPushButton::clicked, this, &TfrmExcelImport::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TfrmExcelImport::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TfrmExcelImport::Button5Click);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    buttons->addWidget(Button5);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pageTitle);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);

    edtSample->setText(QDir::toNativeSeparators(SampleFile()));
    showPage(0);
}

QString TfrmExcelImport::SampleFile()
{
    return AppPaths::programDir() + QStringLiteral("sample.xls");
}

void TfrmExcelImport::setTable(const QString &table)
{
    m_table = table;
}

int TfrmExcelImport::RunImport(const QString &table)
{
    setTable(table);
    showPage(0);
    return RunModal(this);
}

void TfrmExcelImport::showPage(int page)
{
    static const QStringList titles = {QStringLiteral("数据准备"), QStringLiteral("源文件"),
                                       QStringLiteral("对应字段"), QStringLiteral("结果预览")};
    m_page = std::clamp(page, 0, 3);
    m_pages->setCurrentIndex(m_page);
    m_pageTitle->setText(titles.at(m_page));
    Button3->setEnabled(m_page > 0);
    Button4->setText(m_page == 3 ? QStringLiteral("完成") : QStringLiteral("下一步"));
}

void TfrmExcelImport::Button3Click()
{
    if (m_page == 0)
        return;
    if (m_page == 3)
        readMappingGrid();
    const int page = m_page - 1;
    if (page == 2)
        fillMappingPage();
    showPage(page);
}

void TfrmExcelImport::Button4Click()
{
    switch (m_page) {
    case 0:
        if (openSource())
            showPage(1);
        return;
    case 1:
        fillMappingPage();
        showPage(2);
        return;
    case 2:
        readMappingGrid();
        showPage(3);
        buildPreview();
        return;
    default:
        break;
    }
    // 完成: every kept row in one transaction, only while nothing is wrong.
    if (m_preview->hasProblems()) {
        ShowMess(QStringLiteral("预览中还有%1个问题（见下方清单），请更正或删除有问题的行后再导入！")
                     .arg(m_preview->problems().size()),
                 MessWarning);
        return;
    }
    if (m_preview->rowCount() == 0) {
        ShowMess(QStringLiteral("没有要导入的数据！"), MessInfo);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString why;
    const auto addDepartments = [this](const QStringList &paths, QString *error) {
        DeptTreeStore tree(m_db);
        if (tree.addPaths(paths))
            return true;
        *error = tree.lastError();
        return false;
    };
    const bool written = m_preview->write(m_db, &why, addDepartments);
    QApplication::restoreOverrideCursor();
    if (!written) {
        ShowMess(QStringLiteral("导入失败，请联系管理人员....."), MessError);
        return;
    }
    m_departmentsAdded = int(m_preview->missingDepartments().size());
    ShowMess(QStringLiteral("导入非常成功，请检查资料表核对！"), MessInfo);
    accept();
}

void TfrmExcelImport::Button5Click()
{
    reject();
}

void TfrmExcelImport::btnOpenSampleClick()
{
    if (!QFileInfo::exists(SampleFile())) {
        ShowMess(QStringLiteral("例子Excel文件不存在，请检查！"), MessInfo);
        return;
    }
    Desktop::open(SampleFile());
}

void TfrmExcelImport::btnOpenXlsClick()
{
    const QString picked = PickOpenFile(this, QStringLiteral("请选择excel源文件"),
                                        QFileInfo(edtXlsFileName->text().trimmed()).absolutePath(),
                                        QStringLiteral("Excel文件(*.xls *.xlsx *.csv);;Excel 97-2003(*.xls)"));
    if (!picked.isEmpty())
        edtXlsFileName->setText(QDir::toNativeSeparators(picked));
}

bool TfrmExcelImport::openSource()
{
    const QString path = QDir::fromNativeSeparators(edtXlsFileName->text().trimmed());
    QString why;
    static const TextEncoding encodings[] = {TextEncoding::Guess, TextEncoding::Gbk, TextEncoding::Utf8};
    const TextEncoding encoding = encodings[std::clamp(cbbEncoding->currentIndex(), 0, 2)];
    if (path.isEmpty() || !m_book.load(path, &why, encoding)) {
        m_sourceModel->setSheet(nullptr);
        cbbSheet->clear();
        m_bookPath.clear();
        // The reason on a line of its own: the operator can act on it (save as
        // .xlsx, choose the encoding, split the file).
        ShowMess(QStringLiteral("请选择要导入的excel源文件！") + (why.isEmpty() || path.isEmpty() ? QString() : QStringLiteral("\n") + why),
                 MessInfo);
        return false;
    }
    if (path != m_bookPath)
        m_mappedSheet.clear();
    m_bookPath = path;
    {
        const QSignalBlocker block(cbbSheet);
        cbbSheet->clear();
        cbbSheet->addItems(m_book.sheetNames());
        cbbSheet->setCurrentIndex(0);
    }
    cbbSheetChange();
    return true;
}

void TfrmExcelImport::cbbSheetChange()
{
    m_sourceModel->setSheet(m_book.sheet(cbbSheet->currentText()));
    fitColumns(m_sourceGrid);
}

void TfrmExcelImport::fillMappingPage()
{
    const SheetTable *sheet = m_book.sheet(cbbSheet->currentText());
    const QStringList headers = sheet ? sheet->headers : QStringList();
    // The operator's choices hold while the sheet stays the same; another sheet is matched anew.
    if (m_mapping.isEmpty() || m_mappedSheet != cbbSheet->currentText()) {
        QString why;
        if (!ImportMapping::load(m_db, m_table, &m_mapping, &why))
            ShowMess(QStringLiteral("打开操作失败，请检查数据连接... ") + why, MessError);
        ImportMapping::match(m_mapping, headers);
        m_mappedSheet = cbbSheet->currentText();
    }
    m_mappingGrid->setRowCount(int(m_mapping.size()));
    for (int r = 0; r < m_mapping.size(); ++r) {
        auto *caption = new QTableWidgetItem(m_mapping.at(r).caption);
        caption->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_mappingGrid->setItem(r, 0, caption);
        auto *box = new QComboBox(m_mappingGrid);
        box->setObjectName(QStringLiteral("cbbField%1").arg(r));
        box->setEditable(true);
        box->addItem(QString());
        box->addItems(headers);
        box->setCurrentText(m_mapping.at(r).header);
        m_mappingGrid->setCellWidget(r, 1, box);
    }
}

void TfrmExcelImport::setMappedHeader(int mappingRow, const QString &header)
{
    if (auto *box = qobject_cast<QComboBox *>(m_mappingGrid->cellWidget(mappingRow, 1)))
        box->setCurrentText(header);
}

void TfrmExcelImport::readMappingGrid()
{
    for (int r = 0; r < m_mapping.size() && r < m_mappingGrid->rowCount(); ++r) {
        if (auto *box = qobject_cast<QComboBox *>(m_mappingGrid->cellWidget(r, 1)))
            m_mapping[r].header = box->currentText().trimmed();
    }
}

bool TfrmExcelImport::buildPreview()
{
    const SheetTable *sheet = m_book.sheet(cbbSheet->currentText());
    m_preview->setTarget(m_table, m_mapping);
    if (!sheet)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_progress->setRange(1, std::max<int>(1, int(sheet->rows.size())));
    m_progress->setValue(1);
    m_progress->show();
    QString why;
    if (!m_preview->loadExistingCodes(m_db, &why) || !m_preview->loadDepartments(m_db, &why)) {
        QApplication::restoreOverrideCursor();
        m_progress->hide();
        ShowMess(QStringLiteral("打开操作失败，请检查数据连接... ") + why, MessError);
        return false;
    }
    QString missing;
    const bool built = m_preview->build(*sheet, &missing, [this](int done) {
        m_progress->setValue(done);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    m_progress->hide();
    QApplication::restoreOverrideCursor();
    if (!built) {
        ShowMess(QStringLiteral("字段“") + missing + QStringLiteral("”出错，导入失败！"), MessError);
        return false;
    }
    fitColumns(m_previewGrid);
    return true;
}

void TfrmExcelImport::showProblems()
{
    lstProblems->clear();
    const QList<ImportProblem> &problems = m_preview->problems();
    // Listing tens of thousands of lines would only hide the first ones.
    const qsizetype shown = std::min<qsizetype>(problems.size(), 2000);
    for (qsizetype i = 0; i < shown; ++i)
        lstProblems->addItem(problems.at(i).line());
    const qsizetype added = m_preview->missingDepartments().size();
    if (problems.isEmpty() && added > 0)
        lblProblems->setText(QStringLiteral("共%1行，未发现问题，可以导入；部门结构中将添加%2个部门。")
                                 .arg(m_preview->rowCount())
                                 .arg(added));
    else if (problems.isEmpty())
        lblProblems->setText(QStringLiteral("共%1行，未发现问题，可以导入。").arg(m_preview->rowCount()));
    else
        lblProblems->setText(QStringLiteral("共%1行，发现%2个问题：").arg(m_preview->rowCount()).arg(problems.size()));
}

void TfrmExcelImport::btnSaveProblemsClick()
{
    if (!m_preview->hasProblems()) {
        ShowMess(QStringLiteral("没有问题需要保存。"), MessInfo);
        return;
    }
    const QString folder = ExportFolder();
    const QString path = folder + QStringLiteral("/导入问题清单_")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss")) + QStringLiteral(".txt");
    QSaveFile file(path);
    const bool ok = PrivateFiles::makeFolder(folder) && PrivateFiles::prepare(path) && file.open(QIODevice::WriteOnly)
                    && file.write("\xEF\xBB\xBF") == 3 && file.write(m_preview->problemReport().toUtf8()) >= 0
                    && file.commit();
    if (!ok) {
        ShowMess(QStringLiteral("问题清单保存失败：") + file.errorString(), MessError);
        return;
    }
    ShowMess(QStringLiteral("问题清单已保存到：") + QDir::toNativeSeparators(path), MessInfo);
}

QList<int> TfrmExcelImport::selectedPreviewRows() const
{
    std::set<int> rows;
    for (const QModelIndex &i : m_previewGrid->selectionModel()->selectedIndexes())
        rows.insert(i.row());
    return QList<int>(rows.begin(), rows.end());
}

void TfrmExcelImport::mnuBulkChangeClick()
{
    const QList<int> rows = selectedPreviewRows();
    if (rows.isEmpty()) {
        ShowMess(QStringLiteral("请选中要更新的行，前面的固定行显示为箭头，") + u'\n' + QStringLiteral("表示选中行！"),
                 MessInfo);
        return;
    }
    const int column = m_previewGrid->currentIndex().column();
    if (column < 0)
        return;
    QString value;
    TDLGeditCurList::GetColumnValue(m_preview->headerData(column, Qt::Horizontal).toString(), value, this);
    if (value.isEmpty())
        return;
    m_preview->setColumnText(rows, column, value);
}

void TfrmExcelImport::mnuDeleteRowsClick()
{
    const QList<int> rows = selectedPreviewRows();
    if (rows.size() <= 1) {
        const int current = rows.isEmpty() ? m_previewGrid->currentIndex().row() : rows.first();
        if (current < 0)
            return;
        if (ShowMess(QStringLiteral("真的要删除当前行吗？"), MessQuestion | MessDefaultNo) != MessYes)
            return;
        m_preview->removeRowsAt({current});
        return;
    }
    if (ShowMess(QStringLiteral("真的要删除当前选中的多行数据吗？"), MessQuestion | MessDefaultNo) == MessNo)
        return;
    m_preview->removeRowsAt(rows);
}
