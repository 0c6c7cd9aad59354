// Every file the program writes is readable by its owner only (0600) and
// every folder it makes is 0700, whatever the umask: one row per writer.

#include "admin/cardlistfile.h"
#include "admin/databackup.h"
#include "base/globals.h"
#include "base/privatefiles.h"
#include "grid/gridprinter.h"
#include "grid/gridservices.h"
#include "messagespy.h"
#include "personnel/tfrmimagedisp.h"
#include "report/reportdata.h"
#include "report/reportdesigner.h"
#include "report/reportdocument.h"
#include "report/reportpreview.h"
#include "report/reportrenderer.h"
#include "report/reporttemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// What a writer made: the files and the folders that were not there before.
struct Written
{
    QStringList files;
    QStringList folders;
};
using Writer = std::function<Written(const QString &dir)>;

int modeOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

const QString ListTemplate = QStringLiteral(
    "<html><body><h1>列表</h1>\n"
    "<table border=\"1\" cellspacing=\"0\" width=\"100%\"><thead><tr><th>编号</th><th>身份证号</th></tr></thead>\n"
    "{{#frxDM}}<tr><td>{{F_code}}</td><td>{{F_SFZcode}}</td></tr>\n{{/frxDM}}"
    "</table></body></html>\n");

ReportData listData(int rows)
{
    QVector<QVariantList> values;
    for (int i = 0; i < rows; ++i)
        values << QVariantList{QStringLiteral("E%1").arg(i), QStringLiteral("23010319630530%1").arg(1000 + i)};
    return ReportData::forList(ReportDataSource::fromRows(
        QStringLiteral("x"), {QStringLiteral("F_code"), QStringLiteral("F_SFZcode")}, values));
}

// A report preview over a small list, exporting to `file` in `format`.
Written reportExport(const QString &dir, ReportPreview::Format format, int rows = 3)
{
    const ReportData data = listData(rows);
    const auto doc = std::make_shared<ReportDocument>(
        ReportRenderer::render(ReportTemplate::fromText(ListTemplate, QStringLiteral("/nowhere/t.html")), data));
    ReportPreview preview(doc, data);
    const QString file = dir + QStringLiteral("/r.") + ReportPreview::suffixOf(format);
    if (!preview.exportTo(format, file))
        return {};
    if (format == ReportPreview::Format::Png && doc->pageCount() > 1) {
        Written out;
        for (int p = 1; p <= doc->pageCount(); ++p)
            out.files << dir + QStringLiteral("/r-%1.png").arg(p);
        return out;
    }
    return {{file}, {}};
}

std::unique_ptr<QStandardItemModel> smallList()
{
    auto m = std::make_unique<QStandardItemModel>(3, 2);
    m->setHorizontalHeaderLabels({QStringLiteral("F_code"), QStringLiteral("F_name")});
    for (int r = 0; r < 3; ++r) {
        m->setData(m->index(r, 0), QStringLiteral("E%1").arg(r));
        m->setData(m->index(r, 1), QStringLiteral("王%1").arg(r));
    }
    return m;
}

GridColumns smallColumns()
{
    GridColumns columns(2);
    columns[0].field = QStringLiteral("F_code");
    columns[0].caption = QStringLiteral("员工编号");
    columns[1].field = QStringLiteral("F_name");
    columns[1].caption = QStringLiteral("员工名称");
    return columns;
}

} // namespace

Q_DECLARE_METATYPE(Writer)

class TestFilesWritten : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void writersKeepFilesPrivate_data();
    void writersKeepFilesPrivate();
    void printedListCarriesTitleAndCreator();
    void cardListKeepsNamesOutsideGbk();

private:
    mode_t m_umask = 022;
};

void TestFilesWritten::initTestCase()
{
    // The usual umask: without care every file would come out 0644.
    m_umask = ::umask(022);
}

void TestFilesWritten::cleanupTestCase()
{
    ::umask(m_umask);
    SetExportFolder(QString());
}

void TestFilesWritten::writersKeepFilesPrivate_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::newRow("folder with missing parents") << Writer([](const QString &dir) -> Written {
        const QString folder = dir + QStringLiteral("/a/b/c");
        if (!PrivateFiles::makeFolder(folder))
            return {};
        return {{}, {dir + QStringLiteral("/a"), dir + QStringLiteral("/a/b"), folder}};
    });
    QTest::newRow("card list") << Writer([](const QString &dir) -> Written {
        const QString file = dir + QStringLiteral("/卡号.txt");
        if (!CardListFile::write(file, {{QStringLiteral("王䶮"), QStringLiteral("13900000001")}}))
            return {};
        return {{file}, {}};
    });
    QTest::newRow("card list over an older readable file") << Writer([](const QString &dir) -> Written {
        const QString file = dir + QStringLiteral("/卡号.txt");
        QFile old(file);
        if (!old.open(QIODevice::WriteOnly) || old.write("old\r\n") < 0)
            return {};
        old.close();
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        if (!CardListFile::write(file, {{QStringLiteral("甲"), QStringLiteral("1")}}))
            return {};
        return {{file}, {}};
    });
    QTest::newRow("grid export and its folder") << Writer([](const QString &dir) -> Written {
        const QString folder = dir + QStringLiteral("/导出/列表");
        SetExportFolder(folder);
        auto model = smallList();
        MessageSpy spy;
        if (!ExportGridToExcel(model.get(), smallColumns(), QStringLiteral("员工"), false))
            return {};
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
        if (files.size() != 1)
            return {};
        return {{folder + u'/' + files.first()}, {dir + QStringLiteral("/导出"), folder}};
    });
    for (const auto format : {ReportPreview::Format::Csv, ReportPreview::Format::Xlsx, ReportPreview::Format::Pdf,
                              ReportPreview::Format::Html, ReportPreview::Format::Odf, ReportPreview::Format::Text,
                              ReportPreview::Format::Png}) {
        QTest::newRow(qPrintable(QStringLiteral("report ") + ReportPreview::suffixOf(format)))
            << Writer([format](const QString &dir) { return reportExport(dir, format); });
    }
    QTest::newRow("report png, one file a page") << Writer([](const QString &dir) -> Written {
        Written w = reportExport(dir, ReportPreview::Format::Png, 120);
        return w.files.size() > 1 ? w : Written{};
    });
    QTest::newRow("list printed to pdf") << Writer([](const QString &dir) -> Written {
        auto model = smallList();
        GridPrinter painter(model.get(), smallColumns());
        painter.setTitle(QStringLiteral("员工档案列表"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString file = dir + QStringLiteral("/list.pdf");
        printer.setOutputFileName(file);
        if (!painter.print(&printer))
            return {};
        return {{file}, {}};
    });
    QTest::newRow("exported photo") << Writer([](const QString &dir) -> Written {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        TfrmImageDisp window;
        window.setPicture(image);
        MessageSpy spy;
        const QString file = window.exportTo(dir + QStringLiteral("/photo.jpg"), 1);
        return file.isEmpty() ? Written{} : Written{{file}, {}};
    });
    QTest::newRow("report template saved by the designer") << Writer([](const QString &dir) -> Written {
        const QString file = dir + QStringLiteral("/Qr/frList.html");
        ReportDesigner designer(file, listData(2));
        designer.setSourceText(ListTemplate);
        MessageSpy spy;
        if (!designer.btnSaveClick())
            return {};
        return {{file}, {dir + QStringLiteral("/Qr")}};
    });
    QTest::newRow("backup folder") << Writer([](const QString &dir) -> Written {
        MessageSpy spy;
        spy.answer(MessYes);
        const QString folder = dir + QStringLiteral("/备份/每日");
        if (!DataBackup::EnsureFolder(folder, false))
            return {};
        return {{}, {dir + QStringLiteral("/备份"), folder}};
    });
}

void TestFilesWritten::writersKeepFilesPrivate()
{
    QFETCH(Writer, writer);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Written written = writer(dir.path());
    QVERIFY2(!written.files.isEmpty() || !written.folders.isEmpty(), "the writer failed");
    for (const QString &file : written.files) {
        QVERIFY2(QFileInfo(file).isFile() && QFileInfo(file).size() > 0, qPrintable(file));
        QCOMPARE(modeOf(file), 0600);
    }
    for (const QString &folder : written.folders) {
        QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
        QCOMPARE(modeOf(folder), 0700);
    }
}

// A list printed to a PDF file says what it is, and who made it.
void TestFilesWritten::printedListCarriesTitleAndCreator()
{
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdfinfo.isEmpty())
        QSKIP("pdfinfo (poppler-utils) is not installed");
    QTemporaryDir dir;
    auto model = smallList();
    GridPrinter painter(model.get(), smallColumns());
    painter.setTitle(QStringLiteral("员工档案列表"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("list.pdf")));
    QVERIFY(painter.print(&printer));
    QProcess info;
    info.start(pdfinfo, {dir.filePath(QStringLiteral("list.pdf"))});
    QVERIFY(info.waitForFinished(30000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Title:\\s+员工档案列表\n"))), qPrintable(out));
    QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Creator:\\s+") + QRegularExpression::escape(ApplicationTitle))),
             qPrintable(out));
}

// Names GBK has no character for come out whole; GBK names keep their GBK bytes.
void TestFilesWritten::cardListKeepsNamesOutsideGbk()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("卡号.txt"));
    QVERIFY(CardListFile::write(file, {{QStringLiteral("王䶮"), QStringLiteral("13900000001")},
                                       {QStringLiteral("𠮷祥"), QString()},
                                       {QStringLiteral("张三"), QStringLiteral("13900000003")}}));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(!bytes.contains('?'));
    QStringDecoder gb18030("GB18030");
    QCOMPARE(QString(gb18030.decode(bytes)),
             QStringLiteral("王䶮    13900000001\r\n𠮷祥    \r\n张三    13900000003\r\n"));
    QVERIFY(!gb18030.hasError());
    QStringEncoder gbk("GBK");
    const QByteArray last = gbk.encode(QStringLiteral("张三    13900000003\r\n"));
    QVERIFY(bytes.endsWith(last));
}

QTEST_MAIN(TestFilesWritten)
#include "tst_fileswritten.moc"
